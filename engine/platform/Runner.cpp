#include "engine/platform/Runner.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>
#include <vector>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include "engine/platform/web/Page.h"
#endif

#include "engine/assets/LocalJobs.h"
#include "engine/assets/Resources.h"
#include "engine/core/BackgroundJobs.h"
#include "engine/core/Idle.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/InstallPaths.h"
#include "engine/platform/Report.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"

namespace engine {

namespace {
// When the process started, as near as static initialisation gets to it.
const std::chrono::steady_clock::time_point kLaunch = std::chrono::steady_clock::now();

// Ages the input state at the start of every frame, before any backend feeds new events.
class InputAging : public System {
public:
    void PollInput() override { Input::BeginFrame(); }
    // A finger down or a key held may matter to someone every frame (a hold, a drag standing
    // still); anything else comes as an event, which wakes the window.
    double IdleSeconds() const override {
        if (!Input::touches().empty() || Input::anyKeyDown() || !Input::typed().empty()) return 0;
        for (Key k : {Key::Escape, Key::Back, Key::Space, Key::Enter, Key::F11, Key::Other})
            if (Input::GetKey(k) || Input::GetKeyDown(k)) return 0;
        return kIdleForever;
    }
};
}  // namespace

// Taps and key presses last one frame: their release is fed at the start of the next.
class Runner::InputFeed : public System {
public:
    explicit InputFeed(Runner& r) : runner_(r) {}
    void PollInput() override {
        for (auto& [finger, pos] : pendingUps_) Input::FingerUp(finger, pos);
        pendingUps_.clear();
        for (Key k : pendingKeyUps_) Input::KeyUp(k);
        pendingKeyUps_.clear();
        for (auto& a : queued_) runner_.Apply(a);
        queued_.clear();
        auto& s = runner_.script_;
        while (runner_.nextAction_ < s.size() && Time::TimeReached(Time::unscaledTime(), s[runner_.nextAction_].t))
            runner_.Apply(s[runner_.nextAction_++]);
    }
    // Script lines are due on real time (the run's clock).
    double IdleSeconds() const override {
        if (!pendingUps_.empty() || !pendingKeyUps_.empty() || !queued_.empty()) return 0;
        auto& s = runner_.script_;
        if (runner_.nextAction_ >= s.size()) return kIdleForever;
        return IdleForSeconds(s[runner_.nextAction_].t - Time::unscaledTime(), true);
    }
    std::vector<std::pair<int, Vec2>> pendingUps_;
    std::vector<Key> pendingKeyUps_;
    std::vector<ScriptAction> queued_;

private:
    Runner& runner_;
};

Runner::ScreenshotHook& Runner::screenshotHook() {
    static ScreenshotHook h;
    return h;
}

Runner::Runner(RunOptions options) : options_(std::move(options)) {}

Runner::~Runner() {
    auto& rt = Runtime::Get();
    firstSceneSub_.Reset();
    rt.Reset();
    if (feed_) rt.RemoveSystem(feed_.get());
    if (input_) rt.RemoveSystem(input_.get());
    for (auto it = backends_.rbegin(); it != backends_.rend(); ++it) {
        rt.RemoveSystem(it->get());
        it->reset();  // in reverse order of creation
    }
    RunReport::Stop();
    Input::Reset();
    LocalJobs::SetFrameBound(false);
}

bool Runner::Open(const std::string& startScene) {
    if (options_.headless) {
        // SDL would otherwise pick a real display and ALSA; the dummy drivers are also the
        // ones that are clean under the sanitizers.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    Runtime& rt = Runtime::Get();
    rt.Reset();
    Input::Reset();
    LocalJobs::SetFrameBound(options_.headless);
    if (options_.seed) Random::Seed(*options_.seed);
    Screen::SetSize(options_.width, options_.height);
    RunReport::Start();
#if defined(__EMSCRIPTEN__)
    // The page's data folder lives in the browser's storage.
    if (options_.dataDir.empty()) options_.dataDir = page::DataDir();
    page::Open();
#endif
    if (!options_.dataDir.empty()) Paths::SetDataDir(options_.dataDir);

    if (!options_.script.empty()) {
        auto text = Resources::ReadFile(options_.script);
        if (!text) {
            Log::Error("The script " + options_.script.string() + " cannot be read");
            scriptFailed_ = true;
            return false;
        }
        std::string error;
        auto parsed = ParseScript(*text, options_.script.string(), error);
        if (!parsed) {
            Log::Error(error);
            scriptFailed_ = true;
            return false;
        }
        script_ = std::move(*parsed);
        for (auto& a : script_)
            if (a.kind == ScriptAction::Kind::Screenshot) options_.wantScreenshots = true;
    }

    std::filesystem::path assets = options_.assets.empty() ? DefaultAssetsDir() : options_.assets;
    if (!Resources::Mount(assets)) return false;

    input_ = std::make_unique<InputAging>();
    rt.AddSystem(input_.get());
    feed_ = std::make_unique<InputFeed>(*this);
    bool fed = false;
    for (auto& spec : Backends::All()) {
        if (!fed && spec.order >= kFeedOrder) {
            rt.AddSystem(feed_.get());
            fed = true;
        }
        auto sys = spec.make(options_);
        if (!sys) {
            if (spec.required) {
                Log::Error(std::string("The run cannot start without its ") + spec.name);
                return false;
            }
            continue;
        }
        rt.AddSystem(sys.get());
        backends_.push_back(std::move(sys));
    }
    if (!fed) rt.AddSystem(feed_.get());

    const std::string& first = options_.scene.empty() ? startScene : options_.scene;
    firstSceneSub_ = rt.sceneLoaded().SubscribeGlobal([this](Scene&) {
        if (firstSceneFrame_ < 0) firstSceneFrame_ = Time::frameCount();
    });
    if (!rt.LoadScene(first)) return false;
    open_ = true;
    return true;
}

void Runner::Step(int frames) {
    for (int i = 0; i < frames && !Runtime::Get().quitRequested(); ++i) {
        BackgroundJobs::RunQueued();  // where there are no threads to run them
        WaitForLocalJobs();
        Runtime::Get().Frame(kHeadlessFrame);
        AfterFrame();
    }
}

void Runner::WaitForLocalJobs() {
    // A local read started in the last frame is done before this one polls it, on a busy
    // machine as on a quiet one. The bound only guards against a file system that hangs.
    if (LocalJobs::WaitIdle(std::chrono::seconds(30))) return;
    if (!localJobsStuck_) Log::Error("A local file read has taken more than 30 s; the run goes on without waiting for it");
    localJobsStuck_ = true;
}

void Runner::AfterFrame() {
    // The first scene becomes active at the end of a frame and is drawn in the next one: the
    // end of that frame is the launch's first rendered frame.
    if (firstFrameTimed_ || firstSceneFrame_ < 0 || Time::frameCount() <= firstSceneFrame_) return;
    firstFrameTimed_ = true;
    firstSceneSub_.Reset();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - kLaunch).count();
    RunReport::Add("startup", {{"firstFrameSeconds", seconds}, {"scene", Runtime::Get().activeScene().name()}});
}

void Runner::StepSeconds(double seconds) {
    const double end = Time::unscaledTime() + seconds;
    while (!Time::TimeReached(Time::unscaledTime(), end) && !Runtime::Get().quitRequested()) Step();
}

double Runner::IdleWait(std::string* why) const {
    double idle = Runtime::Get().IdleSeconds(why);
    double length = options_.runFor >= 0 ? options_.runFor : (options_.headless ? kHeadlessDefaultLength : -1);
    if (length >= 0 && length - Time::unscaledTime() < idle) {
        idle = std::max(0.0, length - Time::unscaledTime());
        if (why) *why = "the end of the run";
    }
    if (idle > kMaxIdleWait) {
        idle = kMaxIdleWait;
        if (why) *why = "the longest wait (" + (why->empty() ? std::string("nothing due") : *why) + ")";
    }
    return idle;
}

bool Runner::finished() const {
    if (Runtime::Get().quitRequested()) return true;
    double length = options_.runFor >= 0 ? options_.runFor : (options_.headless ? kHeadlessDefaultLength : -1);
    return length >= 0 && Time::TimeReached(Time::unscaledTime(), length);
}

int Runner::Run() {
    if (!open_) {
        WriteReport();
        return scriptFailed_ ? 2 : 1;
    }
    if (options_.headless) {
        while (!finished()) Step();
#if defined(__EMSCRIPTEN__)
    } else if (!options_.headless) {
        // A page must hand its thread back to the browser after every frame: the browser calls
        // PageFrame once per display frame from now on, and this call does not return (main's
        // objects stay as they are while the page lives).
        page::RunFrames([this] { PageFrame(); });
        return 0;
#endif
    } else {
        // Frames start on a fixed 60 Hz grid: the runner sleeps to the next start (a present
        // that waits for vsync has already used that time), never spins, and after a frame that
        // ran long it picks the grid up again from now rather than hurrying to catch up.
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        const auto frame = std::chrono::microseconds(16667);
        auto next = last + frame;
        // A still screen waits for input or the next deadline instead (IdleWait), in SDL's event
        // wait, which returns as soon as an event is queued; the frame that follows takes the
        // event from the queue as usual.
        // Between frame starts after the first second (the loading of the first scene), for the
        // report's "frames"; the gap after a wait for input is not a frame interval.
        std::vector<double> intervals;
        long long waits = 0;
        double waited = 0;
        bool afterWait = false;
        double idle = 0;  // real seconds the last wait took
        while (!finished()) {
            auto now = Clock::now();
            double dt = std::chrono::duration<double>(now - last).count();
            last = now;
            if (Time::unscaledTime() > 1.0 && !afterWait && intervals.size() < 1000000) intervals.push_back(dt);
            Runtime::Get().Frame(dt, afterWait ? std::min(idle, dt) : 0);
            AfterFrame();
            auto done = Clock::now();
            if (done >= next) next = done;
            const auto wake = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(IdleWait()));
            afterWait = wake > next;
            if (afterWait) {
                Window::WaitForEvent(std::chrono::duration<double>(wake - Clock::now()).count());
                ++waits;
                idle = std::chrono::duration<double>(Clock::now() - done).count();
                waited += idle;
                next = Clock::now();
            } else {
                std::this_thread::sleep_until(next);
            }
            next += frame;
        }
        nlohmann::json frames = {{"count", intervals.size()}, {"idleWaits", waits}, {"idleSeconds", waited}};
        if (!intervals.empty()) {
            std::sort(intervals.begin(), intervals.end());
            auto ms = [&](double q) { return 1000 * intervals[std::min(intervals.size() - 1, size_t(q * double(intervals.size())))]; };
            frames.update({{"medianMs", ms(0.5)}, {"p99Ms", ms(0.99)}, {"maxMs", ms(1.0)}});
        }
        RunReport::Add("frames", frames);
    }
    return EndRun() ? 0 : 1;
}

