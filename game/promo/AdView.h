#pragma once
// The cross-promotion: the menu button that advertises one of the maker's other apps
// (AdButton), the panel of their pictures it opens (AdView, template "Ad/AdView"), one picture
// of it (AdItem) and the panel's view below its title bar (FixAdView).
//
// Everything comes from the promotion server of the build's store, a setting of the root
// template that ships empty: with no server the button hides itself and nothing is asked of
// the network. A server that is down, slow or sends garbage leaves the button hidden, with one
// log line; no frame ever waits on it. A picture that fails is tried again after a pause that
// doubles from 0.5 s up to 30 s, for as long as the panel is open. A tapped picture opens its
// store page only after the parent gate.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/seq/Seq.h"
#include "game/promo/AdMessage.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

// Interface units (1024 across a 4:3 screen, 768 down) in world units.
inline constexpr float kWorldPerUi = 15.0f / 768.0f;

class AdButton : public engine::Component {
    ENGINE_COMPONENT(AdButton)

public:
    engine::Ref<engine::GameObject> _Button;  // shows the app's button picture; tapped
    engine::Ref<engine::GameObject> _Tween;   // its TweenPosition brings the button in

    // Largest button picture accepted (bytes, and pixels on a side).
    static constexpr std::uint64_t kMaxButtonBytes = 1u << 20;
    static constexpr int kMaxButtonSide = 1024;
    static constexpr std::uint64_t kMaxConfigBytes = 256u << 10;

    void Read(engine::Fields& f) override;
    void Start() override;

    // The app the button advertises (nothing before the configuration was read, or when none).
    std::optional<std::int32_t> chosen() const { return chosen_; }

private:
    engine::Seq IE_Start();
    engine::Seq IE_ClickPause();
    void OnClick();
    void Hide();

    std::optional<std::int32_t> chosen_;
    bool canClick_ = false;
    engine::Subscription clickSub_;
};

class AdView : public engine::Component {
    ENGINE_COMPONENT(AdView)

public:
    // Shared by the button and the panel for the whole run.
    inline static std::string AdUrlRoot;                // the server base in use
    inline static std::optional<AdMessage> Message;    // the configuration, once read
    inline static std::vector<std::int32_t> RandomList; // chosen in random mode
    inline static std::int32_t _MaxNum = 0;

    engine::Ref<engine::GameObject> _Root, _Close, _MoveView, _BG;
    std::string _AdItem = "Ad/AdItem", _AdSpace = "Ad/AdSpace";  // templates
    std::int32_t pos = 0;  // the next free y in the content, interface units

    void Read(engine::Fields& f) override;
    void Start() override;
    void Update() override;

    // The ids the panel shows, in order.
    static std::vector<std::int32_t> ListToShow();
    // Whether the panel shows its one app centred, without scrolling.
    bool centred() const { return centred_; }
    // How far the content may scroll, world units.
    float scrollRange() const { return scrollRange_; }

    // The view below the title bar (FixAdView): its top and height, world units.
    void SetView(float top, float height) {
        top_ = top;
        viewHeight_ = height;
    }

private:
    void InitAdItems(const std::vector<std::int32_t>& list);
    engine::Seq IE_Load(std::vector<std::int32_t> list);
    void AddSpace(float y);
    void Close();

    bool centred_ = false;
    float top_ = 6.3f, viewHeight_ = 13.8f;
    bool placed_ = false;
    float scrollRange_ = 0;
    int scrollFinger_ = -1;
    engine::Subscription closeSub_;
};

class AdItem : public engine::Component {
    ENGINE_COMPONENT(AdItem)

public:
    engine::Ref<engine::GameObject> _Empty, _Loading;
    engine::Ref<engine::SpriteRenderer> m_Tex;
    AdItemMessage m_Message;

    static constexpr std::uint64_t kMaxPictureBytes = 4u << 20;
    static constexpr int kMaxPictureSide = 2048;

    void Read(engine::Fields& f) override;
    void Update() override;
    void Init(const AdItemMessage& message);

    bool loaded() const { return loaded_; }
    // Failed attempts so far.
    int failures() const { return failures_; }

private:
    engine::Seq IE_Init();
    void OnTap();

    bool loaded_ = false;
    int failures_ = 0;
    engine::Subscription tapSub_;
};

// Fits the panel's view to the screen below a title bar of m_TitleHeight interface units: the
// content starts under the bar and scrolls no further than its end. The bar is drawn above the
// content, so pictures scrolled up pass under it.
class FixAdView : public engine::Component {
    ENGINE_COMPONENT(FixAdView)

public:
    float m_TitleHeight = 60;

    void Read(engine::Fields& f) override;
    void Start() override;

};

}  // namespace game
