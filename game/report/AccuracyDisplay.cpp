/*
 * Animates one chart figure, a pillar by its height or a point by its position, as the visibility
 * relay on tweenObject reports it entering or leaving view. SetAccuracyNumber stores the target
 * that Grow reads, so it has to be called before the figure comes into view. For pillars there is
 * also a press cycle: OnPress opens the window and locks the pillar, and WindowHide closes the
 * window and unlocks it.
 */
#include "game/report/AccuracyDisplay.h"

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/ui/UIEventListener.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/battle/DigitalValue.h"
#include "game/report/PillarWindow.h"
#include "game/report/ReportManage.h"
#include "game/report/VisibleEvent.h"
#include "game/services/MgrTool.h"
#include "game/services/MyTween.h"

namespace game {

ENGINE_REGISTER_COMPONENT(AccuracyDisplay);

namespace {
constexpr auto kEase = engine::TweenMethod::EaseInOut;
constexpr auto kOnce = engine::TweenStyle::Once;
}  // namespace

void AccuracyDisplay::Read(engine::Fields& f) {
    // The names stand in the order of the enum's values, Pillar = 0 and Point = 1, and must stay
    // so.
    f.ReadNamed("displayStyle", displayStyle, {"Pillar", "Point"});
    f.Ref("tweenObject", tweenObject);
    f.Ref("accuracyValue", accuracyValue);
    f.Ref("pillarObject", pillarObject);
    f.Read("theme", theme);
    f.Ref("pillarWindow", pillarWindow);
    f.Ref("flagPoint", flagPoint);
    f.Ref("reportManage", reportManage);
}

void AccuracyDisplay::Start() {
    if (tweenObject) {
        auto& relay = VisibleEvent::Get(*tweenObject);
        visibleSub_ = relay.Event_BecameVisible.Subscribe(*this, [this] { Grow(); });
        invisibleSub_ = relay.Event_BecameInvisible.Subscribe(*this, [this] { Shrink(); });
    }
    // Points stop here: the window, the press and the marker belong to pillars.
    if (displayStyle != DisplayStyle::Pillar) return;
    if (pillarWindow)
        if (auto* w = pillarWindow->GetComponent<PillarWindow>()) w->WindowShow(theme);
    if (pillarObject)
        pressSub_ = engine::UIEventListener::Get(*pillarObject).onPress().Subscribe(*this, [this](engine::GameObject&, bool down) { OnPress(down); });
    // The played flag is used up by this read, so the marker shows at the first Start after the
    // theme was played and is scaled to nothing at later ones.
    if (GameData::GetBasicBool_IsPlay(theme)) {
        if (flagPoint) flagPoint->transform().SetLocalScale({1, 1, 1});
        GameData::SetBasicBool_IsPlay(theme, false);
    } else if (flagPoint) {
        flagPoint->transform().SetLocalScale({0, 0, 0});
    }
}

void AccuracyDisplay::Grow() {
    if (!tweenObject) return;
    if (displayStyle == DisplayStyle::Pillar) MyTween::ScalePlay(tweenObject.get(), kGrowSeconds, 1, accuracyNumber, 1, kEase, kOnce);
    else MyTween::PositionPlay(tweenObject.get(), kGrowSeconds, 0, kPointHeight * accuracyNumber, 0, kEase, kOnce);
}

// Only the drawn height goes back to 0; accuracyNumber is kept for the next Grow.
void AccuracyDisplay::Shrink() {
    if (!tweenObject) return;
    if (displayStyle == DisplayStyle::Pillar) MyTween::ScalePlay(tweenObject.get(), kGrowSeconds, 1, 0, 1, kEase, kOnce);
    else MyTween::PositionPlay(tweenObject.get(), kGrowSeconds, 0, 0, 0, kEase, kOnce);
}

// Takes a whole percentage, so 80 is stored as 0.8 and shown as 80. It is not clamped, and it
// starts no tween.
void AccuracyDisplay::SetAccuracyNumber(int p) {
    accuracyNumber = float(p) * 0.01f;
    if (accuracyValue) accuracyValue->ValueShow(p);
}

void AccuracyDisplay::AccuracyShow(bool show) {
    // The object scaled is the parent of the number's object, looked up on the first call and
    // kept, so whatever else hangs below that parent is shown and hidden with the number.
    if (!textObject && accuracyValue) textObject = accuracyValue->gameObject().parent();
    const float s = show ? 1.0f : 0.0f;
    if (textObject) MyTween::ScalePlay(textObject.get(), 0.4f, s, s, s, kEase, kOnce);
}

// Releases are ignored, and so are presses while the report forbids them or this pillar's window
// is open. canPress is cleared before the tweens start, so a second press cannot replay them.
void AccuracyDisplay::OnPress(bool down) {
    if (!down || !reportManage || !reportManage->canClickPillar || !canPress) return;
    canPress = false;
    App::MgrTool().TweenPress(pillarObject.get(), 0.2f, 1.2f);
    if (pillarWindow) MyTween::ScalePlay(pillarWindow.get(), 0.2f, 1, 1, 1, kEase, kOnce);
    reportManage->PillarBeClick(*this);
    if (flagPoint) MyTween::ScalePlay(flagPoint.get(), 0.2f, 0, 0, 0, kEase, kOnce);
}

// Reverses OnPress except for the marker, which stays hidden.
void AccuracyDisplay::WindowHide() {
    canPress = true;
    if (pillarWindow) MyTween::ScalePlay(pillarWindow.get(), 0.2f, 0, 0, 0, kEase, kOnce);
}

}  // namespace game
