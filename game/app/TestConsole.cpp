#include "game/app/TestConsole.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/gui/Gui.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/Screen.h"

namespace game {

ENGINE_REGISTER_COMPONENT(TestConsole);
ENGINE_REGISTER_COMPONENT(TestConsole::MyDebug);

namespace {

constexpr const char* kErrorTag = "<color=#A90404FF>";
constexpr const char* kWarningTag = "<color=#0002FFFF>";
constexpr const char* kLogTag = "<color=#000000FF>";
constexpr const char* kExceptionTag = "<color=#A90404FF>";
constexpr const char* kEndTag = "</color>";

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

TestConsole::LogType TypeOf(engine::LogLevel level) {
    switch (level) {
        case engine::LogLevel::Error: return TestConsole::LogType::Error;
        case engine::LogLevel::Warning: return TestConsole::LogType::Warning;
        case engine::LogLevel::Log: break;
    }
    return TestConsole::LogType::Log;
}

// With --console every scene gets a console as it loads (before its objects' Start).
const engine::Subscription kConsoleEverywhere = [] {
    return engine::Runtime::Get().sceneLoaded().SubscribeGlobal([](engine::Scene& scene) {
        if (!engine::CommandLine::Has("console")) return;
        engine::GameObject* go = engine::GameObject::Create("TestConsole", scene);
        go->AddComponent<TestConsole>();
    });
}();

// The labels carry colour tags ("<color=#RRGGBBAA>…</color>"); the panel draws the text
// without them, in the first colour named, or in the plain log colour.
engine::gui::TextLine Untag(const std::string& rich) {
    engine::gui::TextLine out;
    bool coloured = false;
    size_t i = 0;
    while (i < rich.size()) {
        if (rich.compare(i, 8, "<color=#") == 0) {
            size_t end = rich.find('>', i);
            if (end != std::string::npos) {
                engine::Color c;
                std::string hex = rich.substr(i + 7, end - i - 7);
                if (!coloured && engine::Color::FromHex(hex.c_str(), c)) {
                    out.colour = c;
                    coloured = true;
                }
                i = end + 1;
                continue;
            }
        }
        if (rich.compare(i, 8, kEndTag) == 0) {
            i += 8;
            continue;
        }
        out.text += rich[i++];
    }
    return out;
}

}  // namespace

void TestConsole::Read(engine::Fields& f) {
    f.Read("isError", isError);
    f.Read("isLog", isLog);
    f.Read("isWarning", isWarning);
    f.Read("isException", isException);
}

void TestConsole::Awake() {
    logSub_ = engine::Log::Messages().Subscribe(*this,
        [this](engine::LogLevel level, const std::string& text, const std::string& stackTrace) {
            HandleLog(text, stackTrace, TypeOf(level));
        });
    gameObject().AddComponent<MyDebug>();
    MyDebug::Add("调试测试程序", std::string("已启动！") + "isLog : " + TrueFalse(isLog) + "; isWarning : " +
                                     TrueFalse(isWarning) + "; isError : " + TrueFalse(isError) +
                                     "; isException : " + TrueFalse(isException));
}

void TestConsole::OnDestroy() {
    logSub_.Reset();
}

void TestConsole::HandleLog(const std::string& logString, const std::string& stackTrace, LogType type) {
    output = logString;
    stack = stackTrace;
    const char* tag = nullptr;
    bool wanted = false;
    switch (type) {
        case LogType::Error: tag = kErrorTag, wanted = isError; break;
        case LogType::Warning: tag = kWarningTag, wanted = isWarning; break;
        case LogType::Log: tag = kLogTag, wanted = isLog; break;
        case LogType::Exception: tag = kExceptionTag, wanted = isException; break;
        case LogType::Assert: return;
    }
    if (!wanted) return;
    output = tag + output + kEndTag;
    stack = tag + stack + kEndTag;
    MyDebug::Add(output, stack);
}

// --- The panel ---------------------------------------------------------------------------------------

void TestConsole::MyDebug::Add(const std::string& name, const std::string& message) {
    names.push_back(name);
    messages.push_back(message);
}

float TestConsole::MyDebug::ContentHeight(size_t entries) {
    return float(std::min<size_t>(size_t(std::max(messagesNum, 0)), entries)) * 250.0f + 300.0f;
}

bool TestConsole::MyDebug::TrimOnce() {
    if (int(names.size()) <= messagesNum || names.size() < 2) return false;
    names.erase(names.begin() + 1);
    if (messages.size() > 1) messages.erase(messages.begin() + 1);
    return true;
}

void TestConsole::MyDebug::OnGUI() {
    const int w = engine::Screen::width(), h = engine::Screen::height();
    const float contentHeight = ContentHeight(names.size());
    // The capacity rule is part of the pass, drawn or not, so a headless run keeps the same
    // entries a windowed one would.
    TrimOnce();
    // Drawing needs a GUI frame under way: none in headless runs, and none when the runtime
    // runs the pass itself because no GUI system took it.
    if (!engine::gui::FrameOpen()) return;
    Draw(w, h, contentHeight);
}

void TestConsole::MyDebug::Draw(int w, int h, float contentHeight) {
    engine::gui::TextPanel panel;
    panel.size = {0.8f * float(w), 0.5f * float(h)};
    panel.contentHeight = contentHeight;
    // Black, blue and red text need a light ground to be read over any scene.
    panel.background = engine::Color(1, 1, 1, 215.0f / 255.0f);
    // Width and font size grow in steps of 720 screen pixels; on a narrower screen both come
    // out 0, which means "no fixed width" (wrap at the panel's edge) and "the GUI's own font
    // size".
    panel.fontPixels = float(LabelFontSize(w));
    panel.wrapWidth = float(LabelWidth(w));
    panel.top = 50;
    std::vector<engine::gui::TextLine> lines;
    lines.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& message = i < messages.size() ? messages[i] : std::string();
        lines.push_back(Untag(" <" + std::to_string(i + 1) + "> " + names[i] + " : " + message));
    }
    // The view owns the scroll position; one set from outside is applied once. The GUI moves
    // the view at the next pass, so the value is read back only from then on.
    const bool setFromOutside = ScrollPos != appliedScroll_;
    const std::string id = "##TestConsole" + std::to_string(reinterpret_cast<std::uintptr_t>(this));
    std::optional<engine::Vec2> now = engine::gui::DrawTextPanel(id, panel, lines, setFromOutside ? &ScrollPos : nullptr);
    if (!now) return;
    if (!setFromOutside) ScrollPos = *now;
    appliedScroll_ = ScrollPos;
}

}  // namespace game
