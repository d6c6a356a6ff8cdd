#include "engine/skeleton/SkeletonAnimation.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/skeleton/SkeletonCache.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SkeletonAnimation);

using namespace skeleton;

SkeletonAnimation::SkeletonAnimation() : signals_(std::make_shared<Signals>()) {}
SkeletonAnimation::~SkeletonAnimation() = default;

void SkeletonAnimation::Read(Fields& f) {
    f.Read("skeleton", skeletonName_);
    f.Read("skin", skinName_);
    f.Read("animation", startAnimation_);
    f.Read("loop", startLoop_);
    if (f.Read("timeScale", timeScale_) && timeScale_ < 0) f.Fail("timeScale", "cannot be negative");
    f.Read("color", color_);
}

void SkeletonAnimation::Awake() {
    if (data_ || skeletonName_.empty()) return;
    if (!SetSkeleton(skeletonName_)) return;
    if (!skinName_.empty()) SetSkin(skinName_);
    if (!startAnimation_.empty()) SetAnimation(startAnimation_, startLoop_);
}

bool SkeletonAnimation::SetSkeleton(const std::string& name) {
    auto data = SkeletonCache::Load(name);
    skeletonName_ = name;
    notices_.clear();
    if (!data) {
        data_.reset();
        pose_.reset();
        state_.reset();
        return false;
    }
    data_ = std::move(data);
    pose_ = std::make_unique<Pose>(data_);
    state_ = std::make_unique<AnimationState>(data_);
    return true;
}

bool SkeletonAnimation::HasAnimation(const std::string& name) const { return data_ && data_->FindAnimation(name); }

bool SkeletonAnimation::SetSkin(const std::string& name) {
    if (!data_) return false;
    const int skin = data_->FindSkin(name);
    if (skin < 0) {
        Log::Warning("Skeleton \"" + data_->name + "\" on " + gameObject().Path() + " has no skin \"" + name + "\"");
        return false;
    }
    skinName_ = name;
    pose_->SetSkin(skin);
    state_->Apply(*pose_);
    return true;
}

const Animation* SkeletonAnimation::Lookup(const std::string& name, const char* verb) const {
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
    state_->Apply(*pose_);
    return AnimationEntry(std::move(e));
}

AnimationEntry SkeletonAnimation::QueueAnimation(const std::string& name, bool loop, float delay) {
    const Animation* a = Lookup(name, "queue");
    if (!a) return {};
    const bool wasEmpty = !state_->current();
    auto e = state_->Queue(a, loop, delay);
    if (wasEmpty) state_->Apply(*pose_);
    return AnimationEntry(std::move(e));
}

void SkeletonAnimation::ClearTrack() {
    if (!state_) return;
    state_->Clear();
    state_->Apply(*pose_);
}

AnimationEntry SkeletonAnimation::current() const {
    return state_ ? AnimationEntry(state_->current()) : AnimationEntry();
}

void SkeletonAnimation::Update() {
    if (!state_) return;
    const double dt = Time::deltaTime() * double(timeScale_);
    if (dt <= 0) return;
    state_->Update(dt, notices_);
    state_->Apply(*pose_);
    if (!notices_.empty()) Dispatch();
}

void SkeletonAnimation::Dispatch() {
    // Listeners may set animations (which adds no notices: those come from updates only),
    // switch skeletons or destroy this object; keep what is needed alive and stop if it goes.
    std::vector<Notice> notices;
    notices.swap(notices_);
    auto signals = signals_;
    auto data = data_;
    Alive alive(this);
    for (const Notice& n : notices) {
        if (n.kind == Notice::Kind::Event) {
            signals->event.Raise(data->events[size_t(n.event)].name, *n.argument);
        } else {
            signals->complete.Raise(n.entry->animation->name);
        }
        if (!alive()) return;
    }
}

bool SkeletonAnimation::BoneWorldPosition(const std::string& bone, Vec3& out) const {
    if (!data_) return false;
    const int b = data_->FindBone(bone);
    if (b < 0) return false;
    const BoneWorld& w = pose_->world[size_t(b)];
    out = transform().TransformPoint(Vec3(w.x, w.y, 0));
    return true;
}

void SkeletonAnimation::CollectQuads(std::vector<Quad>& out) const {
    if (pose_) pose_->BuildQuads(out, color_);
}

}  // namespace engine
