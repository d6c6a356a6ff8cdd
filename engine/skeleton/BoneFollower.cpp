/*
 * Keeps a game object at the place of a skeleton's bone by copying the bone's position from the
 * current pose in every LateUpdate. The skeleton is given by field or SetTarget, or else searched
 * for among the parents in Start. Follow caches the bone's index for the skeleton data it was
 * looked up in.
 */
#include "engine/skeleton/BoneFollower.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(BoneFollower);

void BoneFollower::Read(Fields& f) {
    f.Ref("skeleton", skeleton_);
    f.Read("bone", bone_);
    f.Read("followRotation", followRotation);
    if (f.Has("bone") && bone_.empty()) f.Fail("bone", "expected the name of a bone");
}

void BoneFollower::SetTarget(SkeletonAnimation* skeleton, std::string bone) {
    skeleton_ = skeleton;
    bone_ = std::move(bone);
    // Forces a new lookup, even when the new skeleton shares the same data.
    indexFor_ = nullptr;
    warned_ = false;
}

void BoneFollower::Start() {
    if (!skeleton_ && gameObject().parent()) skeleton_ = gameObject().parent()->GetComponentInParent<SkeletonAnimation>();
    Follow();
}

void BoneFollower::LateUpdate() { Follow(); }

// Returns false, leaving the object where it is, without a skeleton, pose or matching bone.
bool BoneFollower::Follow() {
    SkeletonAnimation* s = skeleton_.get();
    if (!s || !s->pose()) return false;
    const auto& data = *s->data();
    if (indexFor_ != &data) {
        boneIndex_ = data.FindBone(bone_);
        indexFor_ = &data;
        if (boneIndex_ < 0 && !warned_) {
            warned_ = true;
            Log::Warning("BoneFollower on " + gameObject().Path() + ": skeleton \"" + data.name + "\" has no bone \"" + bone_ + "\"");
        }
    }
    if (boneIndex_ < 0) return false;
    const auto& w = s->pose()->world[size_t(boneIndex_)];
    Transform& t = transform();
    // A direct child shares the skeleton's space, so bone coordinates serve as local ones;
    // otherwise they go through the skeleton's transform. Both ways keep the object's own z.
    if (gameObject().parent() == &s->gameObject()) {
        const float z = t.localPosition().z;
        t.SetLocalPosition({w.x, w.y, z});
        if (followRotation) t.SetLocalEulerAngles({0, 0, w.RotationDegrees()});
    } else {
        Vec3 p = s->transform().TransformPoint({w.x, w.y, 0});
        p.z = t.position().z;
        t.SetPosition(p);
    }
    return true;
}

}  // namespace engine
