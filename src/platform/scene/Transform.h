// A scene object's place in the hierarchy: local pose, parent, ordered children, derived world pose.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace ak {

class SceneObject;

enum class Space { Self, World };

class Transform;

// Told when a watched transform's world pose changes (also through a parent) or its object
// changes layer: how physics learns that game code moved a collider without looking at each.
class TransformWatcher {
public:
    virtual void transformChanged(Transform& t) = 0;

protected:
    ~TransformWatcher() = default;
};

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return owner_; }

    // Local pose, relative to the parent.
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void setLocalPosition(const Vector3& p);
    void setLocalRotation(const Quaternion& q);
    void setLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(const Vector3& e) { setLocalRotation(Quaternion::euler(e)); }
    void setLocalPositionAndRotation(const Vector3& p, const Quaternion& q);

    // World pose.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void setPosition(const Vector3& p);
    void setRotation(const Quaternion& q);
    void setPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(const Vector3& e) { setRotation(Quaternion::euler(e)); }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void setForward(const Vector3& f) { setRotation(Quaternion::lookRotation(f)); }

    // Default to the object's own axes, as the game expects.
    void translate(const Vector3& delta, Space space = Space::Self);
    void rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    void rotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void lookAt(const Vector3& point, const Vector3& worldUp = Vector3::up());

    Vector3 transformPoint(const Vector3& p) const;
    Vector3 inverseTransformPoint(const Vector3& p) const;
    Vector3 transformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 inverseTransformDirection(const Vector3& d) const { return rotation().inverse() * d; }
    Vector3 transformVector(const Vector3& v) const { return rotation() * Vector3::scale(v, lossyScale()); }
    Vector3 inverseTransformVector(const Vector3& v) const;
    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    // Hierarchy. Setting the parent keeps the world pose unless told otherwise.
    Transform* parent() const { return parent_; }
    void setParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int i) const;
    const std::vector<Transform*>& children() const { return children_; }
    // A child by name, or a path of names separated by '/'.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& other) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);

    // Bumped on every change of this transform's world pose (also through a parent), so
    // physics and rendering can tell when game code moved something.
    uint64_t version() const { return version_; }
    // One watcher at a time; null stops it.
    void setWatcher(TransformWatcher* w) { watcher_ = w; }
    TransformWatcher* watcher() const { return watcher_; }

private:
    friend class World;
    void markDirty();
    void refresh() const;
    void detachFromParent();

    SceneObject& owner_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable bool dirty_ = true;
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable Vector3 worldScale_{1, 1, 1};
    uint64_t version_ = 1;
    TransformWatcher* watcher_ = nullptr;
};

}  // namespace ak
