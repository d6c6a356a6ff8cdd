/*
 * Turns a finger's slide into a cut of a pile. A touch on empty ground starts the slide; each
 * fixed step then extends the trail and tests the point under the finger. The first box crossed
 * fixes the pile and the slide's axis, and once the pile has no box further ahead, a flood fill
 * from that first box collects the boxes for a new pile. SetNewBoxListNull clears this selection
 * when the finger leaves the boxes or lifts, and after a cut.
 */
#include "game/boxes/SplitMathBoxes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ContentLoader.h"
#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/input/GestureInput.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "game/app/App.h"
#include "game/boxes/BoxLevelManage.h"
#include "game/boxes/MathBox.h"
#include "game/boxes/MathBoxesPile.h"
#include "game/services/MgrAudio.h"

namespace game {

ENGINE_REGISTER_COMPONENT(SplitMathBoxes);

using engine::Vec2;
using engine::Vec3;

namespace {
BoxLevelManage* Ctrl() { return BoxLevelManage::instance(); }

Vec3 ScreenToWorld(Vec2 screen) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return {};
    Vec3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 10});
    return {w.x, w.y, 0};
}
}  // namespace

void SplitMathBoxes::Read(engine::Fields& f) {
    f.Ref("_lineRender", _lineRender);
    f.Read("lineRendererColors", lineRendererColors);
    f.Read("linePosCount", linePosCount);
    f.Read("boxLayers", boxLayers);
}

void SplitMathBoxes::Start() {
    boxMask_ = boxLayers.empty() ? engine::Physics2D::AllLayers : engine::Physics2D::LayerMask(boxLayers);
    if (linePosCount < 1) linePosCount = 10;
    linePointPosition.assign(size_t(linePosCount), Vec3{});
    if (_lineRender) {
        _lineRender->SetSortingOrder(200);
        _lineRender->SetPositionCount(linePosCount);
        _lineRender->SetPositions(linePointPosition);
    }
    if (BoxLevelManage* c = Ctrl()) {
        // Themes count from 1. A theme of 0 wraps to a huge index, fails the bounds check and
        // leaves the line's colours as they are.
        const size_t i = size_t(c->boxLevelTheme - 1);
        if (_lineRender && i < lineRendererColors.size()) _lineRender->SetColors(lineRendererColors[i], lineRendererColors[i]);
        cloneMathBoxesParent = c->cloneMathBoxesParent;
    }
    downSub_ = engine::GestureInput::fingerDown().Subscribe(*this, [this](const engine::FingerEvent& e) { OnFingerDown(e); });
    upSub_ = engine::GestureInput::fingerUp().Subscribe(*this, [this](const engine::FingerEvent& e) { OnFingerUp(e); });
}

MathBox* SplitMathBoxes::BoxAt(Vec2 world, std::uint32_t layerMask) {
    // Only the one collider that OverlapPoint returns is looked at; the mask keeps colliders of
    // other layers from being that one.
    engine::Collider2D* col = engine::Physics2D::OverlapPoint(world, layerMask);
    if (!col || !col->gameObject().CompareTag("MathBox")) return nullptr;
    return col->gameObject().GetComponent<MathBox>();
}

void SplitMathBoxes::OnFingerDown(const engine::FingerEvent& e) {
    if (!SlideAllowed() || isPressDown) return;  // one slide at a time, owned by its finger
    const Vec3 p = ScreenToWorld(e.position);
    if (BoxAt(p.xy())) return;  // that touch presses the box
    slideFinger_ = e.finger;
    // Both pairs start at the touch point, so the first step measures its movement and its
    // direction from there.
    headPos = lastPos = p;
    startRayPos = nextRayPos = p.xy();
    isPressDown = true;
}

bool SplitMathBoxes::SlideAllowed() const {
    BoxLevelManage* c = Ctrl();
    return c && c->boxCanPress;
}

void SplitMathBoxes::OnFingerUp(const engine::FingerEvent& e) {
    if (isPressDown && e.finger != slideFinger_) return;  // another finger: the slide goes on
    isPressDown = false;
    slideFinger_ = -1;
    DrawLineStop();
    SetNewBoxListNull();
}

void SplitMathBoxes::FixedUpdate() {
    if (!isPressDown) return;
    // The trail comes before the test: a cut in RayMathBox ends the slide, resets slideFinger_ to
    // -1 and clears the trail, and DrawLine must not run after that.
    DrawLine();
    RayMathBox();
}

void SplitMathBoxes::DrawLine() {
    BoxLevelManage* c = Ctrl();
    if (!c) return;
    headPos = c->FingerWorldPosition(slideFinger_);
    if ((headPos - lastPos).Length() > 0.01f) {
        SavePointPosition(headPos);
        lastPos = headPos;
        posCount += 1;
        if (_lineRender) _lineRender->SetPositions(linePointPosition);
    } else if (engine::Time::frameCount() % 10 == 0) {
        DrawLineStop();
    }
}

