// The icon is a child object so that it can sit on its own layer; it is kept level and at a fixed
// world height and size whatever the marked object's rotation and scale.
#include "platform/kits/MapMarker.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace ak {

namespace {
constexpr float kDiscThickness = 0.05f;

float safeDivide(float a, float b) {
    return std::fabs(b) > 1e-6f ? a / b : a;
}
}  // namespace

void MapMarker::reflect(TypeBuilder<MapMarker>& t) {
    t.field("active", &MapMarker::active)
        .field("color", &MapMarker::color)
        .field("size", &MapMarker::size)
        .field("height", &MapMarker::height);
}

void MapMarker::awake() {
    // A copied tree brings the original's icon along: take it over instead of adding a second.
    for (Transform* child : transform().children()) {
        if (child->object().name() == kIconName && child->object().getComponent<MeshRenderer>()) {
            icon_ = &child->object();
            break;
        }
    }
    if (!icon_) {
        SceneObject* o = world().createObject(kIconName, &transform());
        auto* r = o->addComponent<MeshRenderer>(MeshBuilder::cylinder(0.5f, kDiscThickness, 24),
                                                Material::create("Unlit", color, "map icon"));
        r->castShadows = false;
        r->receiveShadows = false;
        icon_ = o;
    }
    icon_->setLayer(kLayer);
    applyLook();
    place();
    icon_->setActive(active && enabled());
}

void MapMarker::onEnable() {
    if (icon_) icon_->setActive(active);
}

void MapMarker::onDisable() {
    if (icon_) icon_->setActive(false);
}

void MapMarker::setActive(bool a) {
    active = a;
    if (icon_) icon_->setActive(a && enabled());
}

void MapMarker::applyLook() {
    if (!icon_) return;
    if (!(size > 0.0f) || !std::isfinite(size)) {
        log::warning("MapMarker on \"{}\": size {} is not a positive number; 1 m is used", object().name(),
                     size);
        size = 1.0f;
    }
    if (!std::isfinite(height)) {
        log::warning("MapMarker on \"{}\": height is not a number; 0 is used", object().name());
        height = 0.0f;
    }
    auto* r = icon_->getComponent<MeshRenderer>();
    if (r && r->sharedMaterial() && !(shown_.color == color)) r->sharedMaterial()->color = color;
    shown_.color = color;
}

void MapMarker::place() {
    if (!icon_) return;
    Transform& t = icon_->transform();
    const Vector3 want = transform().position() + Vector3{0.0f, height, 0.0f};
    if (!Vector3::samePosition(t.position(), want)) t.setPosition(want);
    if (!Quaternion::sameRotation(t.rotation(), Quaternion::identity()))
        t.setRotation(Quaternion::identity());
    const Vector3 parentScale = transform().lossyScale();
    const Vector3 local{safeDivide(size, parentScale.x), safeDivide(1.0f, parentScale.y),
                        safeDivide(size, parentScale.z)};
    if (shown_.size != size || !Vector3::samePosition(t.localScale(), local)) t.setLocalScale(local);
    shown_.size = size;
}

// Removing only the marker takes its icon along; a destroyed object takes its children anyway.
void MapMarker::onDestroy() {
    SceneObject* o = icon_.get();
    if (!o || o->isDestroyed() || object().isDestroyed()) return;
    o->setActive(false);  // destruction waits for the end of the next frame
    world().destroy(o);
}

void MapMarker::lateUpdate() {
    if (!icon_) return;
    applyLook();
    place();
    if (icon_->activeSelf() != active) icon_->setActive(active);
}

}  // namespace ak
