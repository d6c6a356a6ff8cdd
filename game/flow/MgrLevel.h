#pragma once
// The scene loader: every change of scene goes through MgrLevel::Load.
//
// A request made while a change is under way is refused (returns false) and dropped. An
// accepted request runs the sequence of its loading mode (LoadType) on this manager: it may
// fade the screen to white, show the intermediate scene "Loading", fetch the scene from its
// asset bundle, release what the old scene held, and switch.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/seq/Seq.h"

namespace engine {
class Download;
class Bundle;
struct SceneLoad;
}  // namespace engine

namespace game {

class App;
class MgrAudio;
class MgrBundle;
class MgrTool;

enum class LoadType : std::int32_t {
    Default = 0,
    FadeAsync = 1,
    StreamAsync = 2,
    StreamFadeAsync = 3,
    LoadingFadeAsync = 4,
    LoadingStreamFadeAsync = 5,
    LoadingCacheStreamFadeAsync = 6,
    LoadingCacheStreamFadeInAsync = 7,
};

class MgrLevel : public engine::Component {
    ENGINE_COMPONENT(MgrLevel)

public:
    // Raised just before the old scene is released, with the name of the scene being loaded.
    engine::Event<const std::string&> Event_PreLoad;
    // Raised when a request is accepted, with the requested name.
    engine::Event<const std::string&> Event_BeforeLoad;

    std::string m_URL;        // folder prefix of scene bundles
    bool m_Loading = false;   // busy from an accepted request until 0.3 s after the next scene loaded
    std::shared_ptr<engine::Download> m_Stream;
    std::shared_ptr<engine::SceneLoad> m_Asy;
    std::string m_LevelName;  // the scene most recently requested

    // False, and nothing else happens, while a change is under way.
    bool Load(const std::string& levelName, float delay, LoadType levelType);

    // The name of the intermediate scene.
    static constexpr const char* kLoadingScene = "Loading";
    // The extension of bundle files.
    static constexpr const char* kBundleExtension = ".bundle";
    // The streaming-assets folder holding the bundles.
    static std::string StreamingAssetsFolder();

    // What the loader works through, handed over by the root once every manager exists: the
    // root's configuration (scenes from bundles or the folder), the delayed calls, the sounds
    // and bundles a scene change lets go of.
    void Use(App& config, MgrTool& tool, MgrAudio& audio, MgrBundle& bundles);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The scene the child was on when the latest load was asked for (never "Loading").
    const std::string& cameFrom() const { return cameFrom_; }
    // Where the way back of a failed load leads: the scene the child came from, except from a
    // start scene (splash or connect screen), which plays once at launch: from there the way
    // on is the title.
    const std::string& wayBack() const { return wayBack_; }

    // Progress of the scene load under way (0 to 1), for the loading scene.
    float Progress() const;

    // The step of every load that lets go of the old scene: forget its sounds, unload every
    // bundle, stop the shared delayed calls, destroy its widgets and click listeners at once,
    // and release what nothing references any more.
    void Release();

private:
    engine::Seq Plain(std::string name, float delay);
    engine::Seq Fade(std::string name, float delay);
    engine::Seq Stream(std::string name, float delay, bool fade);
    engine::Seq LoadingScreen(std::string name, float delay, bool fadeInAtEnd);
    engine::Seq LoadingStream(std::string name, float delay);
    engine::Seq CachedLoadingStream(std::string name, float delay, bool fadeInAtEnd);

    // Loads the scene asynchronously and waits until it is active.
    // With `emptyUnderFade`, the old scene goes once the fade covers the screen, before the new
    // one is built.
    engine::Seq LoadAndWait(std::string name, bool emptyUnderFade = false);
    // The first steps of every loading-screen mode: white, release, "Loading", clear again.
    engine::Seq ShowLoadingScene(float delay);
    // Waits for m_Stream and opens its bundle into streamBundle_ (empty after a failure,
    // which is then handled).
    engine::Seq FetchStream(std::string name, bool intermediateShown);
    void CloseStream();
    void OnSceneLoaded();
    // What happens when a scene bundle could not be fetched: the error is logged and the
    // download let go. With the loading scene on screen its board offers the way back at once
    // (and the busy flag is cleared); otherwise the caller shows that board (FailedBoard).
    void DownloadFailed(const std::string& error, bool intermediateShown);
    // The modes without a loading scene, after a failure: the old scene has been released, so
    // the child is taken to the loading scene's "could not open" board, whose button and back
    // key lead on (wayBack).
    engine::Seq FailedBoard(bool fade);
    std::shared_ptr<engine::Bundle> OpenStream(const std::string& name);
    std::string BundleUrl(const std::string& name) const;

    // After a target scene that could not be built: the child gets the way back. True then.
    bool TargetFailed();

    engine::Ref<App> config_;
    engine::Ref<MgrTool> tool_;
    engine::Ref<MgrAudio> audio_;
    engine::Ref<MgrBundle> bundles_;
    engine::Subscription sceneLoadedSub_;
    bool lastLoadFailed_ = false;
    std::string cameFrom_;
    std::string wayBack_;
    std::shared_ptr<engine::Bundle> streamBundle_;
    std::shared_ptr<engine::SceneLoad> current_;
};

}  // namespace game