void SplitMathBoxes::SavePointPosition(Vec3 p) {
    if (linePointPosition.empty()) return;
    if (posCount < linePosCount) {
        // Until the trail is full, the new point also fills the unused entries after it, so that
        // they lie under the finger and not at the origin. With 10 points and posCount 3, entries
        // 3 to 9 get p. Once full, the oldest point drops out at the front.
        for (size_t i = size_t(std::max(posCount, 0)); i < linePointPosition.size(); ++i) linePointPosition[i] = p;
    } else {
        std::rotate(linePointPosition.begin(), linePointPosition.begin() + 1, linePointPosition.end());
        linePointPosition.back() = p;
    }
}

void SplitMathBoxes::DrawLineStop() {
    posCount = 0;
    std::fill(linePointPosition.begin(), linePointPosition.end(), Vec3{});
    if (_lineRender) _lineRender->SetPositions(linePointPosition);
}

// Forgets the pile and the boxes picked, but not the slide: a finger still down can go on to cut
// the next pile it crosses.
void SplitMathBoxes::SetNewBoxListNull() {
    _mathBoxesPile.Reset();
    _firstMathBox.Reset();
    _slideState = SlideState::None;
    _slideWay = SlideWay::None;
    newBoxList.clear();
    reverseBoxList.clear();
}

void SplitMathBoxes::RayMathBox() {
    BoxLevelManage* c = Ctrl();
    if (!c) return;
    // startRayPos is the finger's point now and nextRayPos the point of the step before, so their
    // difference below is the direction of the slide.
    startRayPos = c->FingerWorldPosition(slideFinger_).xy();
    MathBox* hit = BoxAt(startRayPos);
    // A pile that a finger holds is not there to be cut: the knife passes over it.
    if (hit && hit->_mathBoxesPile && (hit->_mathBoxesPile->Held() || hit->_mathBoxesPile->isPressed)) hit = nullptr;
    if (hit) {
        if (!_firstMathBox) {
            _firstMathBox = hit;
            _mathBoxesPile = hit->_mathBoxesPile;
            const Vec2 d = startRayPos - nextRayPos;
            // The larger component decides the axis, and a tie counts as horizontal. A step of
            // (0.3, -0.1) gives Horizontal with checkOffset (1.5, 0, 0), the distance to the next
            // box on the right.
            if (std::fabs(d.x) >= std::fabs(d.y)) {
                _slideState = SlideState::Horizontal;
                checkOffset = {d.x < 0 ? -1.5f : 1.5f, 0, 0};
            } else {
                _slideState = SlideState::Vertical;
                checkOffset = {0, d.y < 0 ? -1.5f : 1.5f, 0};
            }
        }
        CheckAddNewBox(*hit);
    } else {
        SetNewBoxListNull();
    }
    nextRayPos = startRayPos;
}

void SplitMathBoxes::CheckAddNewBox(MathBox& hitBox) {
    MathBoxesPile* pile = _mathBoxesPile.get();
    MathBox* first = _firstMathBox.get();
    BoxLevelManage* c = Ctrl();
    if (!pile || !first || !c || pile->isPressed || pile->Held()) return;
    const Vec3 b = first->position();
    // The cut waits until the pile has no box one step beyond the finger's. With boxes at x 0, 1.5
    // and 3 and a slide to the right, the box at 1.5 still finds 3 ahead; the box at 3 finds 4.5
    // free and the cut goes on.
    const Vec3 ahead = hitBox.position() + checkOffset;
    for (const Vec2& p : pile->mathBoxWorldPos)
        if (engine::SamePlace(Vec3{p.x, p.y, 0}, ahead)) return;  // not yet at the far side
    const Vec3 f = c->FingerWorldPosition(slideFinger_);
    float limit = 0;
    // The finger's side of the first box's centre picks the edge to cut along, half a box (0.75)
    // away. With that box at x 3 and the finger at x 3.4, the way is VerticalRight and the limit
    // 3.75.
    if (_slideState == SlideState::Vertical) {
        _slideWay = b.x < f.x ? SlideWay::VerticalRight : SlideWay::VerticalLeft;
        limit = b.x < f.x ? b.x + 0.75f : b.x - 0.75f;
    } else {
        _slideWay = b.y < f.y ? SlideWay::HorizontalUp : SlideWay::HorizontalDown;
        limit = b.y < f.y ? b.y + 0.75f : b.y - 0.75f;
    }
    AddNewBoxes(b.x, b.y, _slideWay, limit);
    // A list as long as the pile means that nothing lies beyond the edge, so there is nothing to
    // split.
    if (newBoxList.size() < pile->_mathBox.size()) CloneNewMathBoxesParent();
}

