#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

namespace engine {

const Transform* Transform::ParentTransform() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

void Transform::Invalidate() {
    if (dirty_) return;  // everything below is already dirty
    dirty_ = true;
    for (auto& c : owner_.children()) c->transform().Invalidate();
}

const Mat4& Transform::LocalToWorld() const {
    if (dirty_) {
        Mat4 local = Mat4::TRS(localPosition_, Quat::FromEuler(localEuler_), localScale_);
        const Transform* p = ParentTransform();
        world_ = p ? p->LocalToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    dirty_ = false;
    Invalidate();
}

void Transform::SetLocalEulerAngles(Vec3 e) {
    localEuler_ = e;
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

Quat Transform::WorldRotation() const {
    Quat local = Quat::FromEuler(localEuler_);
    const Transform* p = ParentTransform();
    return p ? p->WorldRotation() * local : local;
}

void Transform::SetEulerAngles(Vec3 worldEuler) {
    const Transform* p = ParentTransform();
    Quat target = Quat::FromEuler(worldEuler);
    SetLocalEulerAngles(p ? (p->WorldRotation().Inverse() * target).ToEuler() : worldEuler);
}

Vec3 Transform::lossyScale() const {
    const Transform* p = ParentTransform();
    return p ? p->lossyScale().Scaled(localScale_) : localScale_;
}

}  // namespace engine
