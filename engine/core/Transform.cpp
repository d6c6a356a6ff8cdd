/*
 * Computes world matrices lazily from local position, rotation and scale. Setters store a local
 * value and mark the subtree dirty; the next LocalToWorld rebuilds what it needs, parents first.
 * World-space setters convert into the parent's space and then use the local ones.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

namespace engine {

const Transform* Transform::ParentTransform() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

void Transform::Invalidate() {
    // Holds because rebuilding a child also rebuilds its ancestors, so a clean transform never
    // sits below a dirty one.
    if (dirty_) return;  // everything below is already dirty
    dirty_ = true;
    ++version_;
    for (auto& c : owner_.children()) c->transform().Invalidate();
}

const Mat4& Transform::LocalToWorld() const {
    if (dirty_) {
        // The rotation is kept apart: most changes are of place or scale, and the turn costs
        // three sines and cosines to build again.
        if (rotationDirty_) {
            const Quat q = Quat::FromEuler(localEuler_);
            rotationAxes_[0] = q.Rotate({1, 0, 0});
            rotationAxes_[1] = q.Rotate({0, 1, 0});
            rotationAxes_[2] = q.Rotate({0, 0, 1});
            rotationDirty_ = false;
        }
        Mat4 local;
        float* m = local.m;
        const Vec3 x = rotationAxes_[0] * localScale_.x, y = rotationAxes_[1] * localScale_.y,
                   z = rotationAxes_[2] * localScale_.z;
        m[0] = x.x; m[1] = x.y; m[2] = x.z; m[3] = 0;
        m[4] = y.x; m[5] = y.y; m[6] = y.z; m[7] = 0;
        m[8] = z.x; m[9] = z.y; m[10] = z.z; m[11] = 0;
        m[12] = localPosition_.x; m[13] = localPosition_.y; m[14] = localPosition_.z; m[15] = 1;
        const Transform* p = ParentTransform();
        // The parent goes on the left, so local values apply first: under an unrotated parent at x
        // = 10 with scale 2, local x = 3 lands at 16.
        world_ = p ? p->LocalToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    // Clearing the flag gets past the early return in Invalidate, so version_ rises even if
    // nothing read the matrix since the last change.
    dirty_ = false;
    Invalidate();
}

void Transform::SetLocalEulerAngles(Vec3 e) {
    localEuler_ = e;
    rotationDirty_ = true;
    dirty_ = false;
    Invalidate();
}

void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    dirty_ = false;
    Invalidate();
}

void Transform::SetPosition(Vec3 world) {
    const Transform* p = ParentTransform();
    SetLocalPosition(p ? p->WorldToLocal().MultiplyPoint(world) : world);
}

// Recomputed up the parent chain on every call, from the angles alone, so scale cannot distort it.
Quat Transform::WorldRotation() const {
    Quat local = Quat::FromEuler(localEuler_);
    const Transform* p = ParentTransform();
    return p ? p->WorldRotation() * local : local;
}

void Transform::SetEulerAngles(Vec3 worldEuler) {
    const Transform* p = ParentTransform();
    Quat target = Quat::FromEuler(worldEuler);
    // The parent's inverse cancels its turn: with the parent at 90 degrees about y and a target of
    // 120, the local angle is 30.
    SetLocalEulerAngles(p ? (p->WorldRotation().Inverse() * target).ToEuler() : worldEuler);
}

Vec3 Transform::lossyScale() const {
    const Transform* p = ParentTransform();
    return p ? p->lossyScale().Scaled(localScale_) : localScale_;
}

}  // namespace engine
