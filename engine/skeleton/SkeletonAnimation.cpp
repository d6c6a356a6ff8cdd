/*
 * Plays the animations of one skeleton on its object and draws the result. SetSkeleton builds a
 * pose and an animation state over the loaded data; each Update then advances the state, applies
 * it to the pose and raises the notices collected on the way. Drawing and bounds both come from
 * quads built from that pose, with the bounds cached until PoseChanged. Slots with a sorting
 * offset go through SkeletonPartRenderer helpers, which hold no pose of their own and call back
 * into PartBounds and DrawPart. Code that moves the pose must call PoseChanged, or the cached
 * bounds go stale.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Texture.h"
#include "engine/skeleton/SkeletonCache.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SkeletonAnimation);

using namespace skeleton;

// Shared ownership lets Dispatch hold the events while a listener destroys this component.
SkeletonAnimation::SkeletonAnimation() : signals_(std::make_shared<Signals>()) {}
SkeletonAnimation::~SkeletonAnimation() = default;

// Only stores the names; loading waits for Awake or for the first call that needs the skeleton.
void SkeletonAnimation::Read(Fields& f) {
    ReadRendererFields(f);
    f.Read("skeleton", skeletonName_);
    f.Read("skin", skinName_);
    f.Read("animation", startAnimation_);
    f.Read("loop", startLoop_);
    if (f.Read("timeScale", timeScale_) && timeScale_ < 0) f.Fail("timeScale", "cannot be negative");
    f.Read("color", color_);
}

void SkeletonAnimation::Awake() {
    // Code may already have played something on this skeleton while its object was inactive
    // (EnsureLoaded); what it asked for wins over the content's start animation.
    if (loadTried_) return;
    if (!EnsureLoaded()) return;
    if (!startAnimation_.empty()) SetAnimation(startAnimation_, startLoop_);
}

// Loads on first need, so code can play an animation before Awake. After a failed try it keeps
// returning false; only a direct SetSkeleton tries again.
bool SkeletonAnimation::EnsureLoaded() {
    if (data_) return true;
    if (loadTried_ || skeletonName_.empty()) return false;
    loadTried_ = true;  // a broken file is reported once, not on every call
    if (!SetSkeleton(skeletonName_)) return false;
    // data_ is set by now, so SetSkin doesn't come back here. Its result is ignored: with an
    // unknown skin the skeleton still loads and keeps the default one.
    if (!skinName_.empty()) SetSkin(skinName_);
    return true;
}

bool SkeletonAnimation::SetSkeleton(const std::string& name) {
    loadTried_ = true;
    auto data = SkeletonCache::Load(name);
    skeletonName_ = name;
    // Waiting notices hold event indices into the old data, and sprites_ is keyed by addresses of
    // its attachments; neither may be carried over to the new data.
    notices_.clear();
    sprites_.clear();
    PoseChanged();
    if (!data) {
        data_.reset();
        pose_.reset();
        state_.reset();
        // With data_ empty this only removes the old helpers.
        RebuildParts();
        return false;
    }
    data_ = std::move(data);
    pose_ = std::make_unique<Pose>(data_);
    state_ = std::make_unique<AnimationState>(data_);
    RebuildParts();
    // The default skin is loaded whichever skin is chosen later, because attachments a skin lacks
    // are taken from it.
    LoadSkinPictures(0);
    return true;
}

// The pictures of a skin are read when the skeleton (or the skin) is set, that is while the scene
// or template is built, not on the first frame that draws them. A missing one is left to SpriteOf,
// which reports it if it is ever shown.
void SkeletonAnimation::LoadSkinPictures(int skin) {
    if (!data_ || skin < 0 || size_t(skin) >= data_->skins.size()) return;
    for (const auto& slot : data_->skins[size_t(skin)].attachments)
        for (const Attachment& a : slot) {
            if (a.sprite.empty() || sprites_.count(&a)) continue;
            if (SpritePtr s = Sprites::TryLoad(a.sprite)) sprites_.emplace(&a, std::move(s));
        }
}

// Makes one helper for each distinct offset other than 0: slots with offsets 0, 2, 2 and 5 give
// two helpers, for 2 and 5. The old helpers are destroyed immediately, before new ones are added
// to the same object.
void SkeletonAnimation::RebuildParts() {
    for (auto& p : parts_)
        if (p) GameObject::DestroyImmediate(p.get());
    parts_.clear();
    if (!data_) return;
    std::vector<int> offsets;
    for (const auto& slot : data_->slots)
        if (slot.sortingOffset != 0 && std::find(offsets.begin(), offsets.end(), slot.sortingOffset) == offsets.end())
            offsets.push_back(slot.sortingOffset);
    for (int o : offsets) {
        auto* part = gameObject().AddComponent<SkeletonPartRenderer>();
        part->owner_ = this;
        part->offset_ = o;
        parts_.push_back(part);
    }
    SyncParts();
}

// Copies this renderer's sorting layer, order and layer to the helpers: at order 10, the helper
// for offset 2 gets order 12. A helper that no longer exists is skipped.
void SkeletonAnimation::SyncParts() {
    for (auto& p : parts_) {
        if (!p) continue;
        p->SetSortingLayer(sortingLayerName());
        p->SetSortingOrder(sortingOrder() + p->offset_);
        p->SetLayer(layer());
    }
}

// Repeated every frame, so sorting changes made during Update reach the helpers without the
// setters knowing about them.
void SkeletonAnimation::LateUpdate() { SyncParts(); }

void SkeletonAnimation::OnDestroy() {
    for (auto& p : parts_)
        if (p) GameObject::Destroy(p.get());
    parts_.clear();
}

// Doesn't load anything: it is false until the skeleton has been loaded.
bool SkeletonAnimation::HasAnimation(const std::string& name) const { return data_ && data_->FindAnimation(name); }

bool SkeletonAnimation::SetSkin(const std::string& name) {
    if (!data_) {
        skinName_ = name;  // used when the skeleton loads
        // EnsureLoaded applies the stored skin and logs an unknown one; the lookup here only
        // supplies the return value.
        return EnsureLoaded() && data_->FindSkin(name) >= 0;
    }
    const int skin = data_->FindSkin(name);
    if (skin < 0) {
        Log::Warning("Skeleton \"" + data_->name + "\" on " + gameObject().Path() + " has no skin \"" + name + "\"");
        return false;
    }
    skinName_ = name;
    LoadSkinPictures(skin);
    pose_->SetSkin(skin);
    // Applies the state again without advancing time, so the skin changes at the current moment of
    // the animation.
    state_->Apply(*pose_);
    PoseChanged();
    return true;
}

// Shared by SetAnimation and QueueAnimation; verb only fills the warning. A null result means the
// warning is already logged and the track is untouched.
const Animation* SkeletonAnimation::Lookup(const std::string& name, const char* verb) {
    EnsureLoaded();
    if (!data_) {
        Log::Warning("Cannot " + std::string(verb) + " animation \"" + name + "\" on " + gameObject().Path() + ": skeleton \"" +
                     skeletonName_ + "\" is not loaded");
        return nullptr;
    }
    const Animation* a = data_->FindAnimation(name);
    if (!a) {
        std::string playing = state_->current() ? "; \"" + state_->current()->animation->name + "\" goes on" : "";
        Log::Warning("Skeleton \"" + data_->name + "\" on " + gameObject().Path() + " has no animation \"" + name + "\"" + playing);
    }
    return a;
}

AnimationEntry SkeletonAnimation::SetAnimation(const std::string& name, bool loop) {
    const Animation* a = Lookup(name, "set");
    if (!a) return {};
    auto e = state_->Set(a, loop, *pose_);
    // Applied here and not left to the next Update, so pose() and BoneWorldPosition answer for the
    // new animation as soon as this returns.
    state_->Apply(*pose_);
    PoseChanged();
    return AnimationEntry(std::move(e));
}

AnimationEntry SkeletonAnimation::QueueAnimation(const std::string& name, bool loop, float delay) {
    const Animation* a = Lookup(name, "queue");
    if (!a) return {};
    // Read before queuing, because an entry queued on an empty track becomes the current one.
    // Behind a playing animation nothing visible changes yet, so the pose is left alone.
    const bool wasEmpty = !state_->current();
    auto e = state_->Queue(a, loop, delay);
    if (wasEmpty) {
        state_->Apply(*pose_);
        PoseChanged();
    }
    return AnimationEntry(std::move(e));
}

// Does nothing without a skeleton. Applying the emptied state is what brings the setup pose back.
void SkeletonAnimation::ClearTrack() {
    if (!state_) return;
    state_->Clear();
    state_->Apply(*pose_);
    PoseChanged();
}

AnimationEntry SkeletonAnimation::current() const {
    return state_ ? AnimationEntry(state_->current()) : AnimationEntry();
}

double SkeletonAnimation::IdleSeconds() const {
    if (!state_) return kIdleForever;
    const auto& now = state_->current();
    // A one-shot that has ended, its cross-fade over and nothing queued behind it, holds its
    // last pose.
    const bool holding = !now || (now->completed && !now->loop && now->mixTime >= double(now->mixDuration));
    if (holding && state_->queue().empty()) return kIdleForever;
    // At a time scale of 0 Update would return without a step, so no frames are asked for.
    return Time::timeScale() * double(timeScale_) > 0 ? 0 : kIdleForever;
}

void SkeletonAnimation::Update() {
    if (!state_) return;
    const double dt = Time::deltaTime() * double(timeScale_);
    if (dt <= 0) return;
    // The pose is brought up to date before Dispatch, so listeners that ask for bone positions get
    // this frame's values.
    state_->Update(dt, notices_);
    state_->Apply(*pose_);
    PoseChanged();
    if (!notices_.empty()) Dispatch();
}

void SkeletonAnimation::Dispatch() {
    // Listeners may set animations (which adds no notices: those come from updates only),
    // switch skeletons or destroy this object; keep what is needed alive and stop if it goes.
    std::vector<Notice> notices;
    // The swap leaves notices_ empty, so a listener calling SetSkeleton, which clears it, can't
    // disturb the list being walked.
    notices.swap(notices_);
    auto signals = signals_;
    auto data = data_;
    Alive alive(this);
    for (const Notice& n : notices) {
        if (n.kind == Notice::Kind::Event) {
            // Event indices belong to the data held in the local copy; data_ may already be
            // another skeleton after an earlier listener.
            signals->event.Raise(data->events[size_t(n.event)].name, *n.argument);
        } else {
            signals->complete.Raise(n.entry->animation->name);
        }
        if (!alive()) return;
    }
}

// Leaves out untouched when it returns false. The bone lies at z = 0 of the object before the
// transform is applied.
bool SkeletonAnimation::BoneWorldPosition(const std::string& bone, Vec3& out) const {
    if (!data_) return false;
    const int b = data_->FindBone(bone);
    if (b < 0) return false;
    const BoneWorld& w = pose_->world[size_t(b)];
    out = transform().TransformPoint(Vec3(w.x, w.y, 0));
    return true;
}

// Appends to out without clearing it, and adds nothing when no skeleton is loaded.
void SkeletonAnimation::CollectQuads(std::vector<Quad>& out) const {
    if (pose_) pose_->BuildQuads(out, color_);
}

// ---- drawing -----------------------------------------------------------------------------------

bool SkeletonAnimation::PartBounds(int offset, Rect& out) const {
    if (!pose_) return false;
    // One pass fills the bounds of every offset, so this renderer and all its helpers share a
    // single BuildQuads per pose.
    if (!boundsValid_) {
        bounds_.clear();
        boundsQuads_.clear();  // kept from frame to frame: no allocation once it has grown
        pose_->BuildQuads(boundsQuads_, color_);
        for (const Quad& q : boundsQuads_) {
            const int o = data_->slots[size_t(q.slot)].sortingOffset;
            auto it = std::find_if(bounds_.begin(), bounds_.end(), [o](const auto& b) { return b.first == o; });
            if (it == bounds_.end()) {
                bounds_.push_back({o, Rect::Empty()});
                it = bounds_.end() - 1;
            }
            for (const Vec2& c : q.corners) it->second.Encapsulate(c);
        }
        boundsValid_ = true;
    }
    auto it = std::find_if(bounds_.begin(), bounds_.end(), [offset](const auto& b) { return b.first == offset; });
    // No entry means that no slot with this offset is visible now.
    if (it == bounds_.end() || it->second.empty()) return false;
    const Mat4& m = transform().LocalToWorld();
    const Rect& r = it->second;
    out = Rect::Empty();
    // The cache is in skeleton space and the transform is applied on each call, so moving the
    // object needs no PoseChanged. All four corners are needed because a rotation changes which
    // ones are outermost: a 2 by 2 box turned by 45 degrees becomes about 2.83 wide.
    for (Vec2 c : {Vec2{r.xMin, r.yMin}, Vec2{r.xMax, r.yMin}, Vec2{r.xMax, r.yMax}, Vec2{r.xMin, r.yMax}})
        out.Encapsulate(m.MultiplyPoint(Vec3(c)).xy());
    return true;
}

bool SkeletonAnimation::WorldBounds(Rect& out) const {
    // The whole skeleton counts for visibility, whichever renderer draws each part.
    if (!PartBounds(0, out)) out = Rect::Empty();
    for (auto& p : parts_) {
        Rect r;
        if (p && PartBounds(p->offset_, r)) out.Encapsulate(r);
    }
    return !out.empty();
}

const Sprite* SkeletonAnimation::SpriteOf(const Attachment* a) {
    auto it = sprites_.find(a);
    if (it == sprites_.end()) {
        SpritePtr s = Sprites::TryLoad(a->sprite);
        if (!s)
            Log::Error("Skeleton \"" + data_->name + "\" on " + gameObject().Path() + ": attachment \"" + a->name +
                       "\" has no picture Textures/" + a->sprite + ".png");
        // A failed load is stored as null, so a missing picture is tried and logged once here, not
        // on every frame, until SetSkeleton clears the map.
        it = sprites_.emplace(a, std::move(s)).first;
    }
    return it->second.get();
}

// Builds the quads of the whole skeleton and keeps those of one offset, so slots sharing an offset
// stay in the pose's draw order.
void SkeletonAnimation::DrawPart(int offset, DrawContext& ctx) {
    if (!pose_) return;
    quads_.clear();
    pose_->BuildQuads(quads_, color_);
    const Mat4& m = transform().LocalToWorld();
    for (const Quad& q : quads_) {
        if (data_->slots[size_t(q.slot)].sortingOffset != offset) continue;
        const Sprite* sprite = SpriteOf(q.attachment);
        if (!sprite || !sprite->texture) continue;
        const Texture& tex = *sprite->texture;
        // Guards the divisions below against a texture without size.
        if (tex.width() <= 0 || tex.height() <= 0) continue;
        const Vec3 corners[4] = {m.MultiplyPoint(Vec3(q.corners[0])), m.MultiplyPoint(Vec3(q.corners[1])),
                                 m.MultiplyPoint(Vec3(q.corners[2])), m.MultiplyPoint(Vec3(q.corners[3]))};
        const float tw = float(tex.width()), th = float(tex.height());
        // Turns the sprite's pixel rectangle into fractions of its texture: x = 64 and w = 32 in a
        // texture 256 wide give 0.25 to 0.375.
        ctx.DrawQuad(&tex, corners, float(sprite->x) / tw, float(sprite->y) / th, float(sprite->x + sprite->w) / tw,
                     float(sprite->y + sprite->h) / th, q.color);
    }
}

// RebuildParts makes no helper for offset 0, so these slots are drawn here and nowhere else.
void SkeletonAnimation::Draw(DrawContext& ctx) { DrawPart(0, ctx); }

// A part is shown while its skeleton is: disabling the skeleton hides every part of it.
bool SkeletonPartRenderer::WorldBounds(Rect& out) const {
    // The owner is tested first because a helper exists for a moment before RebuildParts sets it.
    return owner_ && owner_->isActiveAndEnabled() && owner_->PartBounds(offset_, out);
}

// Repeats the owner test from WorldBounds, so drawing doesn't depend on bounds having been asked
// for first.
void SkeletonPartRenderer::Draw(DrawContext& ctx) {
    if (owner_ && owner_->isActiveAndEnabled()) owner_->DrawPart(offset_, ctx);
}

}  // namespace engine
