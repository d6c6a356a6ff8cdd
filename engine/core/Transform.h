#pragma once
// Position, rotation (Euler degrees) and scale of a scene object, relative to its parent.
// World values are composed through the parents and cached until something above changes.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }

    Vec3 localPosition() const { return localPosition_; }
    Vec3 localEulerAngles() const { return localEuler_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p);
    void SetLocalEulerAngles(Vec3 e);
    void SetLocalScale(Vec3 s);

    Vec3 position() const { return LocalToWorld().Translation(); }
    void SetPosition(Vec3 world);
    Vec3 eulerAngles() const { return WorldRotation().ToEuler(); }
    void SetEulerAngles(Vec3 worldEuler);
    Quat WorldRotation() const;
    // World scale ignoring shear, as far as a scale can be read from a rotated hierarchy.
    Vec3 lossyScale() const;

    void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }

    const Mat4& LocalToWorld() const;
    Mat4 WorldToLocal() const { return LocalToWorld().InverseAffine(); }
    Vec3 TransformPoint(Vec3 local) const { return LocalToWorld().MultiplyPoint(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return WorldToLocal().MultiplyPoint(world); }

    // Marks this transform and everything below it for recomputation.
    void Invalidate();
    // Changes whenever the world matrix may have changed (a cache can compare it instead of
    // the matrix).
    std::uint32_t version() const { return version_; }
    // The same, even when this transform is already dirty (after a change of parent).
    void ForceInvalidate() {
        dirty_ = false;
        Invalidate();
    }

private:
    friend class GameObject;
    const Transform* ParentTransform() const;

    GameObject& owner_;
    Vec3 localPosition_{}, localEuler_{}, localScale_{1, 1, 1};
    mutable Mat4 world_{};
    mutable bool dirty_ = true;
    mutable bool rotationDirty_ = true;
    mutable Vec3 rotationAxes_[3]{};  // the local rotation's x, y and z axes
    std::uint32_t version_ = 1;
};

}  // namespace engine
