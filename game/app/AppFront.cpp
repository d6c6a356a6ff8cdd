// The root's front and configuration: the component the template "App" holds, and the
// accessors every scene uses, over the slots the root fills. The one step that knows every
// manager, making them in order and handing each the others it works with, is the root's own
// (game/root/App.cpp, on the top floor); it installs itself here when the program starts, so
// this file, and whatever calls it, links without it.
#include "game/app/App.h"

#include <cstdlib>

#include "engine/analytics/Analytics.h"
#include "engine/assets/Resources.h"
#include "engine/core/ContentLoader.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/Device.h"
#include "engine/platform/Report.h"
#include "engine/storage/Settings.h"

namespace game {

namespace {
constexpr const char* kRootTemplate = "App";
constexpr const char* kFirstRunKey = "FirstRun";

// A program made of the lower floors alone has no root to make the managers.
[[noreturn]] void NoRoot() {
    engine::Log::Error("App: this program was built without the game's root (game/root/App.cpp)");
    std::abort();
}
}  // namespace

ENGINE_REGISTER_COMPONENT(App);
ENGINE_REGISTER_COMPONENT(Detection);

void App::Read(engine::Fields& f) {
    // A missing gesture template fails the load here, naming the file and the field, rather
    // than later when the root instantiates it.
    f.Asset("_GestureInput", _GestureInput);
    f.Read("_ExportType", _ExportType);
    f.Read("_AssetType", _AssetType);
    f.Read("_AppID", _AppID);
    f.Read("_AnalyticsEndpoint", _AnalyticsEndpoint);
    f.Read("_AdUrlGoogle", _AdUrlGoogle);
    f.Read("_AdUrlAmazon", _AdUrlAmazon);
    f.Read("_AdUrlHuaWei", _AdUrlHuaWei);
    f.Read("_AdUrlAppleCN", _AdUrlAppleCN);
    f.Read("_AdUrlApple", _AdUrlApple);
    f.Read("_RateUrlApplePay", _RateUrlApplePay);
    f.Read("_RateUrlGoogleFree", _RateUrlGoogleFree);
    f.Read("_RateUrlAmazonFree", _RateUrlAmazonFree);
    f.Read("_RateUrlHuaWeiFree", _RateUrlHuaWeiFree);
    f.Read("_RateUrlGooglePaid", _RateUrlGooglePaid);
    f.Read("_RateUrlAmazonPaid", _RateUrlAmazonPaid);
    f.Read("_RateUrlHuaWeiPaid", _RateUrlHuaWeiPaid);
    const auto export_ = static_cast<std::int32_t>(_ExportType);
    if (export_ < 0 || export_ > 6) f.Fail("_ExportType", "expected 0 to 6, found " + std::to_string(export_));
    const auto asset = static_cast<std::int32_t>(_AssetType);
    if (asset != 0 && asset != 1) f.Fail("_AssetType", "expected 0 (Resource) or 1 (Bundle), found " + std::to_string(asset));
}

// The creation step: runs when the component comes into existence, from the template or
// placed in a scene.
void App::Awake() {
    // The command line picks the asset source for test runs; the managers below read it.
    if (auto v = engine::CommandLine::Get("asset-type")) {
        if (*v == "bundle") _AssetType = AssetType::Bundle;
        else if (*v == "resource") _AssetType = AssetType::Resource;
        else engine::Log::Error("--asset-type: expected 'resource' or 'bundle', found '" + *v + "'; keeping the template's value");
    }

    // 1. The first root of a run stays the registered one.
    const bool registered = !m_App;
    if (registered) m_App = this;

    // 2. Survives every scene change.
    gameObject().MarkPersistent();

    // 3. Plug-ins. The recogniser lives under the root so that it lives as long as the root.
    if (!_GestureInput.empty()) engine::ContentLoader::Instantiate(_GestureInput, &gameObject());

    // 4. The managers, made in order by the root's own code (game/root/App.cpp).
    if (!s_MakeManagers) NoRoot();
    s_MakeManagers(*this);

    // 5 and 6 describe the run, which a second root must not redecide.
    if (!registered) return;
    s_TargetFrameRate = FrameRateFor(engine::PlatformName());
    engine::Analytics::SetEndpoint(_AnalyticsEndpoint);

    engine::Settings& store = engine::Settings::Get();
    if (!store.HasKey(kFirstRunKey)) {
        s_FirstRun = true;
        store.SetString(kFirstRunKey, "false");
    } else {
        s_FirstRun = false;
    }
    engine::RunReport::Add("app", {{"firstRun", s_FirstRun},
                                   {"assetType", static_cast<int>(_AssetType)},
                                   {"settings", store.Describe()}});
}

void App::OnDestroy() {
    // Refs empty themselves; this only makes the moment explicit.
    if (m_App == this) m_App.Reset();
}

int App::FrameRateFor(std::string_view platform) {
    return platform == "Android" || platform == "iOS" ? 60 : kEngineDefault;
}

void App::CreateFromTemplate() {
    // The root template comes from the top of the resource folder, whatever source the
    // template manager uses later.
    engine::TemplatePtr tpl = engine::Resources::LoadTemplate(kRootTemplate);
    const std::string file = (engine::Resources::resourceFolder() / (std::string(kRootTemplate) + ".json")).string();
    if (!tpl) {
        engine::Log::Error(file + ": the root template '" + kRootTemplate +
                           "' is missing or unreadable; starting with a root of default settings");
        return;
    }
    engine::GameObject* go = engine::ContentLoader::Instantiate(*tpl);
    if (!go) {
        engine::Log::Error(file + ": the root template cannot be built; starting with a root of default settings");
        return;
    }
    go->SetName(kRootTemplate);
    App* app = go->GetComponent<App>();
    if (!app) {
        engine::Log::Error(file + ": the root template has no App component; starting with a root of default settings");
        engine::GameObject::DestroyImmediate(go);
        return;
    }
    m_App = app;
}

App& App::MgrConfig() {
    if (App* app = m_App.get()) return *app;
    static bool creating = false;
    if (!creating) {
        creating = true;
        CreateFromTemplate();
        creating = false;
        if (App* app = m_App.get()) return *app;
    }
    // The template is missing or broken (already reported), or a manager was asked for while
    // it was being built: a root of default settings keeps the game running.
    engine::GameObject* go = engine::GameObject::Create(kRootTemplate);
    go->AddComponent<App>();
    return *m_App.get();
}

bool App::CheckPreExist() {
    MgrConfig();
    return bool(m_App);
}

template <typename T>
T& App::Slot(engine::Ref<T>& slot) {
    CheckPreExist();
    // A slot reads empty only when someone destroyed its manager, or while the root is still
    // creating the managers and an earlier one asks for a later one: the root makes it now,
    // where it would have (keeping the ones it has), and hands it over again.
    if (!slot) {
        if (!s_MakeManagers) NoRoot();
        s_MakeManagers(*m_App.get());
    }
    return *slot.get();
}

::game::MgrTool& App::MgrTool() { return Slot(m_MgrTool); }
::game::MgrResource& App::MgrResource() { return Slot(m_MgrResource); }
::game::MgrBundle& App::MgrBundle() { return Slot(m_MgrBundle); }
::game::MgrAudio& App::MgrAudio() { return Slot(m_MgrAudio); }
::game::MgrPrefab& App::MgrPrefab() { return Slot(m_MgrPrefab); }
::game::MgrLevel& App::MgrLevel() { return Slot(m_MgrLevel); }

void Detection::Read(engine::Fields& f) { f.Read("m_DeviceType", m_DeviceType); }

void Detection::DetectionDeviceModel(engine::GameObject*, DeviceType) {}

void Detection::DetectionDeviceModel(engine::GameObject*, const std::function<void()>&, bool) {}

}  // namespace game
