/*
 * Moves a strip of island panels by finger and brings one panel to the centre. OnFingerDown
 * records where finger and strip started, FixedUpdate eases the strip towards the finger's offset,
 * and OnFingerUp lets ChoosePanel pick the panel to centre. Taps on a panel go through
 * ToTargetLevelPanel instead. Both ways end in SetTarget and then Centre, which tweens the strip
 * and, when the centred position changes, starts the panel's building tweens on arrival. canSlide
 * gates the input, while isPressed marks a drag in progress.
 */
#include "game/flow/SelectLevelSlide.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIEventListener.h"
#include "game/app/App.h"
#include "game/app/GameData.h"
#include "game/flow/ThemeIsland.h"
#include "game/services/MgrAudio.h"
#include "game/services/MyTween.h"

namespace game {

ENGINE_REGISTER_COMPONENT(SelectLevelSlide);

void SelectLevelSlide::Read(engine::Fields& f) {
    f.Ref("targetObject", targetObject);
    f.Read("canSlide", canSlide);
    f.Read("slideScale", slideScale);
    f.Read("dragSpeed", dragSpeed);
    f.Read("leftXLimit", leftXLimit);
    f.Read("rightXLimit", rightXLimit);
    f.Read("levelPanelX", levelPanelX);
    f.Ref("levelPanels", levelPanels);
    // A panel and its x share one index throughout, so lists of different length would lead to
    // reads past the end.
    if (levelPanelX.size() != levelPanels.size())
        f.Fail("levelPanelX", "needs one x for each of the " + std::to_string(levelPanels.size()) + " levelPanels");
}

void SelectLevelSlide::Start() {
    for (size_t i = 0; i < levelPanels.size(); ++i) {
        if (!levelPanels[i]) continue;
        const int index = int(i);
        panelSubs_.push_back(engine::UIEventListener::Get(levelPanels[i]->gameObject()).onClick().Subscribe(*this, [this, index](engine::GameObject&) {
            if (canSlide) ToTargetLevelPanel(index);
        }));
    }
    downSub_ = engine::GestureInput::fingerDown().Subscribe(*this, [this](const engine::FingerEvent& e) { OnFingerDown(e); });
    upSub_ = engine::GestureInput::fingerUp().Subscribe(*this, [this](const engine::FingerEvent& e) { OnFingerUp(e); });

    if (levelPanels.empty() || !targetObject) return;
    // The stored theme counts from 1, panels from 0. With six panels a theme of 0 becomes 1 (panel
    // 0), and a theme of 9 becomes 6 (panel 5, x = -115 by default).
    const int c = std::clamp(GameData::GetBoxSceneTheme(), 1, int(levelPanels.size()));
    SetTarget(c - 1);
    tempX = levelPanelX[size_t(c - 1)];
    targetObject->transform().SetLocalPosition({tempX, 0, 0});
    // The strip was placed without a tween, so there is no arrival to wait for.
    StartBuildings();
    canSlide = true;
}

engine::Vec3 SelectLevelSlide::FingerWorld(const engine::Vec2& screen) const {
    auto* cam = engine::Camera::main();
    if (!cam) return {screen.x, screen.y, 0};
    // For a camera looking along z this depth puts the point on the plane z = 0: a camera at z =
    // -10 gives 10. Without a camera the screen coordinates are used as they are.
    const float distance = -cam->transform().position().z;
    return cam->ScreenToWorldPoint({screen.x, screen.y, distance});
}

void SelectLevelSlide::OnFingerDown(const engine::FingerEvent& e) {
    if (!canSlide || !targetObject) return;
    // The running centring stops where it is (switched off rather than destroyed, so that a
    // centring started again in this same frame finds the strip's tween ready).
    if (toTargetTween) toTargetTween->SetEnabled(false);
    toTargetTween = {};
    isPressed = true;
    finger_ = e.finger;
    fingerPos = {e.position.x, e.position.y, 0};
    fingerStartPos = FingerWorld(e.position);
    targetStartPos = targetObject->transform().position();
    CancelInvoke("BuildingTweens");
}

void SelectLevelSlide::FixedUpdate() {
    if (!isPressed || !targetObject) return;
    // When the finger has no position, the last known one stays in use.
    if (auto p = engine::GestureInput::FingerPosition(finger_)) fingerPos = {p->x, p->y, 0};
    fingerWorldPos = FingerWorld({fingerPos.x, fingerPos.y});
    direction = fingerWorldPos - fingerStartPos;
    // The target is measured from the start of the drag, not from the last step, so rounding does
    // not add up. The default slideScale of {1, 0} ignores vertical movement.
    const engine::Vec3 desired = targetStartPos + engine::Vec3{direction.x * slideScale.x, direction.y * slideScale.y, 0};
    engine::Transform& t = targetObject->transform();
    // The share of the remaining gap covered in this step. With dragSpeed 10 and a step of 0.02 s
    // it is 0.2: a gap of 5 moves the strip by 1 and leaves 4. The clamp keeps a long step from
    // overshooting.
    const float k = std::clamp(dragSpeed * float(engine::Time::fixedDeltaTime()), 0.0f, 1.0f);
    const engine::Vec3 now = t.position() + (desired - t.position()) * k;
    t.SetPosition(now);
    // The gap still open serves as the measure of swipe speed: the 4 left in the example above
    // exceeds kFastSwipe (3). It is taken before the limits are applied, so they do not change it.
    delayDirection = desired - now;
    if (now.x > rightXLimit) t.SetPosition({rightXLimit, now.y, 0});
    if (now.x < leftXLimit) t.SetPosition({leftXLimit, now.y, 0});
}

void SelectLevelSlide::OnFingerUp(const engine::FingerEvent&) {
    if (!canSlide || !isPressed) return;
    isPressed = false;
    const int index = ChoosePanel();
    if (index < 0) return;
    SetTarget(index);
    Centre(levelPanelX[size_t(index)], 0.5f, engine::TweenMethod::EaseOut);
}

int SelectLevelSlide::ChoosePanel() const {
    if (levelPanels.empty()) return -1;
    const int n = int(levelPanels.size());
    int best = 0;
    // A missing first panel starts at infinity, so any panel that exists beats it.
    float bestDistance = levelPanels[0] ? std::fabs(levelPanels[0]->transform().position().x) : INFINITY;
    for (int i = 0; i < n; ++i) {
        if (!levelPanels[size_t(i)]) continue;
        const float d = std::fabs(levelPanels[size_t(i)]->transform().position().x);
        if (d <= bestDistance) {  // a tie goes to the later panel
            best = i;
            bestDistance = d;
        }
    }
    // Later panels lie at smaller strip x, so a swipe to the left raises the index. If panel 2 is
    // nearest and the gap is -4, panel 3 is chosen; the last panel stays the last.
    if (delayDirection.x < -kFastSwipe) best = std::min(best + 1, n - 1);
    else if (delayDirection.x > kFastSwipe) best = std::max(best - 1, 0);
    return best;
}

void SelectLevelSlide::ToTargetLevelPanel(int levelNum) {
    // Ends the drag first, so that a finger-up arriving after the tap does not choose a panel
    // again.
    isPressed = false;
    if (levelNum < 0 || levelNum >= int(levelPanels.size())) return;
    if (targetLevelPanel == levelPanels[size_t(levelNum)]) return;
    SetTarget(levelNum);
    Centre(levelPanelX[size_t(levelNum)], 0.8f, engine::TweenMethod::EaseInOut);
}

// The index must be valid, as it is not checked here: Start clamps it, ToTargetLevelPanel tests
// its range, and ChoosePanel's -1 is turned away by OnFingerUp.
void SelectLevelSlide::SetTarget(int index) {
    targetLevelPanel = levelPanels[size_t(index)];
    for (size_t i = 0; i < levelPanels.size(); ++i) {
        if (!levelPanels[i]) continue;
        if (auto* c = levelPanels[i]->gameObject().GetComponent<engine::Collider2D>()) c->SetEnabled(int(i) != index);
    }
}

void SelectLevelSlide::Centre(float x, float time, engine::TweenMethod method) {
    if (!targetObject) return;
    const float from = targetObject->transform().localPosition().x;
    // Going from 0 to -23 gives a difference of 23 and the left sound, the way back gives -23 and
    // the right one. Moves of 5 or less are silent.
    if (from - x > 5) App::MgrAudio().MultPlay("slide_whoosh_left", 1, 1);
    else if (from - x < -5) App::MgrAudio().MultPlay("slide_whoosh_right", 1, 1);
    toTargetTween = MyTween::PositionPlay(targetObject.get(), time, x, 0, 0, method, engine::TweenStyle::Once);
    // tempX holds the x last centred on. Springing back to the same panel moves the strip but does
    // not schedule the building tweens; for a new panel they are timed for the end of the move.
    if (x != tempX) {
        Invoke("BuildingTweens", time, [this] { StartBuildings(); });
        tempX = x;
    }
}

void SelectLevelSlide::StartBuildings() {
    if (targetLevelPanel) targetLevelPanel->BuildingTweens();
}

}  // namespace game
