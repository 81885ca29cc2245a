/*
 * Stores only local values and derives world ones by walking the parent links to the root, so
 * moving a parent moves its subtree with nothing cached to refresh. World setters convert into the
 * parent's space before storing. SetParent updates both sides of the link and refuses cycles,
 * since each upward walk ends only at a null parent.
 */
#include "engine/core/Transform.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"

namespace engine {

Vector3 Transform::position() const {
    Vector3 p = localPosition_;
    // Scale, then rotate, then offset at each level: local x 1 under an unrotated parent at x 10
    // with scale 2 gives 12.
    for (const Transform* t = parent_; t; t = t->parent_)
        p = t->localPosition_ + t->localRotation_ * Vector3::Scale(t->localScale_, p);
    return p;
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
    return q;
}

// Scales multiply per axis without regard to rotations between levels, so a non-uniform scale
// above a rotated child is only approximated.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(t->localScale_, s);
    return s;
}

void Transform::setPosition(const Vector3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
}

void Transform::setRotation(const Quaternion& q) {
    localRotation_ = parent_ ? (parent_->rotation().inverse() * q).normalized() : q;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return position() + rotation() * Vector3::Scale(lossyScale(), local);
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    Vector3 s = lossyScale();
    Vector3 p = rotation().inverse() * (world - position());
    // An axis scaled to zero has no inverse; it yields 0 instead of infinity or NaN.
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(p.x, s.x), div(p.y, s.y), div(p.z, s.z)};
}

void Transform::RotateLocal(const Vector3& axis, float degrees) {
    localRotation_ = (localRotation_ * Quaternion::AngleAxis(degrees, axis)).normalized();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (Transform* t = newParent; t; t = t->parent_)
        if (t == this) return;  // a parent cannot become its own descendant
    // Read before relinking, because these values depend on the old parent chain.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    // Last, so callbacks set off by a change of active state see the final links and pose.
    gameObject().world().ParentChanged(gameObject());
}

Transform* Transform::Find(std::string_view childName) const {
    for (Transform* c : children_)
        if (c->gameObject().name == childName) return c;
    return nullptr;
}

// A transform counts as its own child here.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

}  // namespace engine
