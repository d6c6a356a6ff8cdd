#pragma once
// The road from launch to the menus: the brand splash or the connect screen, the logo, the
// title, and the two-tap home button that several scenes carry.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/seq/Seq.h"
#include "engine/ui/UIEventListener.h"

namespace engine {
class SkeletonAnimation;
}

namespace game {

// The brand splash: five brand sounds, the logo slides down, then "logo".
class SplashScreen : public engine::Component {
    ENGINE_COMPONENT(SplashScreen)
public:
    engine::Ref<engine::GameObject> logo;  // the brand logo object
    void Read(engine::Fields& f) override;
    void Start() override;

private:
    engine::Seq Play();
};

// The connect screen: "connecting", then "connected", then "logo".
class AppConnect : public engine::Component {
    ENGINE_COMPONENT(AppConnect)
public:
    struct Connect {
        engine::Ref<engine::GameObject> _Connecting, _ConnectSuccessful;
    };
    Connect _Chinese, _ChineseTr, _Japan, _English, _Korean;
    Connect* temp = nullptr;
    bool isTimeOut = false;

    void Read(engine::Fields& f) override;
    void Start() override;
};

// The logo animation: on to the title after `delay` seconds, or at a tap after 0.3 s.
class Logo : public engine::Component {
    ENGINE_COMPONENT(Logo)
public:
    bool canClick = false;
    float delay = 8;

    void Read(engine::Fields& f) override;
    void Start() override;
    void OnGUI() override;
    // Waits for a tap or key (its timer is an Invoke, which answers for itself).
    double IdleSeconds() const override { return engine::kIdleForever; }
    void ToTitle();
};

// The title: the machines and dinosaurs enter, the camera shakes, the title in the device's
// language; a tap on the title goes to the teaching scene the first time, else the menu.
class TitleManage : public engine::Component, public engine::UIHandler {
    ENGINE_COMPONENT(TitleManage)
public:
    engine::Ref<engine::GameObject> m_Camera;
    engine::Ref<engine::SkeletonAnimation> carAnim_1, carAnim_2, dinosaurAnim_1, dinosaurAnim_2;
    engine::Ref<engine::GameObject> ChineseTitle, ChineseTraTitle, JapaneseTitle, EnglishTitle, KoreanTitle;
    engine::Ref<engine::GameObject> titleButton;

    void Read(engine::Fields& f) override;
    void Start() override;
    void DinosaurCompeteAnimPlay();
    void OnTitleClick();

private:
    engine::Seq Entrance();
    void ShowTitle();
    engine::Subscription titleClickSub_;
};

// A home button that needs two taps: the first unlocks it, a second between 0.8 s and 2 s
// after the first leaves the scene.
class Home : public engine::Component {
    ENGINE_COMPONENT(Home)
public:
    engine::Ref<engine::GameObject> _LockSprite, _UnlockSprite;
    std::string _NextLevel = "selectgame";
    bool m_Lock = true;
    bool m_PressLock = false;

    void Read(engine::Fields& f) override;
    void Start() override;
    void SetLock(bool locked);  // the property `_Lock`
    bool lock() const { return m_Lock; }

private:
    engine::Seq RelockAfter(float seconds);
    void OnPress(bool pressed);
    void OnClick();
    engine::GameObject* Shown() const;
    engine::Subscription pressSub_, clickSub_;
};

}  // namespace game