bool Runner::EndRun() {
    Backends::RunEnd();
    Paths::ReportRepeats();
    return WriteReport();
}

#if defined(__EMSCRIPTEN__)
void Runner::PageFrame() {
    // What was handed to the background in the last frame is done before this one polls it.
    BackgroundJobs::RunQueued();
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - kLaunch).count();
    // A still screen sleeps as in a window: no frame until input comes or something is due.
    if (pageWake_ > now && !Window::WaitForEvent(0) && BackgroundJobs::queued() == 0) return;
    const double dt = pageLast_ < 0 ? kHeadlessFrame : now - pageLast_;
    if (pageAfterWait_) pageIdle_ = std::max(0.0, now - pageLast_ - 1.0 / 60.0);
    pageLast_ = now;
    Runtime::Get().Frame(dt, pageAfterWait_ ? std::min(pageIdle_, dt) : 0);
    AfterFrame();
    page::FrameRan(firstFrameTimed_);
    const double idle = IdleWait();
    pageAfterWait_ = idle > 1.0 / 60.0;
    pageWake_ = now + idle;
    if (finished()) {
        page::StopFrames();
        EndRun();
    }
}
#endif

void Runner::Apply(const ScriptAction& a) {
    switch (a.kind) {
        case ScriptAction::Kind::Tap:
            Input::FingerDown(0, a.pos);
            feed_->pendingUps_.push_back({0, a.pos});
            break;
        case ScriptAction::Kind::Down: Input::FingerDown(a.finger, a.pos); break;
        case ScriptAction::Kind::Move: Input::FingerMove(a.finger, a.pos); break;
        case ScriptAction::Kind::Up: Input::FingerUp(a.finger, a.pos); break;
        case ScriptAction::Kind::Key:
            Input::KeyDown(a.key);
            if (a.typed) Input::Type(a.typed);
            feed_->pendingKeyUps_.push_back(a.key);
            break;
        case ScriptAction::Kind::Screenshot:
            if (!screenshotHook()) {
                Log::Warning("screenshot " + a.file + ": nothing renders in this run");
            } else if (!screenshotHook()(a.file)) {
                Log::Error("screenshot " + a.file + " could not be written");
            }
            break;
    }
}

