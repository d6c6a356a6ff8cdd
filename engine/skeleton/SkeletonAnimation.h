#pragma once
// A skeleton on a scene object: plays the animations of one skeleton file on track 0 and
// draws its parts at the object's transform.
//
//   auto* anim = go->GetComponent<engine::SkeletonAnimation>();
//   auto entry = anim->SetAnimation("10_shouyedonghua", false);  // replaces at once
//   anim->QueueAnimation("11_idle", true);                       // after it ends
//   Invoke("next", entry.animationEnd(), ...);                   // its duration
//
// Content fields: "skeleton" (file under Animations/, e.g. "machine_16"), "skin" (optional),
// "animation" and "loop" (what plays from the start; loop defaults to true), "timeScale"
// (default 1), "color" (tint of the whole skeleton), and the renderer fields "sortingLayer",
// "sortingOrder", "layer", "enabled".
//
// Time: the skeleton follows game time (engine::Time::deltaTime(), so the game's time scale
// applies) multiplied by its own timeScale; at 0 it stands still.
//
// Content faults never stop the game: an animation name the skeleton lacks logs one warning
// naming the skeleton and the animation and leaves the current animation playing; a broken or
// missing skeleton file logs an error naming the file and the field, and the object shows nothing.
//
// Notifications are raised after the frame's animation step, in the order they happened; a
// listener may set or queue animations, or destroy the object.
//
// Drawing: the parts are drawn in slot order at this renderer's sorting layer and order. Slots
// with a "sortingOffset" in the skeleton file are drawn by helper renderers on the same object,
// that many orders higher (kept in step with this one), so another object can sit between the
// parts: a driver at order + 1 sits in front of the seat and behind the cannon.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/skeleton/AnimationState.h"

namespace engine {

class SkeletonPartRenderer;

class SkeletonAnimation : public Renderer {
    ENGINE_COMPONENT(SkeletonAnimation)
public:
    SkeletonAnimation();
    ~SkeletonAnimation() override;

    void Read(Fields& f) override;
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    // Busy while an animation plays on running game time.
    double IdleSeconds() const override;
    void OnDestroy() override;

    bool WorldBounds(Rect& out) const override;
    void Draw(DrawContext& ctx) override;
    // Bounds and drawing of the slots with one sorting offset (0: this renderer's own).
    bool PartBounds(int sortingOffset, Rect& out) const;
    void DrawPart(int sortingOffset, DrawContext& ctx);

    // Shows another skeleton file; the track starts empty (setup pose). False (logged) when
    // it cannot be loaded; the object then shows nothing.
    bool SetSkeleton(const std::string& name);
    const std::string& skeletonName() const { return skeletonName_; }
    // Null until a skeleton is loaded.
    const skeleton::SkeletonData* data() const { return data_.get(); }
    bool HasAnimation(const std::string& name) const;
    // A skin of the file by name ("default" is always there); false (logged) when unknown.
    bool SetSkin(const std::string& name);

    // Track 0. An empty entry (and one warning) when the skeleton has no such animation; the
    // current animation then goes on.
    skeleton::AnimationEntry SetAnimation(const std::string& name, bool loop);
    // Plays after the last animation in line ends (a loop: at the end of its pass), `delay`
    // seconds later. With nothing playing it starts now.
    skeleton::AnimationEntry QueueAnimation(const std::string& name, bool loop, float delay = 0);
    // Stops everything and shows the setup pose.
    void ClearTrack();
    skeleton::AnimationEntry current() const;

    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }

    // Tint of the whole skeleton, multiplied with every part's own colour.
    const Color& color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }

    // (event name, its text argument), e.g. ("attack_1", "") or ("sound", "wheel_squeak").
    Event<const std::string&, const std::string&>& animationEvent() { return signals_->event; }
    // (animation name) each time an animation ends or a looping one completes a pass.
    Event<const std::string&>& animationComplete() { return signals_->complete; }

    // The pose as last computed (null without a skeleton).
    const skeleton::Pose* pose() const { return pose_.get(); }
    // A bone's origin in world space; false when there is no such bone.
    bool BoneWorldPosition(const std::string& bone, Vec3& out) const;
    // The visible parts in skeleton space with their final colours (tint included).
    void CollectQuads(std::vector<skeleton::Quad>& out) const;

private:
    struct Signals {
        Event<const std::string&, const std::string&> event;
        Event<const std::string&> complete;
    };
    const skeleton::Animation* Lookup(const std::string& name, const char* verb);
    bool EnsureLoaded();
    void Dispatch();
    void PoseChanged() { boundsValid_ = false; }
    void RebuildParts();
    void SyncParts();
    const Sprite* SpriteOf(const skeleton::Attachment* a);
    void LoadSkinPictures(int skin);

    std::string skeletonName_, skinName_, startAnimation_;
    bool startLoop_ = true;
    bool loadTried_ = false;
    float timeScale_ = 1;
    Color color_ = Color::White();
    skeleton::SkeletonDataPtr data_;
    std::unique_ptr<skeleton::Pose> pose_;
    std::unique_ptr<skeleton::AnimationState> state_;
    std::vector<skeleton::Notice> notices_;
    std::shared_ptr<Signals> signals_;
    std::vector<Ref<SkeletonPartRenderer>> parts_;
    std::unordered_map<const skeleton::Attachment*, SpritePtr> sprites_;  // null: missing (logged once)
    // Skeleton-space bounds per sorting offset, recomputed after the pose changes.
    mutable std::vector<std::pair<int, Rect>> bounds_;
    mutable bool boundsValid_ = false;
    mutable std::vector<skeleton::Quad> boundsQuads_;
    std::vector<skeleton::Quad> quads_;
};

// Draws the slots of one sorting offset of a skeleton animation on the same object; made by
// the skeleton animation itself, never by content.
class SkeletonPartRenderer : public Renderer {
    ENGINE_COMPONENT(SkeletonPartRenderer)
public:
    bool WorldBounds(Rect& out) const override;
    void Draw(DrawContext& ctx) override;

private:
    friend class SkeletonAnimation;
    Ref<SkeletonAnimation> owner_;
    int offset_ = 0;
};

}  // namespace engine
