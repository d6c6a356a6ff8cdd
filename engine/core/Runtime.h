#pragma once
// The frame loop, the scenes and the engine's systems.
//
// One frame:
//   input → pending Starts → fixed steps (physics, then FixedUpdate; as many as game time
//   asks, capped) → Update → sequences and timers due → LateUpdate → visibility → render →
//   GUI passes → end of frame (end-of-frame waits, deferred destroys, scene loading work,
//   pending scene activation).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

namespace engine {

class SequenceRunner;

// A backend that takes part in the frame (renderer, physics, audio, input, GUI).
// Systems are called in the order they were added.
class System {
public:
    virtual ~System() = default;
    virtual void PollInput() {}
    virtual void FixedStep(double /*dt*/) {}
    virtual void AfterLateUpdate() {}
    virtual void Render() {}
    // A GUI system runs the GUI passes itself (Runtime::RunGuiPass) inside its frame.
    virtual bool Gui() { return false; }
    virtual void EndFrame() {}
    virtual void OnSceneUnloading(Scene&) {}
    virtual void OnSceneActivated(Scene&) {}
    // How long this system can go without a frame (see Idle.h); a system that cannot tell
    // needs every frame.
    virtual double IdleSeconds() const { return 0; }
};

// A scene load in progress. Progress runs to 0.9 while the scene is prepared; it waits
// there while activation is held back, and becomes 1 with isDone once the scene is active.
struct SceneLoad {
    std::string name;
    float progress = 0;
    bool isDone = false;
    bool failed = false;
    bool allowSceneActivation = true;
    // Set when the load is asked for: just before the first of the new scene's objects is made,
    // the active scene is emptied (EmptyActiveScene) once `emptyActiveWhen` says so (a fade
    // covers the screen, say), so the two scenes are never held at once; `emptied` runs then.
    // The build waits for it until `emptyWaitUntil` (unscaled seconds) at most, then goes on
    // with the old scene left as it is.
    std::function<bool()> emptyActiveWhen;
    std::function<void()> emptied;
    double emptyWaitUntil = 0;
    // A load built ahead (activation held back) may also wait, once allowed, until this says
    // so; asked at the end of each frame, after it was drawn (a fade's last step counts).
    std::function<bool()> activateWhen;
};

class Runtime {
public:
    static Runtime& Get();

    // One frame of `unscaledDt` real seconds. `idleSeconds` of them were spent waiting for input
    // with nothing moving (IdleSeconds): game time covers them, but no fixed step is owed for
    // them, so the frame after a long wait does not catch up on steps of bodies that slept.
    void Frame(double unscaledDt, double idleSeconds = 0);

    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    // The sequences and timers of components (run by engine/seq's Scheduler).
    SequenceRunner& sequences() { return *sequences_; }

    void AddSystem(System* s);
    void RemoveSystem(System* s);

    // Where scenes come from: the first provider that knows the name gives its JSON text
    // and a label for messages (a file path, or bundle and entry).
    struct SceneText {
        std::string text;
        std::string origin;
    };
    using SceneProvider = std::function<std::optional<SceneText>(const std::string& name)>;
    // Providers added later are asked first (an opened bundle wins over the resource folder).
    int AddSceneProvider(SceneProvider p);
    void RemoveSceneProvider(int id);
    bool SceneExists(const std::string& name) const;

    // Synchronous: the scene is built now and becomes active at the end of this frame.
    // False (with an error line) when the scene cannot be found or read.
    bool LoadScene(const std::string& name);
    // Asynchronous: built over the next frames, at most about sceneObjectsPerFrame objects a
    // frame (a top-level object comes whole), so that no frame stalls; activation waits for
    // allowSceneActivation. Progress goes 0.3 once the file is found, up to 0.9 as the
    // objects are made.
    std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
    static int sceneObjectsPerFrame;
    // Tears the active scene down now and leaves an empty one of the same name in its place,
    // so that what it held can be released before the next scene is read (the loader does this
    // while a fade covers the screen). Persistent objects stay; no scene-loaded notification.
    void EmptyActiveScene();
    // Raised after every scene activation, after the new objects' Awake and OnEnable
    // and before their Start.
    Event<Scene&>& sceneLoaded() { return sceneLoaded_; }

    // Runs every OnGUI once. Called by the GUI system inside its pass, or by the runtime
    // itself when there is none (headless), so GUI-driven logic runs either way.
    void RunGuiPass();
    int guiPassesThisFrame() const { return guiPasses_; }

    void RequestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    int maxFixedStepsPerFrame = 8;

    // How long, in real seconds from the start of the frame that just ran, the frame loop may
    // wait for input before anything needs another frame (see Idle.h): the earliest answer of the
    // systems, the sequences and timers, and every active component with per-frame hooks; 0
    // while starts, destroys or scene loads are pending or a quit was asked for. `why`, when
    // given, names what answered earliest.
    double IdleSeconds(std::string* why = nullptr) const;

    // Destroys every object of every scene and forgets all state: for tests and shutdown.
    void Reset();

    // Internal: called by GameObject and Component.
    void RegisterPhases(Component* c);
    void UnregisterPhases(Component* c);
    void QueueStart(Component* c);
    void QueueDestroy(Object* o);

private:
    Runtime();
    struct PendingScene;
    void FlushStarts();
    void RunPhase(int phase);
    void EndOfFrame();
    void AdvanceLoads();
    void Activate(std::unique_ptr<Scene> scene);
    std::unique_ptr<Scene> BuildScene(const std::string& name, const SceneText& text);
    std::optional<SceneText> FindScene(const std::string& name) const;

    std::unique_ptr<Scene> active_, persistent_;
    std::unique_ptr<SequenceRunner> sequences_;
    std::vector<System*> systems_;
    std::vector<std::pair<int, SceneProvider>> providers_;
    int nextProviderId_ = 1;
    std::vector<Component*> phaseLists_[4];
    int phaseHoles_ = 0;
    std::vector<Ref<Component>> startQueue_;
    std::vector<std::shared_ptr<detail::Life>> destroyQueue_;
    std::vector<std::unique_ptr<PendingScene>> loads_;
    Event<Scene&> sceneLoaded_;
    double fixedAccumulator_ = 0;
    int guiPasses_ = 0;
    bool quit_ = false;
};

}  // namespace engine