// Tells whether a place is on the first box's side of the cut. The limit lies midway between two
// rows or columns: for HorizontalUp with limit 0.75, a box at y 0 is on the first side and one at
// 1.5 is not.
bool SplitMathBoxes::FirstSide(SlideWay way, float x, float y, float limit) {
    switch (way) {
        case SlideWay::HorizontalUp: return y <= limit;
        case SlideWay::HorizontalDown: return y >= limit;
        case SlideWay::VerticalRight: return x <= limit;
        case SlideWay::VerticalLeft: return x >= limit;
        case SlideWay::None: break;
    }
    return true;
}

MathBox* SplitMathBoxes::PileBoxAt(float x, float y) const {
    MathBoxesPile* pile = _mathBoxesPile.get();
    if (!pile) return nullptr;
    const Vec3 at{x, y, 0};
    for (auto& b : pile->_mathBox)
        if (b && engine::SamePlace(b->position(), at)) return b.get();
    return nullptr;
}

bool SplitMathBoxes::Contains(const std::vector<engine::Ref<MathBox>>& list, const MathBox* b) {
    for (auto& r : list)
        if (r.get() == b) return true;
    return false;
}

// Flood fill over edge neighbours that gathers the new pile in newBoxList. The first box met
// beyond the limit sends its whole connected far piece to reverseBoxList, which stays with the old
// pile. Any other far piece reached later joins the new pile, so only one piece is parted from the
// first box. In a U with a bottom row at x 0, 1.5, 3 and arms above 0 and 3, cutting upwards from
// the left corner parts just the left arm.
void SplitMathBoxes::AddNewBoxes(float x, float y, SlideWay way, float limit) {
    MathBox* box = PileBoxAt(x, y);
    if (!box) return;
    if (!FirstSide(way, x, y, limit)) {
        if (reverseBoxList.empty()) {
            AddOtherBoxes(x, y, way, limit);
            return;
        }
        if (Contains(reverseBoxList, box)) return;
    }
    // Boxes already taken end the recursion; without this, two neighbours would call each other
    // forever.
    if (Contains(newBoxList, box)) return;
    newBoxList.emplace_back(box);
    // The neighbours across the cut are tried first. The order matters, because the first far box
    // found decides which piece reverseBoxList takes.
    if (_slideState == SlideState::Horizontal) {
        AddNewBoxes(x, y + 1.5f, way, limit);
        AddNewBoxes(x, y - 1.5f, way, limit);
        AddNewBoxes(x + 1.5f, y, way, limit);
        AddNewBoxes(x - 1.5f, y, way, limit);
    } else {
        AddNewBoxes(x + 1.5f, y, way, limit);
        AddNewBoxes(x - 1.5f, y, way, limit);
        AddNewBoxes(x, y + 1.5f, way, limit);
        AddNewBoxes(x, y - 1.5f, way, limit);
    }
}

// Collects the far piece only: the fill stops at the limit, at gaps and at boxes it already has.
void SplitMathBoxes::AddOtherBoxes(float x, float y, SlideWay way, float limit) {
    MathBox* box = PileBoxAt(x, y);
    if (!box || FirstSide(way, x, y, limit) || Contains(reverseBoxList, box)) return;
    reverseBoxList.emplace_back(box);
    AddOtherBoxes(x, y + 1.5f, way, limit);
    AddOtherBoxes(x, y - 1.5f, way, limit);
    AddOtherBoxes(x + 1.5f, y, way, limit);
    AddOtherBoxes(x - 1.5f, y, way, limit);
}

void SplitMathBoxes::CloneNewMathBoxesParent() {
    BoxLevelManage* c = Ctrl();
    MathBoxesPile* old = _mathBoxesPile.get();
    if (!c || !old) return;
    App::MgrAudio().Play("number_cut", false, 1, 1);
    // One slide makes at most one cut: the finger has to go down again for the next.
    isPressDown = false;
    slideFinger_ = -1;
    DrawLineStop();
    engine::GameObject* go = engine::ContentLoader::Instantiate(cloneMathBoxesParent);
    MathBoxesPile* fresh = go ? go->GetComponent<MathBoxesPile>() : nullptr;
    // Without a new pile the boxes have not been moved yet, so the old pile stays whole.
    if (!fresh) {
        SetNewBoxListNull();
        return;
    }
    c->AllMathBoxesPileList.emplace_back(fresh);
    // The boxes change parent before either pile is set up again, and the line check comes last,
    // when both piles have their boxes.
    for (auto& b : newBoxList)
        if (b) b->gameObject().SetParent(go, true);
    old->AgainSettingSonMathBox();
    fresh->InitiateWork();
    c->CheckAllMathBoxSolidLineShow();
    SetNewBoxListNull();
}

}  // namespace game
