/*
 * Gathers what a run does into one JSON object kept in a function-local static, which the class's
 * static methods share. Start empties it and subscribes to log messages and scene loads, whose
 * handlers append through Add, as other systems do. Stop ends the subscriptions but keeps the
 * data, so Build still works after it.
 */
#include "engine/platform/Report.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
struct State {
    bool recording = false;
    nlohmann::json data = nlohmann::json::object();
    Subscription logSub, sceneSub;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void RunReport::Start() {
    State& s = S();
    if (s.recording) return;
    s.recording = true;
    Clear();
    s.logSub = Log::Messages().SubscribeGlobal([](LogLevel level, const std::string& text, const std::string&) {
        Add("log", {{"level", LogLevelName(level)}, {"text", text}, {"t", Time::time()}});
    });
    s.sceneSub = Runtime::Get().sceneLoaded().SubscribeGlobal([](Scene& scene) {
        Add("scenes", {{"name", scene.name()}, {"t", Time::time()}});
    });
}

void RunReport::Stop() {
    State& s = S();
    if (!s.recording) return;
    s.logSub.Reset();
    s.sceneSub.Reset();
    s.recording = false;
}

bool RunReport::recording() { return S().recording; }

void RunReport::Add(const std::string& section, nlohmann::json entry) {
    State& s = S();
    if (!s.recording) return;
    // A section name not seen before starts as null, which push_back turns into an array.
    s.data[section].push_back(std::move(entry));
}

void RunReport::Clear() {
    auto& d = S().data;
    d = nlohmann::json::object();
    d["scenes"] = nlohmann::json::array();
    d["log"] = nlohmann::json::array();
    d["sounds"] = nlohmann::json::array();
    d["analytics"] = nlohmann::json::array();
}

nlohmann::json RunReport::Build() {
    // A copy, so "scene" does not end up in the stored data.
    nlohmann::json out = S().data;
    out["scene"] = Runtime::Get().activeScene().name();
    return out;
}

}  // namespace engine
