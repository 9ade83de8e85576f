// World pose is cached and refreshed on demand; a change marks the subtree dirty and bumps versions.
#include "platform/scene/Transform.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace ak {

// Does not stop at a transform that is already dirty: versions and watchers must register every
// change, even when nobody has read the pose in between.
void Transform::markDirty() {
    dirty_ = true;
    ++version_;
    if (watcher_) watcher_->transformChanged(*this);
    for (Transform* c : children_) c->markDirty();
}

// Refreshes the parents first, up to the nearest clean one, then derives this pose. Under an
// unrotated parent at (10,0,0) with scale 2, local (1,0,0) becomes world (12,0,0).
void Transform::refresh() const {
    if (!dirty_) return;
    if (parent_) {
        parent_->refresh();
        worldRotation_ = (parent_->worldRotation_ * localRotation_).normalized();
        // Scale is multiplied axis by axis, so the skew from a rotated child under an unevenly
        // scaled parent is not represented.
        worldScale_ = Vector3::scale(parent_->worldScale_, localScale_);
        worldPosition_ = parent_->worldPosition_ +
                         parent_->worldRotation_ * Vector3::scale(parent_->worldScale_, localPosition_);
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
}

void Transform::setLocalPosition(const Vector3& p) {
    localPosition_ = p;
    markDirty();
}

void Transform::setLocalRotation(const Quaternion& q) {
    localRotation_ = q.normalized();
    markDirty();
}

void Transform::setLocalScale(const Vector3& s) {
    localScale_ = s;
    markDirty();
}

// Marks dirty once, so a watcher hears one change instead of two.
void Transform::setLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    localPosition_ = p;
    localRotation_ = q.normalized();
    markDirty();
}

Vector3 Transform::position() const {
    refresh();
    return worldPosition_;
}

Quaternion Transform::rotation() const {
    refresh();
    return worldRotation_;
}

Vector3 Transform::lossyScale() const {
    refresh();
    return worldScale_;
}

// An axis with zero scale yields 0 instead of infinity or NaN, which would spread to the whole
// subtree.
static Vector3 divideSafe(const Vector3& v, const Vector3& s) {
    auto d = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}

// Undoes the parent's offset, rotation and scale in that order, the reverse of refresh: world
// (12,0,0) under a parent at (10,0,0) with scale 2 gives local (1,0,0).
void Transform::setPosition(const Vector3& p) {
    if (parent_) {
        parent_->refresh();
        localPosition_ = divideSafe(parent_->worldRotation_.inverse() * (p - parent_->worldPosition_),
                                    parent_->worldScale_);
    } else {
        localPosition_ = p;
    }
    markDirty();
}

void Transform::setRotation(const Quaternion& q) {
    localRotation_ = parent_ ? (parent_->rotation().inverse() * q).normalized() : q.normalized();
    markDirty();
}

void Transform::setPositionAndRotation(const Vector3& p, const Quaternion& q) {
    setPosition(p);
    setRotation(q);
}

// The delta is rotated for Self but never scaled, so its length is in world units.
void Transform::translate(const Vector3& d, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * d : d));
}

// Multiplying on the right turns about the object's own axes, on the left about the world's.
void Transform::rotate(const Vector3& e, Space space) {
    Quaternion q = Quaternion::euler(e);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::rotate(const Vector3& axis, float degrees, Space space) {
    if (space == Space::Self)
        setLocalRotation(localRotation_ * Quaternion::angleAxis(degrees, axis));
    else
        setRotation(Quaternion::angleAxis(degrees, axis) * rotation());
}

// Turns both the offset from the point and the orientation, so the object keeps the same side
// towards the point.
void Transform::rotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = Quaternion::angleAxis(degrees, axis);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(const Vector3& point, const Vector3& worldUp) {
    Vector3 f = point - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation is left alone.
    if (f.sqrMagnitude() < 1e-12f) return;
    setRotation(Quaternion::lookRotation(f, worldUp));
}

Vector3 Transform::transformPoint(const Vector3& p) const {
    refresh();
    return worldPosition_ + worldRotation_ * Vector3::scale(p, worldScale_);
}

Vector3 Transform::inverseTransformPoint(const Vector3& p) const {
    refresh();
    return divideSafe(worldRotation_.inverse() * (p - worldPosition_), worldScale_);
}

Vector3 Transform::inverseTransformVector(const Vector3& v) const {
    refresh();
    return divideSafe(worldRotation_.inverse() * v, worldScale_);
}

Matrix4x4 Transform::localToWorldMatrix() const {
    refresh();
    return Matrix4x4::trs(worldPosition_, worldRotation_, worldScale_);
}

void Transform::detachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A transform cannot become a child of itself or of its own descendants.
    for (Transform* t = parent; t; t = t->parent_)
        if (t == this) return;
    // The world pose must be read before detaching, while the old parent still contributes to it.
    Vector3 p = position();
    Quaternion r = rotation();
    Vector3 s = lossyScale();
    bool wasActive = owner_.activeInHierarchy();
    detachFromParent();
    parent_ = parent;
    // The transform becomes the last child. When worldPositionStays is false the local values are
    // kept, so the object moves with its new parent.
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        if (parent_) {
            parent_->refresh();
            localRotation_ = (parent_->worldRotation_.inverse() * r).normalized();
            localPosition_ = divideSafe(parent_->worldRotation_.inverse() * (p - parent_->worldPosition_),
                                        parent_->worldScale_);
            localScale_ = divideSafe(s, parent_->worldScale_);
        } else {
            localPosition_ = p;
            localRotation_ = r;
            localScale_ = s;
        }
    }
    markDirty();
    // A new parent can change whether the object is active in the scene.
    bool parentActive =
        parent_ ? parent_->owner_.activeInHierarchy() : (owner_.scene() && owner_.scene()->live());
    if (owner_.scene() && owner_.scene()->live()) owner_.refreshActive(parentActive);
    (void)wasActive;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::child(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return children_[static_cast<size_t>(i)];
}

// Each part is matched against direct children only, and the first sibling of that name wins.
// "Arm/Hand" looks for Arm here and then Hand under it. An empty path or a missing part gives
// null, while a trailing slash is ignored.
Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_.name() == part) {
                next = c;
                break;
            }
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur == this ? nullptr : cur);
}

// A transform counts as a child of itself.
bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

// Roots have no sibling list here and report 0.
int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // Clamped after removal, so the limit is the last place: with 3 siblings, index 5 becomes 2.
    // Order does not affect the pose, so nothing is marked dirty.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

}  // namespace ak
