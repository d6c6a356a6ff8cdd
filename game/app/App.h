#pragma once
// The root of the running game: the build's configuration and the shared managers.
//
// Exactly one root lives for the whole run, in the scene that is never unloaded. The first
// call of any accessor below creates it from the template "App" at the top of the resource
// folder, so no scene has to contain it. The managers are components on child objects of the
// root, named after their types, and live as long as it does.
//
//     App::MgrAudio().Play("click", false, 1, 1);   // include the manager's own header to use it
//
// This header is the root's front, on the game's lowest floor (AppFront.cpp): the template's
// configuration, the accessors and the slots they read. The one step that knows every manager,
// making them in order and handing each the others it works with, is on the top floor
// (game/root/App.cpp) and installs itself when the program starts. Managers never call each
// other through these accessors; the scenes' components do.
//
// Everything here runs on the main thread.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/app/Log.h"

namespace game {

class MgrTool;
class MgrResource;
class MgrBundle;
class MgrAudio;
class MgrPrefab;
class MgrLevel;

// Store flavour of the build.
enum class ExportType : std::int32_t {
    GoogleFree = 0,
    GooglePaid = 1,
    AmazonFree = 2,
    AmazonPaid = 3,
    HuaWeiFree = 4,
    HuaWeiPaid = 5,
    ApplePay = 6,
};

// Where scenes and templates come from.
enum class AssetType : std::int32_t {
    Resource = 0,  // the packaged resource folders
    Bundle = 1,    // asset bundles
};

class App : public engine::Component {
    ENGINE_COMPONENT(App)

public:
    // Configuration, set on the root template; never computed.
    std::string _GestureInput;  // template of the touch gesture recogniser; may be empty
    ExportType _ExportType = ExportType::GoogleFree;
    AssetType _AssetType = AssetType::Resource;  // --asset-type bundle|resource overrides it
    std::int32_t _AppID = 0;
    std::string _AnalyticsEndpoint;  // http(s) address the analytics events are also posted to; empty: none
    // Server bases of the cross-promotion, per store (Apple: one for the store country "CN", one
    // for every other). Empty, as shipped: the game then asks no server anything and shows no
    // promotion button; whoever ships a build with promotion sets them.
    std::string _AdUrlGoogle, _AdUrlAmazon, _AdUrlHuaWei, _AdUrlAppleCN, _AdUrlApple;
    std::string _RateUrlApplePay, _RateUrlGoogleFree, _RateUrlAmazonFree, _RateUrlHuaWeiFree, _RateUrlGooglePaid,
        _RateUrlAmazonPaid, _RateUrlHuaWeiPaid;

    void Read(engine::Fields& f) override;
    void Awake() override;
    void OnDestroy() override;

    // The root, created first when there is none.
    static App& MgrConfig();
    // Makes sure the root exists; true when one is registered.
    static bool CheckPreExist();

    static ::game::MgrTool& MgrTool();
    static ::game::MgrResource& MgrResource();
    static ::game::MgrBundle& MgrBundle();
    static ::game::MgrAudio& MgrAudio();
    static ::game::MgrPrefab& MgrPrefab();
    static ::game::MgrLevel& MgrLevel();

    // True when this run is the first after installation; fixed when the root is created.
    static bool FirstRun() { return s_FirstRun; }

    // The game's log at its three levels (game/app/Log.h).
    template <typename T>
    static void Log(const T& ob) {
        ::game::LogInfo(ob);
    }
    template <typename T>
    static void LogWarning(const T& ob) {
        ::game::LogWarning(ob);
    }
    template <typename T>
    static void LogError(const T& ob) {
        ::game::LogError(ob);
    }

    // The manager of type T on the root's object or below it, or a new child object named
    // after T (a child of `parent`) holding a new one.
    template <typename T>
    T* CreateMgr(engine::GameObject* parent) {
        if (T* existing = gameObject().GetComponentInChildren<T>(true)) return existing;
        engine::GameObject* go = engine::GameObject::Create(T::kTypeName, parent);
        return go->AddComponent<T>();
    }

    // The frame-rate rule: 60 frames per second on Android and iOS; elsewhere the engine's own
    // pacing (kEngineDefault). `platform` is a platform name as SDL gives it.
    static constexpr int kEngineDefault = -1;
    static int FrameRateFor(std::string_view platform);
    // The target chosen when the root was created.
    static int targetFrameRate() { return s_TargetFrameRate; }

private:
    static void CreateFromTemplate();
    template <typename T>
    static T& Slot(engine::Ref<T>& slot);

    // The root's own step (game/root/App.cpp): makes the managers under this object in order
    // and hands each its collaborators. The front reaches it only through s_MakeManagers,
    // which the root sets when the program starts.
    void MakeManagers();
    friend struct RootInstaller;
    inline static void (*s_MakeManagers)(App&) = nullptr;

    inline static engine::Ref<App> m_App;
    inline static engine::Ref<::game::MgrTool> m_MgrTool;
    inline static engine::Ref<::game::MgrResource> m_MgrResource;
    inline static engine::Ref<::game::MgrBundle> m_MgrBundle;
    inline static engine::Ref<::game::MgrAudio> m_MgrAudio;
    inline static engine::Ref<::game::MgrPrefab> m_MgrPrefab;
    inline static engine::Ref<::game::MgrLevel> m_MgrLevel;
    inline static bool s_FirstRun = false;
    inline static int s_TargetFrameRate = kEngineDefault;
};

// The screen-shape hook views call when they start. On every device this game supports the
// screen needs no adapting, so both forms change nothing and never call `action`.
class Detection : public engine::Component {
    ENGINE_COMPONENT(Detection)

public:
    enum class DeviceType : std::int32_t { None = 0, Home = 1, Ad = 2, AdClose = 3, Rate = 4 };
    DeviceType m_DeviceType = DeviceType::None;

    void Read(engine::Fields& f) override;

    static void DetectionDeviceModel(engine::GameObject* go, DeviceType type);
    static void DetectionDeviceModel(engine::GameObject* go, const std::function<void()>& action, bool iphonex);
};

}  // namespace game
