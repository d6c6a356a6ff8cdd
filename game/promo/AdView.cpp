/*
 * Shows the cross-promotion: a menu button that advertises one app, and a panel of app pictures
 * that lead to the store when tapped. AdButton fetches and parses the configuration into AdView's
 * static members, chooses an app and appears only once its picture has arrived. A tap creates the
 * panel, which reads the same static members, so the button's sequence has to run first. The panel
 * creates its items one after another, and each fetches its own picture. Layout is counted in UI
 * units and turned into world units with kWorldPerUi.
 */
#include "game/promo/AdView.h"

#include <algorithm>
#include <cstdio>

#include "engine/assets/Resources.h"
#include "engine/core/ContentLoader.h"
#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/UIEventListener.h"
#include "game/app/App.h"
#include "game/app/Language.h"
#include "game/flow/UiRootFinder.h"
#include "game/promo/AnalyticsEvents.h"
#include "game/promo/GameAnalytic.h"
#include "game/promo/StoreLink.h"
#include "game/services/MgrAudio.h"

namespace game {

ENGINE_REGISTER_COMPONENT(AdButton);
ENGINE_REGISTER_COMPONENT(AdView);
ENGINE_REGISTER_COMPONENT(AdItem);
ENGINE_REGISTER_COMPONENT(FixAdView);

namespace {

constexpr const char* kViewTemplate = "Ad/AdView";

// Chinese names for Chinese and Simplified Chinese; every other language, Traditional Chinese
// among them, takes the English ones.
bool Chinese() { return CurrentLanguageVariant() == LanguageVariant::Chinese; }

// Null for an id without an entry, which a fixed list may contain. The pointer leads into
// AdView::Message and lasts only as long as that message does.
const AdItemMessage* ItemFor(std::int32_t id) {
    if (!AdView::Message) return nullptr;
    for (const auto& item : AdView::Message->ADItemMessages)
        if (item.AppID == id) return &item;
    return nullptr;
}

// The root must already end with its separator, since 'Texture/' is joined straight on to it.
std::string PictureUrl(const std::string& name, const char* extension) {
    return AdView::AdUrlRoot + "Texture/" + engine::Download::Escape(name) + extension;
}

// A downloaded picture as a sprite; null (logged) when it is not a picture or too large.
engine::SpritePtr PictureSprite(const engine::Download& d, int maxSide, float pixelsPerUnit) {
    auto texture = engine::Texture::FromBytes(d.data(), d.url(), "promo:" + d.url(), maxSide);
    if (!texture) {
        int w = 0, h = 0;
        // FromBytes names a picture that is too large; anything else is not a picture at all.
        if (!engine::PictureSize(*d.data(), w, h)) App::LogWarning("Promotion: " + d.url() + " is not a PNG or JPEG picture");
        return nullptr;
    }
    return engine::Sprites::FromTexture(texture, {0.5f, 0.5f}, pixelsPerUnit);
}

}  // namespace

// ---- AdButton ---------------------------------------------------------------------------

void AdButton::Read(engine::Fields& f) {
    f.Ref("_Button", _Button);
    f.Ref("_Tween", _Tween);
}

void AdButton::Start() {
    Hide();  // shown only once there is something to advertise
    StartSequence(IE_Start());
}

void AdButton::Hide() {
    if (_Button) _Button->SetActive(false);
}

// Each early co_return leaves the button hidden, as only step 5 makes it visible. The locals d and
// error live in the coroutine's frame, so they survive the waits; d is read only when error is
// empty.
engine::Seq AdButton::IE_Start() {
    // 1-2. The server of the build's store. None configured: nothing is asked of the network.
    const std::string base = PromoServerBase();
    if (base.empty()) co_return;
    AdView::AdUrlRoot = base;
    co_await engine::Wait(0.1);

    // 3. The configuration, once a run: a file read earlier is kept when a later fetch fails.
    if (!AdView::Message) {
        char t[32];
        std::snprintf(t, sizeof t, "%.6f", double(engine::Random::Value()));  // only defeats caches
        std::shared_ptr<engine::Download> d;
        std::string error;
        co_await FetchPromo(base + "AdConfig.json?t=" + t, kMaxConfigBytes, d, error);
        if (!error.empty()) {
            App::LogWarning("Promotion: the configuration could not be fetched: " + error);
            co_return;
        }
        std::string why;
        auto parsed = ParseAdMessage(*d->data(), why);
        if (!parsed) {
            App::LogWarning("Promotion: AdConfig.json is refused: " + why);
            co_return;
        }
        AdView::Message = std::move(*parsed);
    }

    // 4. The app to advertise.
    const AdChoice choice = ChooseApps(*AdView::Message, BuildStore(), App::MgrConfig()._AppID);
    // Keeps the drawn list so that the panel shows the same random draw as the button. In fixed
    // mode it is emptied, because ListToShow then reads the store's list from the message.
    AdView::RandomList = AdView::Message->fixed() ? std::vector<std::int32_t>{} : choice.list;
    AdView::_MaxNum = AdView::Message->MaxNumFor(BuildStore());
    chosen_ = choice.chosen;
    const AdItemMessage* item = chosen_ ? ItemFor(*chosen_) : nullptr;
    if (!item) co_return;

    // 5. Its button picture, shown at half its size.
    std::shared_ptr<engine::Download> d;
    std::string error;
    co_await FetchPromo(PictureUrl(item->ButtonPicture(Chinese()), ".png"), kMaxButtonBytes, d, error);
    if (!error.empty()) {
        App::LogWarning("Promotion: the button picture could not be fetched: " + error);
        co_return;
    }
    // Twice the pixels per unit halves the size: a picture 200 pixels wide covers 100 UI units.
    auto sprite = PictureSprite(*d, kMaxButtonSide, 2 / kWorldPerUi);
    if (!sprite || !_Button) co_return;
    _Button->SetActive(true);
    if (auto* r = _Button->GetComponent<engine::SpriteRenderer>()) r->SetSprite(sprite);
    if (auto* c = _Button->GetComponent<engine::BoxCollider2D>()) c->SetSize(sprite->size());
    if (_Tween)
        if (auto* tween = _Tween->GetComponent<engine::TweenPosition>()) tween->SetEnabled(true);

    // 6. Taps.
    canClick_ = true;
    clickSub_ = engine::UIEventListener::Get(*_Button).onClick().Subscribe(*this, [this](engine::GameObject&) { OnClick(); });
}

void AdButton::OnClick() {
    if (!canClick_) return;
    // Cleared before the panel is created, so a second tap within 0.3 s can't open a second one.
    // IE_ClickPause sets it again even if the creation failed.
    canClick_ = false;
    App::MgrAudio().MultPlay("button_press", 1, 1);
    if (!engine::ContentLoader::Instantiate(kViewTemplate, FindUiRoot()))
        App::LogError(std::string("The promotion panel '") + kViewTemplate + "' could not be created");
    StartSequence(IE_ClickPause());
}

engine::Seq AdButton::IE_ClickPause() {
    co_await engine::Wait(0.3);
    canClick_ = true;
}

// ---- AdView -----------------------------------------------------------------------------

void AdView::Read(engine::Fields& f) {
    f.Ref("_Root", _Root);
    f.Ref("_Close", _Close);
    f.Ref("_MoveView", _MoveView);
    f.Ref("_BG", _BG);
    f.Asset("_AdItem", _AdItem);
    f.Asset("_AdSpace", _AdSpace);
}

// A fixed list comes back as written, with the game's own id if it holds it, which is why
// InitAdItems and IE_Load filter it; RandomList has already lost it in ChooseApps.
std::vector<std::int32_t> AdView::ListToShow() {
    if (!Message) return {};
    return Message->fixed() ? Message->ListFor(BuildStore()) : RandomList;
}

void AdView::Start() {
    if (_BG && Message)
        if (auto* r = _BG->GetComponent<engine::SpriteRenderer>()) {
            const auto& c = Message->BGColor;
            r->SetColor({c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1.0f});  // always opaque
        }
    InitAdItems(ListToShow());
    if (_Close)
        closeSub_ = engine::UIEventListener::Get(*_Close).onPress().Subscribe(*this, [this](engine::GameObject&, bool down) {
            if (down) Close();
        });
}

void AdView::Close() {
    App::MgrAudio().MultPlay("button_press", 1, 1);
    engine::GameObject::Destroy(_Root ? _Root.get() : &gameObject());
    // Its pictures are held by nothing else once the panel is gone.
    engine::Resources::ReleaseUnused();
}

void AdView::AddSpace(float y) {
    if (!_MoveView) return;
    if (auto* go = engine::ContentLoader::Instantiate(_AdSpace, _MoveView.get())) go->transform().SetLocalPosition({0, y * kWorldPerUi, 0});
}

void AdView::InitAdItems(const std::vector<std::int32_t>& list) {
    if (!_MoveView) return;
    const std::int32_t own = App::MgrConfig()._AppID;
    // This branch depends on the raw length: a list of the game itself and one other app has two
    // entries and takes the scrolling way, though it shows one app.
    if (list.size() == 1) {
        // One app: centred on the screen, nothing to scroll.
        if (list[0] == own) return;
        const AdItemMessage* item = ItemFor(list[0]);
        if (!item) return;
        centred_ = true;
        _MoveView->transform().SetLocalPosition({0, 0, 0});
        if (auto* go = engine::ContentLoader::Instantiate(_AdItem, _MoveView.get()))
            if (auto* ai = go->GetComponent<AdItem>()) ai->Init(*item);
        return;
    }
    AddSpace(-10);
    pos -= 20;
    StartSequence(IE_Load(list));
}

// Takes the list by value because the sequence goes on after InitAdItems has returned; a reference
// would dangle after the first wait. The loop also holds references into Message across the waits,
// so Message must not be replaced meanwhile; IE_Start fills it only while it is empty.
engine::Seq AdView::IE_Load(std::vector<std::int32_t> list) {
    const std::int32_t own = App::MgrConfig()._AppID;
    const bool chinese = Chinese();
    for (std::int32_t id : list) {
        if (id == own || !Message) continue;
        for (const auto& item : Message->ADItemMessages) {
            if (item.AppID != id || !_MoveView) continue;
            const float height = float(std::max(0, item.BigHeight(chinese)));
            if (auto* go = engine::ContentLoader::Instantiate(_AdItem, _MoveView.get())) {
                // pos is the lower edge of what is placed so far and grows more negative
                // downwards. From -20, a picture 300 high is centred at -170 and moves pos to
                // -320; the space after it is centred at -330 and pos ends at -340.
                go->transform().SetLocalPosition({0, (float(pos) - height / 2) * kWorldPerUi, 0});
                if (auto* ai = go->GetComponent<AdItem>()) ai->Init(item);
            }
            pos -= std::int32_t(height);
            AddSpace(float(pos) - 10);
            pos -= 20;
            // The content's height less the visible height, or 0 when everything fits. It is
            // renewed with each item, so scrolling works before the last one is in.
            scrollRange_ = std::max(0.0f, -float(pos) * kWorldPerUi - viewHeight_);
            co_await engine::Wait(0.2);
        }
    }
}

void AdView::Update() {
    // A finger that slides over the panel scrolls its content (not while it shows one app).
    if (centred_ || !_MoveView) return;
    // Done once, at the first update: repeating it would undo the scrolling, and doing it earlier
    // would miss a top_ set in the meantime.
    if (!placed_) {
        _MoveView->transform().SetLocalPosition({0, top_, 0});
        placed_ = true;
    }
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    if (scrollFinger_ >= 0) {
        const engine::Touch* t = engine::Input::GetTouch(scrollFinger_);
        if (!t || t->phase == engine::TouchPhase::Ended) {
            scrollFinger_ = -1;
            return;
        }
        // Both ends of the movement go through the camera, so the content keeps up with the finger
        // at any screen size.
        const float dy = cam->ScreenToWorld(t->position).y - cam->ScreenToWorld(t->position - t->deltaPosition).y;
        engine::Vec3 p = _MoveView->transform().localPosition();
        // With top_ at 6 and a range of 4, y stays between 6 and 10, and moving up reveals later
        // items. std::clamp needs a range that is not negative, which the max in IE_Load ensures.
        p.y = std::clamp(p.y + dy, top_, top_ + scrollRange_);
        _MoveView->transform().SetLocalPosition(p);
        return;
    }
    // There is no break: when several fingers go down in one frame, the last in the list takes
    // over.
    for (const auto& t : engine::Input::touches())
        if (t.phase == engine::TouchPhase::Began) scrollFinger_ = t.fingerId;
}

// ---- AdItem -----------------------------------------------------------------------------

void AdItem::Read(engine::Fields& f) {
    f.Ref("_Empty", _Empty);
    f.Ref("_Loading", _Loading);
    f.Ref("m_Tex", m_Tex);
}

void AdItem::Init(const AdItemMessage& message) {
    m_Message = message;
    StartSequence(IE_Init());
}

void AdItem::Update() {
    // The loading indicator turns on real time, so it turns under a stopped game too.
    if (_Loading && !loaded_) {
        engine::Vec3 e = _Loading->transform().localEulerAngles();
        e.z -= float(engine::Time::unscaledDeltaTime() * 180.0);
        _Loading->transform().SetLocalEulerAngles(e);
    }
}

engine::Seq AdItem::IE_Init() {
    const bool chinese = Chinese();
    const float height = float(std::max(0, m_Message.BigHeight(chinese))) * kWorldPerUi;
    if (_Empty) {
        engine::Vec3 s = _Empty->transform().localScale();
        // A height of 3 units gives a scale of 300, and 300 times 0.01 is 3 again.
        s.y = height * 100;  // the placeholder is one pixel of 0.01 units
        _Empty->transform().SetLocalScale(s);
    }
    const std::string url = PictureUrl(m_Message.BigPicture(chinese), ".jpg");
    // Left only by success. A file that arrives but gives no sprite is fetched again like a failed
    // download, and a fetch error is logged here only before the first failure has been counted.
    for (;;) {
        std::shared_ptr<engine::Download> d;
        std::string error;
        co_await FetchPromo(url, kMaxPictureBytes, d, error);
        engine::SpritePtr sprite;
        if (error.empty()) sprite = PictureSprite(*d, kMaxPictureSide, 1 / kWorldPerUi);
        else if (failures_ == 0) App::LogWarning("Promotion: a picture could not be fetched: " + error);
        if (sprite) {
            // The picture goes in before the placeholder is destroyed, and taps are accepted last,
            // so an unfinished item can't be opened.
            if (m_Tex) m_Tex->SetSprite(sprite);
            if (auto* c = gameObject().GetComponent<engine::BoxCollider2D>()) c->SetSize(sprite->size());
            if (_Empty) engine::GameObject::Destroy(_Empty.get());
            if (_Loading) engine::GameObject::Destroy(_Loading.get());
            loaded_ = true;
            tapSub_ = engine::UIEventListener::Get(gameObject()).onClick().Subscribe(*this, [this](engine::GameObject&) { OnTap(); });
            co_return;
        }
        // A server that is down is not asked again at once: the pause doubles up to 30 s, and
        // the attempts end with the panel (this sequence dies with its object).
        ++failures_;
        // Counted before the pause, so the first wait is RetryPause(1), 0.5 s. Real time keeps the
        // retries going while game time is stopped.
        co_await engine::WaitRealtime(RetryPause(failures_));
    }
}

void AdItem::OnTap() {
    if (!loaded_) return;
    App::MgrAudio().MultPlay("button_press", 1, 1);
    GameAnalytic::LogEvent(events::PromotedAppTap(m_Message.Name));
    OpenOutsideAddress(*this, m_Message.AddressFor(BuildStore()));
}

// ---- FixAdView --------------------------------------------------------------------------

void FixAdView::Read(engine::Fields& f) { f.Read("m_TitleHeight", m_TitleHeight); }

void FixAdView::Start() {
    // The whole screen below the title bar: the screen is 15 units tall at any shape.
    const float title = m_TitleHeight * kWorldPerUi;
    // World y runs from 7.5 at the top to -7.5 at the bottom. A title of 1.5 units gives SetView 6
    // and 13.5, a view that reaches exactly down to the bottom edge.
    if (auto* view = gameObject().GetComponentInParent<AdView>()) view->SetView(7.5f - title, 15.0f - title);
}

}  // namespace game