// Test input goes through the same path as the script: it is fed at the start of the next frame.
namespace {
ScriptAction TouchAction(ScriptAction::Kind kind, int finger, Vec2 pos) {
    ScriptAction a;
    a.kind = kind;
    a.finger = finger;
    a.pos = pos;
    return a;
}
}  // namespace

void Runner::Tap(Vec2 pos) { feed_->queued_.push_back(TouchAction(ScriptAction::Kind::Tap, 0, pos)); }
void Runner::Down(int f, Vec2 pos) { feed_->queued_.push_back(TouchAction(ScriptAction::Kind::Down, f, pos)); }
void Runner::Move(int f, Vec2 pos) { feed_->queued_.push_back(TouchAction(ScriptAction::Kind::Move, f, pos)); }
void Runner::Up(int f, Vec2 pos) { feed_->queued_.push_back(TouchAction(ScriptAction::Kind::Up, f, pos)); }
void Runner::PressKey(Key key, char typed) {
    ScriptAction a;
    a.kind = ScriptAction::Kind::Key;
    a.key = key;
    a.typed = typed;
    feed_->queued_.push_back(a);
}

nlohmann::json Runner::Report() const { return RunReport::Build(); }

bool Runner::WriteReport() const {
    if (options_.report.empty()) return true;
    std::string text = Report().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (options_.report == "-") {
        std::cout << text << std::flush;
        if (!std::cout) {
            Log::Error("The report cannot be written to the standard output");
            return false;
        }
        return true;
    }
    // Every byte must reach the file: a full disk shows only when the buffer is flushed and
    // the file closed, so both are checked.
    std::FILE* f = std::fopen(options_.report.c_str(), "w");
    if (!f) {
        Log::Error("The report " + options_.report + " cannot be written: " + std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0;
    const int err = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        Log::Error("The report " + options_.report + " cannot be written: " + std::strerror(written ? errno : err));
        return false;
    }
    return true;
}

}  // namespace engine
