#include "game/flow/MgrLevel.h"

#include "engine/assets/Bundle.h"
#include "engine/assets/Download.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/UISprite.h"
#include "game/app/App.h"
#include "game/app/Log.h"
#include "game/flow/FadeScene.h"
#include "game/flow/LoadingManage.h"
#include "game/flow/QuitApp.h"
#include "game/flow/StartupScenes.h"
#include "game/services/MgrAudio.h"
#include "game/services/MgrBundle.h"
#include "game/services/MgrTool.h"

namespace game {

ENGINE_REGISTER_COMPONENT(MgrLevel);

using engine::Runtime;
using engine::Wait;
using engine::WaitUntil;

std::string MgrLevel::StreamingAssetsFolder() { return MgrBundle::StreamingAssetsFolder().string(); }

// The same folder address and naming rule as the bundle manager's, built by its helpers.
void MgrLevel::Use(App& config, MgrTool& tool, MgrAudio& audio, MgrBundle& bundles) {
    config_ = &config;
    tool_ = &tool;
    audio_ = &audio;
    bundles_ = &bundles;
}

void MgrLevel::Awake() { m_URL = MgrBundle::StreamingAssetsUrl(); }

std::string MgrLevel::BundleUrl(const std::string& name) const { return MgrBundle::BundleFileUrl(m_URL, name); }

void MgrLevel::OnEnable() {
    sceneLoadedSub_ = Runtime::Get().sceneLoaded().Subscribe(*this, [this](engine::Scene&) { OnSceneLoaded(); });
}

void MgrLevel::OnDestroy() {
    // A scene bundle still on its way is not waited for.
    if (m_Stream && !m_Stream->isDone()) m_Stream->Cancel();
}

void MgrLevel::OnDisable() { sceneLoadedSub_.Reset(); }

float MgrLevel::Progress() const {
    if (m_Asy) return m_Asy->progress;
    if (current_) return current_->progress;
    return m_Loading ? 0.0f : 1.0f;
}

bool MgrLevel::Load(const std::string& levelName, float delay, LoadType levelType) {
    if (m_Loading) return false;
    m_Loading = true;

    // The back key is dead from now on.
    if (auto* quit = Runtime::Get().activeScene().FindComponent<QuitApp>(true))
        engine::GameObject::Destroy(&quit->gameObject());

    engine::Scene& scene = Runtime::Get().activeScene();
    if (const std::string& here = scene.name(); here != kLoadingScene && !here.empty()) {
        cameFrom_ = here;
        const bool startScene = scene.FindComponent<SplashScreen>(true) || scene.FindComponent<AppConnect>(true);
        wayBack_ = startScene && levelName != "title" ? "title" : here;
    }
    m_LevelName = levelName;
    if (!Event_BeforeLoad.Empty()) Event_BeforeLoad.Raise(levelName);

    const bool bundles = config_ && config_->_AssetType == AssetType::Bundle;
    switch (levelType) {
        case LoadType::Default: StartSequence(Plain(levelName, delay)); break;
        case LoadType::FadeAsync: StartSequence(Fade(levelName, delay)); break;
        case LoadType::StreamAsync:
            StartSequence(bundles ? Stream(levelName, delay, false) : Plain(levelName, delay));
            break;
        case LoadType::StreamFadeAsync:
            StartSequence(bundles ? Stream(levelName, delay, true) : Fade(levelName, delay));
            break;
        case LoadType::LoadingFadeAsync: StartSequence(LoadingScreen(levelName, delay, true)); break;
        case LoadType::LoadingStreamFadeAsync:
            StartSequence(bundles ? LoadingStream(levelName, delay) : LoadingScreen(levelName, delay, true));
            break;
        case LoadType::LoadingCacheStreamFadeAsync:
            StartSequence(bundles ? CachedLoadingStream(levelName, delay, true) : LoadingScreen(levelName, delay, true));
            break;
        case LoadType::LoadingCacheStreamFadeInAsync:
            StartSequence(bundles ? CachedLoadingStream(levelName, delay, false) : LoadingScreen(levelName, delay, false));
            break;
    }
    return true;
}

// --- The sequences of the loading modes ----------------------------------------------------------

engine::Seq MgrLevel::LoadAndWait(std::string name, bool emptyUnderFade) {
    current_ = Runtime::Get().LoadSceneAsync(name);
    auto load = current_;
    if (emptyUnderFade) {
        // Once the fade covers the screen the old scene goes, and what only it held is released,
        // before the next scene's pictures and sounds are read. The fade is full a frame or two
        // after its 0.3 s; one that is not drawn, or was turned round, is not waited for longer.
        load->emptyActiveWhen = [] { return FadeScene::Covered(); };
        load->emptied = [] { engine::Resources::ReleaseUnused(); };
        load->emptyWaitUntil = engine::Time::unscaledTime() + 0.1;
    }
    co_await WaitUntil([l = load.get()] { return l->isDone; });  // `load` keeps it alive
    if (current_ == load) current_.reset();
    lastLoadFailed_ = load->failed;
    // A scene that cannot be built (the runtime has logged why) brings no scene-loaded
    // notification, so nothing would ever clear the busy flag: clear it here.
    if (load->failed) m_Loading = false;
}

bool MgrLevel::TargetFailed() {
    if (!lastLoadFailed_) return false;
    FadeScene::FadeIn();
    if (LoadingManage::instance()) LoadingManage::instance()->OfferWayBack(wayBack_);
    return true;
}

engine::Seq MgrLevel::Plain(std::string name, float delay) {
    co_await Wait(delay);
    Release();
    if (!Runtime::Get().LoadScene(name)) co_await FailedBoard(false);  // logged by the runtime
}

engine::Seq MgrLevel::Fade(std::string name, float delay) {
    co_await Wait(delay);
    FadeScene::FadeOut();
    co_await Wait(0.3);
    Release();
    co_await LoadAndWait(name, true);
    if (lastLoadFailed_) {
        co_await FailedBoard(true);
        co_return;
    }
    FadeScene::FadeIn();
}

std::shared_ptr<engine::Bundle> MgrLevel::OpenStream(const std::string& name) {
    std::string error;
    auto bundle = engine::Bundle::Open(name, m_Stream->data(), m_Stream->url(), &error);
    // The bundle's own error names the address already; say it once.
    if (!bundle) LogError(error.find(m_Stream->url()) != std::string::npos ? error : m_Stream->url() + ": " + error);
    return bundle;
}

engine::Seq MgrLevel::FetchStream(std::string name, bool intermediateShown) {
    streamBundle_.reset();
    auto stream = m_Stream;
    co_await WaitUntil([s = stream.get()] { return s->isDone(); });  // `stream` keeps it alive
    if (!m_Stream->ok()) {
        DownloadFailed(m_Stream->error(), intermediateShown);
        co_return;
    }
    streamBundle_ = OpenStream(name);
    if (!streamBundle_) DownloadFailed("", intermediateShown);
}

void MgrLevel::CloseStream() {
    if (streamBundle_) streamBundle_->Unload(false);  // the objects loaded from it stay
    streamBundle_.reset();
    m_Stream.reset();
}

engine::Seq MgrLevel::Stream(std::string name, float delay, bool fade) {
    m_Stream = engine::Download::Get(BundleUrl(name), engine::Bundle::kMaxBytes);
    co_await Wait(delay);
    if (fade) {
        FadeScene::FadeOut();
        co_await Wait(0.3);
    }
    Release();
    co_await FetchStream(name, false);
    if (!streamBundle_) {
        co_await FailedBoard(fade);
        co_return;
    }
    co_await LoadAndWait(name, fade);
    CloseStream();
    if (lastLoadFailed_) {
        co_await FailedBoard(fade);
        co_return;
    }
    if (fade) FadeScene::FadeIn();
}

engine::Seq MgrLevel::FailedBoard(bool fade) {
    // Busy again until the loading scene is up (its scene-loaded notification clears the flag).
    m_Loading = true;
    co_await LoadAndWait(kLoadingScene);
    if (fade) FadeScene::FadeIn();
    if (lastLoadFailed_) co_return;  // logged by the runtime; nothing else is left to show
    if (LoadingManage::instance()) LoadingManage::instance()->OfferWayBack(wayBack_);
}

engine::Seq MgrLevel::ShowLoadingScene(float delay) {
    co_await Wait(delay);
    FadeScene::FadeOut();
    co_await Wait(0.3);
    Release();
    co_await LoadAndWait(kLoadingScene, true);
    FadeScene::FadeIn();
}

engine::Seq MgrLevel::LoadingScreen(std::string name, float delay, bool fadeInAtEnd) {
    co_await ShowLoadingScene(delay);
    // The next scene is built while the loading scene is shown, and held back: the second the
    // loading scene stays pays for the building (its bar moves with it), so after the fade the
    // child waits on a white screen only for the switch, not for the loading work.
    auto load = Runtime::Get().LoadSceneAsync(name);
    load->allowSceneActivation = false;
    current_ = load;
    co_await Wait(1.0);  // the loading scene is shown
    FadeScene::FadeOut();
    co_await Wait(0.3);
    // The fade is full a frame or two after its 0.3 s; one that is not drawn, or was turned
    // round, is not waited for longer.
    const double coverBy = engine::Time::unscaledTime() + 0.1;
    load->activateWhen = [coverBy] { return FadeScene::Covered() || engine::Time::unscaledTime() >= coverBy; };
    load->allowSceneActivation = true;
    co_await WaitUntil([l = load.get()] { return l->isDone; });  // `load` keeps it alive
    if (current_ == load) current_.reset();
    lastLoadFailed_ = load->failed;
    if (load->failed) m_Loading = false;  // no scene-loaded notification clears it
    // A target that fails brings the loading scene back with the way back.
    if (lastLoadFailed_ && !LoadingManage::instance()) {
        co_await FailedBoard(true);
        co_return;
    }
    if (TargetFailed()) co_return;
    if (fadeInAtEnd) FadeScene::FadeIn();
    engine::Resources::ReleaseUnused();
}

engine::Seq MgrLevel::LoadingStream(std::string name, float delay) {
    m_Stream = engine::Download::Get(BundleUrl(name), engine::Bundle::kMaxBytes);
    co_await ShowLoadingScene(delay);
    co_await FetchStream(name, true);
    if (!streamBundle_) co_return;
    FadeScene::FadeOut();
    co_await LoadAndWait(name);
    CloseStream();
    if (TargetFailed()) co_return;
    FadeScene::FadeIn();
}

engine::Seq MgrLevel::CachedLoadingStream(std::string name, float delay, bool fadeInAtEnd) {
    m_Stream = engine::Download::GetCached(BundleUrl(name), 0, engine::Bundle::kMaxBytes);
    co_await ShowLoadingScene(delay);
    co_await FetchStream(name, true);
    if (!streamBundle_) co_return;
    m_Asy = Runtime::Get().LoadSceneAsync(name);
    m_Asy->allowSceneActivation = false;  // prepared, not shown
    auto asy = m_Asy;
    co_await WaitUntil([a = asy.get()] { return a->isDone || a->progress >= 0.85f; });  // `asy` keeps it alive
    if (asy->failed) {
        m_Asy.reset();
        CloseStream();
        lastLoadFailed_ = true;
        m_Loading = false;
        TargetFailed();
        co_return;
    }
    FadeScene::FadeOut();
    co_await Wait(0.3);
    asy->allowSceneActivation = true;
    co_await Wait(0.3);
    m_Asy.reset();
    if (fadeInAtEnd) FadeScene::FadeIn();
    CloseStream();
}

// --- Release, scene-loaded notification, failures -------------------------------------------------

namespace {
// Widgets and click listeners of the UI toolkit found in the scene.
template <typename T>
void DestroyAll(engine::Scene& scene) {
    std::vector<T*> found;
    scene.FindComponents(found);
    for (auto* c : found) engine::GameObject::DestroyImmediate(c);
}
void DestroyWidgetsAndListeners(engine::Scene& scene) {
    DestroyAll<engine::UISprite>(scene);
    DestroyAll<engine::UITexture>(scene);
    DestroyAll<engine::UIEventListener>(scene);
}
}  // namespace

void MgrLevel::Release() {
    if (audio_) audio_->Clear();
    if (bundles_) bundles_->Clear(true);
    if (tool_) tool_->Clear();
    if (!m_LevelName.empty()) Event_PreLoad.Raise(m_LevelName);
    // Widgets and click listeners go at once, before the scene is left, so the memory they
    // hold is back before the next scene is built.
    DestroyWidgetsAndListeners(Runtime::Get().activeScene());
    engine::Resources::ReleaseUnused();
}

void MgrLevel::OnSceneLoaded() {
    // Without the delayed calls (not handed over) the loader is free at once, never stuck busy.
    if (tool_) tool_->YieldMethod(*this, 0.3f, [this] { m_Loading = false; });
    else m_Loading = false;
    engine::DownloadCache::Clear();
    engine::Resources::ReleaseUnused();
}

void MgrLevel::DownloadFailed(const std::string& error, bool intermediateShown) {
    if (!error.empty()) LogError(error);
    m_Stream.reset();
    m_Asy.reset();
    if (!intermediateShown) return;  // the caller takes the child to the board
    // Without this the busy flag would never clear (no scene loads after a failed download)
    // and the child would be stuck: let the next request through, and show the way back.
    m_Loading = false;
    if (LoadingManage::instance()) LoadingManage::instance()->OfferWayBack(wayBack_);
}

}  // namespace game
