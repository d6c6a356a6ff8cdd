#pragma once
// Runs the game: in a window with a real clock, or headless, where every frame advances
// 1/60 s of game time as fast as the machine allows, with no window and no sound device.
// Scenario tests drive the same runner in-process.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/platform/Backends.h"
#include "engine/platform/Script.h"

namespace engine {

struct RunOptions {
    bool headless = false;
    double runFor = -1;  // seconds; below 0: until quit (a window) or 10 s (headless)
    std::string scene;   // empty: the start scene
    std::filesystem::path dataDir;
    std::filesystem::path assets;  // empty: "assets" beside the executable
    // The screen's size; with `fitDisplay` a window takes the largest size of this shape that
    // fits the display instead (the game's own window when no size was asked for).
    int width = 1024, height = 768;
    bool fitDisplay = false;
    std::optional<std::uint64_t> seed;
    std::filesystem::path script;
    std::string report;  // a file, "-" for stdout, or empty for none
    // Headless runs render only when something will look at the pixels: a screenshot line in
    // the script sets this, and tests can set it themselves.
    bool wantScreenshots = false;
    // How a window draws: "software", "accelerated" or "auto" (see RenderBackend.h).
    std::string renderer = "auto";
};

class Runner {
public:
    static constexpr double kHeadlessFrame = 1.0 / 60.0;
    static constexpr double kHeadlessDefaultLength = 10.0;
    static constexpr int kFeedOrder = 15;

    explicit Runner(RunOptions options);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Sets up time, randomness, input, the data folder, the assets and the window (unless
    // headless), reads the script and loads the first scene (`startScene` unless the options
    // name one). False, with an error line, when something needed is missing.
    bool Open(const std::string& startScene);

    // Headless frames.
    void Step(int frames = 1);
    void StepSeconds(double seconds);
    // Until the run is over; writes the report; returns the process exit code.
    int Run();
    bool finished() const;

    // In-process input for tests (screen pixels).
    void Tap(Vec2 pos);
    void Down(int finger, Vec2 pos);
    void Move(int finger, Vec2 pos);
    void Up(int finger, Vec2 pos);
    // A key that types a digit or '\b' (delete) reads as `Other`, as from a keyboard.
    void PressKey(Key key, char typed = 0);
    void TypeKey(char typed) { PressKey(Key::Other, typed); }

    // A window that shows a still screen sleeps until input comes or something is due: how long
    // it may wait after the frame that just ran, in real seconds from that frame's start. 0 when
    // the next frame is needed (the last frame drew something, a tween or animation runs, a
    // sequence waits for a frame, a finger is down, ...); else the earliest deadline of any part
    // (Runtime::IdleSeconds), the end of the run, and at most kMaxIdleWait, so that anything the
    // engine cannot know of (a download finishing) waits a quarter of a second at most. The wait
    // stays below the longest frame that game time follows whole (Time::BeginFrame), so game
    // time keeps pace with real time. Headless runs never wait.
    static constexpr double kMaxIdleWait = 0.25;
    double IdleWait(std::string* why = nullptr) const;

    nlohmann::json Report() const;
    bool WriteReport() const;
    const RunOptions& options() const { return options_; }

    // Writes the rendered screen to a PNG; installed by the renderer. False when it cannot.
    using ScreenshotHook = std::function<bool(const std::string& file)>;
    static ScreenshotHook& screenshotHook();

private:
    class InputFeed;
    void Apply(const ScriptAction& a);
    void AfterFrame();
    void WaitForLocalJobs();
    // The browser's frame: the page calls it once per display frame (engine/platform/web).
    void PageFrame();
    bool EndRun();
    double pageLast_ = -1, pageWake_ = 0, pageIdle_ = 0;
    bool pageAfterWait_ = false;

    RunOptions options_;
    std::unique_ptr<System> input_;
    std::unique_ptr<InputFeed> feed_;
    std::vector<std::unique_ptr<System>> backends_;
    std::vector<ScriptAction> script_;
    size_t nextAction_ = 0;
    bool scriptFailed_ = false;
    bool open_ = false;
    std::int64_t firstSceneFrame_ = -1;  // the frame the first scene became active in
    bool firstFrameTimed_ = false;
    bool localJobsStuck_ = false;
    Subscription firstSceneSub_;
};

}  // namespace engine
