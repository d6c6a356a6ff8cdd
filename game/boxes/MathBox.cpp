/*
 * Gives one box its behaviour: it loads sprites, passes presses on to its pile, moves to grid
 * places, animates its picture and shadow, and picks a sprite for each edge. Awake builds on the
 * sprites that Read has loaded, and grid places come from BoxLevelManage. The four edge lines are
 * shared state: the dotted check wipes them all and marks neighbours of the same pile, then the
 * solid checks fill only edges still empty. The dotted check therefore has to run before the solid
 * ones.
 */
#include "game/boxes/MathBox.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Ease.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIEventListener.h"
#include "game/app/App.h"
#include "game/boxes/BoxLevelManage.h"
#include "game/boxes/MathBoxesPile.h"

namespace game {

ENGINE_REGISTER_COMPONENT(MathBox);

using engine::Vec3;

namespace {
// An empty name gives a null sprite without asking the loader.
engine::SpritePtr LoadSprite(const std::string& name) { return name.empty() ? nullptr : engine::Sprites::Load(name); }
}  // namespace

void MathBox::Read(engine::Fields& f) {
    f.Read("mathNumber", mathNumber);
    f.Ref("m_Box", m_Box);
    f.Ref("m_BoxShadow", m_BoxShadow);
    std::vector<std::string> skins;
    if (f.Read("boxSkin", skins)) {
        // Clearing first lets a second Read replace the list instead of growing it. An empty name
        // still adds a null entry, so that skin n stays at index n - 1.
        _BoxTrait.boxSkin.clear();
        for (auto& s : skins) _BoxTrait.boxSkin.push_back(LoadSprite(s));
    }
    std::string name;
    if (f.Read("boxSolidLine", name)) _BoxTrait.boxSolidLine = LoadSprite(name);
    if (f.Read("dottedLineSprite", name)) dottedLineSprite = LoadSprite(name);
    f.Ref("topLine", topLine);
    f.Ref("bottomLine", bottomLine);
    f.Ref("leftLine", leftLine);
    f.Ref("rightLine", rightLine);
}

void MathBox::Awake() {
    BoxLevelManage* ctrl = BoxLevelManage::instance();
    // Without a controller the box falls back to skin 1, the first entry of boxSkin.
    const int skin = ctrl ? ctrl->boxSkin : 1;
    if (m_Box) {
        if (auto* r = m_Box->GetComponent<engine::SpriteRenderer>()) {
            // A skin of 0 wraps to a huge unsigned index, so the single size test below rejects it
            // as well as numbers past the end. The picture then keeps the sprite it had.
            const size_t i = size_t(skin - 1);
            if (i < _BoxTrait.boxSkin.size() && _BoxTrait.boxSkin[i]) r->SetSprite(_BoxTrait.boxSkin[i]);
        }
        m_Box->transform().SetLocalPosition({0, 0.5f, 0});
    }
    solidLineSprite = _BoxTrait.boxSolidLine;
    // Edges must start empty because SetSolid draws only on an edge without a sprite.
    for (auto* line : {topLine.get(), bottomLine.get(), leftLine.get(), rightLine.get()})
        if (line) line->SetSprite(engine::SpritePtr{});
    if (ctrl) ctrl->allMathBoxList.emplace_back(this);
    // The subscription is held in the member pressSub_, not in a local that would end with Awake.
    pressSub_ = engine::UIEventListener::Get(gameObject()).onPress().Subscribe(
        *this, [this](engine::GameObject&, bool down) { OnPress(down); });
}

void MathBox::OnPress(bool down) {
    // A press on a box without a pile is dropped. The touch id is read here, while the event is
    // being handled, so the pile learns which finger it belongs to.
    if (MathBoxesPile* pile = _mathBoxesPile.get()) pile->FingerPressed(down, engine::UICamera::currentTouchId());
}

Vec3 MathBox::position() const { return transform().position(); }
Vec3 MathBox::spritePosition() const { return m_Box ? m_Box->transform().position() : position(); }

// Stores the world offset from flagBox that SetBoxLocalPosition later adds back. Call it while the
// two boxes still stand in the arrangement to be kept.
void MathBox::RecordBoxPositionOffset(const MathBox& flagBox) { toReferBoxOffset = position() - flagBox.position(); }

// Despite the name this sets the world position. With a recorded offset of (1.5, 0), a flag box
// moved to (3, 1) puts this box at (4.5, 1).
void MathBox::SetBoxLocalPosition(const MathBox& flagBox) { transform().SetPosition(flagBox.position() + toReferBoxOffset); }

Vec3 MathBox::SetBoxWorldPosition(bool isBeyondY) {
    BoxLevelManage* ctrl = BoxLevelManage::instance();
    // The grid is asked for the point 0.5 above the object, which is where Awake places the
    // picture. An object at y = 1.0 asks with y = 1.5.
    Vec3 p = position() + Vec3{0, 0.5f, 0};
    engine::Vec2 g = ctrl ? ctrl->GetBoxNewPosition(p.xy(), isBeyondY) : p.xy();
    Vec3 n{g.x, g.y, 0};
    transform().SetPosition(n);
    return n;
}

// Works out a target like SetBoxWorldPosition but leaves the box where it is. The offset is added
// before the grid lookup, so the result is a grid answer and not a shifted one.
Vec3 MathBox::GetBoxWideWorldPosition(Vec3 offset) const {
    BoxLevelManage* ctrl = BoxLevelManage::instance();
    Vec3 p = position() + Vec3{0, 0.5f, 0} + offset;
    engine::Vec2 g = ctrl ? ctrl->GetBoxNewPosition(p.xy(), true) : p.xy();
    return {g.x, g.y, 0};
}

// Only the world y changes, so boxes of different heights can have their shadows on one common
// line.
void MathBox::SettingBoxShadowPosition(float lowestY) {
    if (!m_BoxShadow) return;
    Vec3 p = m_BoxShadow->transform().position();
    m_BoxShadow->transform().SetPosition({p.x, lowestY, p.z});
}

void MathBox::BoxShadowShow(bool show) {
    if (m_BoxShadow) m_BoxShadow->SetActive(show);
}

void MathBox::BoxAnimation(int order, float boxPosY, Vec3 shadowScale, float duration) {
    // A running tween would go on writing the same height or scale and fight the new one, so both
    // are stopped first.
    if (moveTween.IsActive()) moveTween.Kill();
    if (scaleTween.IsActive()) scaleTween.Kill();
    if (m_Box) {
        engine::Ref<engine::GameObject> box = m_Box;
        // Starting from the present height lets an interrupted lift or drop continue without a
        // jump.
        const float from = box->transform().localPosition().y;
        moveTween = engine::Tweens::Float(from, boxPosY, duration, [box](float y) {
            // The tween can outlive the picture, so the captured reference is tested on every
            // step.
            if (!box) return;
            Vec3 p = box->transform().localPosition();
            box->transform().SetLocalPosition({p.x, y, p.z});
        }, this);
        // OutBack runs a little past the target before it settles, so the height briefly exceeds
        // boxPosY when rising.
        moveTween.SetEase(engine::Ease::OutBack);
        if (auto* r = box->GetComponent<engine::SpriteRenderer>()) r->SetSortingOrder(order);
    }
    if (m_BoxShadow) {
        engine::Ref<engine::GameObject> shadow = m_BoxShadow;
        const Vec3 from = shadow->transform().localScale();
        scaleTween = engine::Tweens::Float(0, 1, duration, [shadow, from, shadowScale](float t) {
            if (shadow) shadow->transform().SetLocalScale(engine::Lerp(from, shadowScale, t));
        }, this);
        scaleTween.SetEase(engine::Ease::OutBack);
    }
    // The sorting orders change at once, not with the tween. Lines sit two above the box picture,
    // so they stay visible on it.
    for (auto* line : {topLine.get(), bottomLine.get(), leftLine.get(), rightLine.get()})
        if (line) line->SetSortingOrder(order + 2);
}

// --- Edge lines ------------------------------------------------------------------------------

engine::SpriteRenderer* MathBox::Line(Edge e) const {
    switch (e) {
        case Edge::Top: return topLine.get();
        case Edge::Bottom: return bottomLine.get();
        case Edge::Left: return leftLine.get();
        case Edge::Right: return rightLine.get();
    }
    return nullptr;
}

int MathBox::EdgeState(Edge e) const {
    engine::SpriteRenderer* l = Line(e);
    // Testing for an empty edge first keeps a null dottedLineSprite or solidLineSprite from
    // matching it below.
    if (!l || !l->sprite()) return 0;
    if (l->sprite() == dottedLineSprite) return 1;
    return l->sprite() == solidLineSprite ? 2 : 0;
}

void MathBox::CheckBoxDottedLineShow() {
    // This removes solid lines too, so the solid checks must be repeated afterwards. A box without
    // a pile ends with four empty edges.
    for (auto* line : {topLine.get(), bottomLine.get(), leftLine.get(), rightLine.get()})
        if (line) line->SetSprite(engine::SpritePtr{});
    MathBoxesPile* pile = _mathBoxesPile.get();
    if (!pile) return;
    const Vec3 me = position();
    for (auto& ref : pile->_mathBox) {
        MathBox* k = ref.get();
        if (!k || k == this) continue;
        const Vec3 o = k->position();
        const float dx = o.x - me.x, dy = o.y - me.y;
        // Cells are 1.5 apart, so 1.55 takes in direct neighbours with a little slack. A box at
        // (1.5, 0) from this one marks the right edge; one at (1.5, 1.5) passes here but is
        // aligned on neither axis and marks nothing.
        if (std::fabs(dx) < 1.55f && std::fabs(dy) < 1.55f) {
            if (std::fabs(dx) < 0.1f) {
                if (auto* l = dy > 0 ? topLine.get() : bottomLine.get()) l->SetSprite(dottedLineSprite);
            }
            if (std::fabs(dy) < 0.1f) {
                if (auto* l = dx > 0 ? rightLine.get() : leftLine.get()) l->SetSprite(dottedLineSprite);
            }
        }
    }
}

namespace {
// Boxes of other piles only: a box of the same pile never draws a solid line.
template <typename Test>
bool AnyOther(const MathBox& self, const std::vector<MathBox*>& others, Test test) {
    // Distances run between the pictures, not the objects, so a lifted box is measured where it is
    // seen.
    const Vec3 me = self.spritePosition();
    const MathBoxesPile* mine = self._mathBoxesPile.get();
    for (MathBox* o : others) {
        if (!o || o == &self) continue;
        // When this box has no pile, nothing is skipped here and every other box in the list is
        // tested.
        if (mine && o->_mathBoxesPile.get() == mine) continue;
        const Vec3 p = o->spritePosition();
        if (test(p.x - me.x, p.y - me.y)) return true;
    }
    return false;
}
}  // namespace

bool MathBox::IsBoxTopSolidLineShow(const std::vector<MathBox*>& others) const {
    // With otherHighOffset 0 a box 1.5 above in the same column counts, while one exactly 2.25
    // above does not. A larger offset stretches the reach upwards only.
    const float reach = otherHighOffset + 2.25f;
    return AnyOther(*this, others, [reach](float dx, float dy) { return std::fabs(dx) < 0.75f && dy > 0 && dy < reach; });
}
bool MathBox::IsBoxBottomSolidLineShow(const std::vector<MathBox*>& others) const {
    // The downward reach grows with thisHighOffset instead, so the top and bottom edges can be
    // tuned separately.
    const float reach = thisHighOffset + 2.25f;
    return AnyOther(*this, others,
                    [reach](float dx, float dy) { return std::fabs(dx) < 0.75f && dy < 0 && std::fabs(dy) < reach; });
}
bool MathBox::IsBoxLeftSolidLineShow(const std::vector<MathBox*>& others) const {
    // Sideways the reach is fixed at 2.25, since neither height offset plays a part. The rows must
    // be less than 0.75 apart, so a box one full row higher is ignored.
    return AnyOther(*this, others, [](float dx, float dy) { return std::fabs(dy) < 0.75f && dx < 0 && std::fabs(dx) < 2.25f; });
}
bool MathBox::IsBoxRightSolidLineShow(const std::vector<MathBox*>& others) const {
    return AnyOther(*this, others, [](float dx, float dy) { return std::fabs(dy) < 0.75f && dx > 0 && std::fabs(dx) < 2.25f; });
}

// A dotted edge is never touched: show needs an empty edge and hide needs a solid one. This is how
// lines inside a pile win over solid ones.
void MathBox::SetSolid(engine::SpriteRenderer* line, bool show) {
    if (!line) return;
    const bool isSolid = line->sprite() && line->sprite() == solidLineSprite;
    const bool isEmpty = !line->sprite();
    if (show && isEmpty) line->SetSprite(solidLineSprite);
    else if (!show && isSolid) line->SetSprite(engine::SpritePtr{});
}

void MathBox::CheckBoxSolidLineShow(const std::vector<MathBox*>& others) {
    if (others.empty()) {
        // Only solid lines go; dotted ones stay, so this is a way to end the solid display without
        // redoing the dotted check.
        for (auto* line : {topLine.get(), bottomLine.get(), leftLine.get(), rightLine.get()}) SetSolid(line, false);
        return;
    }
    SetSolid(topLine.get(), IsBoxTopSolidLineShow(others));
    SetSolid(bottomLine.get(), IsBoxBottomSolidLineShow(others));
    SetSolid(leftLine.get(), IsBoxLeftSolidLineShow(others));
    SetSolid(rightLine.get(), IsBoxRightSolidLineShow(others));
}

// Uses the object's position, so the lift of the picture has no effect. Both limits are inclusive:
// a box at x = 0.75 matches a slot at 0 as well as one at 1.5.
bool MathBox::IsOnCarSolidLineShow(const std::vector<Vec3>& slots, float height) const {
    const Vec3 me = position();
    for (const Vec3& s : slots)
        if (me.y - s.y <= height && std::fabs(me.x - s.x) <= 0.75f) return true;
    return false;
}

void MathBox::CheckOnCarSolidLineShow(const std::vector<Vec3>& slots, float height) {
    // Shares the bottom edge with CheckBoxSolidLineShow. Unless that edge is dotted, whichever of
    // the two runs last decides it, and an empty slot list clears a solid line set by the other.
    SetSolid(bottomLine.get(), !slots.empty() && IsOnCarSolidLineShow(slots, height));
}

}  // namespace game
