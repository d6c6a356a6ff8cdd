#pragma once
// Keeps its object on a bone of a skeleton animation: a machine's driver point rides its seat,
// the shell point follows the recoiling cannon.
//
// Content fields: "skeleton" (reference to the object with the SkeletonAnimation; default: the
// nearest one above this object), "bone" (name), "followRotation" (default false; the bone's
// angle becomes the object's z rotation when the object is a direct child of the skeleton's).
//
// It moves its object after the skeletons have animated (LateUpdate), and once when it starts,
// so children placed at the follower (a driver, a shell) start in the right place. An unknown
// bone is reported once and the object stays where it is.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class SkeletonAnimation;

class BoneFollower : public Component {
    ENGINE_COMPONENT(BoneFollower)
public:
    void Read(Fields& f) override;
    void Start() override;
    void LateUpdate() override;
    // Follows its skeleton, which asks for frames while it animates.
    double IdleSeconds() const override { return kIdleForever; }

    void SetTarget(SkeletonAnimation* skeleton, std::string bone);
    const std::string& bone() const { return bone_; }
    bool followRotation = false;

    // Moves the object to the bone now; false when the skeleton or the bone is missing.
    bool Follow();

private:
    Ref<SkeletonAnimation> skeleton_;
    std::string bone_;
    int boneIndex_ = -1;
    const void* indexFor_ = nullptr;  // the skeleton data boneIndex_ was found in
    bool warned_ = false;
};

}  // namespace engine
