// Level choice per camera: done in the renderer's "about to draw" call, after culling and before
// the draw list is made, so each camera (mirrors too) draws the level that suits its own eye.
#include "content/DistanceLod.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Reflect.h"

namespace ak::content {

namespace {

float distanceToBox(const Vector3& p, const Bounds& b) {
    const Vector3 lo = b.min(), hi = b.max();
    const Vector3 d{std::max({lo.x - p.x, 0.0f, p.x - hi.x}), std::max({lo.y - p.y, 0.0f, p.y - hi.y}),
                    std::max({lo.z - p.z, 0.0f, p.z - hi.z})};
    return d.magnitude();
}

}  // namespace

int DistanceLod::levelFor(float distance, int from) const {
    const int n = static_cast<int>(levels.size());
    for (int i = 0; i < n - 1; ++i) {
        // Staying at or beyond the current level needs a little more distance to move nearer,
        // and leaving a nearer level needs a little more to move out.
        const float limit = levels[i].maxDistance * (i < from ? 1.0f - hysteresis : 1.0f + hysteresis);
        if (distance <= limit) return i;
    }
    return n - 1;
}

const Bounds& DistanceLod::rendererBounds(const MeshRenderer& r) {
    const Transform& t = r.transform();
    const uint64_t mesh = r.mesh ? r.mesh->id() : 0, meshVersion = r.mesh ? r.mesh->version() : 0;
    if (boundsOf_ != &t || boundsVersion_ != t.version() || boundsMesh_ != mesh ||
        boundsMeshVersion_ != meshVersion) {
        bounds_ = r.bounds();
        boundsOf_ = &t;
        boundsVersion_ = t.version();
        boundsMesh_ = mesh;
        boundsMeshVersion_ = meshVersion;
    }
    return bounds_;
}

MeshRenderer* DistanceLod::renderer() {
    // A copy carries its original's pointer: only one on this object counts.
    if (renderer_ && !rendererAlive_.expired() && !renderer_->isDestroyed() &&
        &renderer_->object() == &object())
        return renderer_;
    renderer_ = getComponent<MeshRenderer>();
    rendererAlive_ = renderer_ ? renderer_->weak_from_this() : std::weak_ptr<Component>();
    return renderer_;
}

void DistanceLod::onWillRenderObject() {
    Camera* cam = Camera::current();
    MeshRenderer* r = renderer();
    if (!cam || !r || levels.empty()) return;
    const float d = distanceToBox(cam->viewPosition(), rendererBounds(*r));
    const int want = levelFor(d, current_ < 0 ? 0 : current_);
    if (want == current_ && r->mesh == levels[want].mesh) return;
    const Level& l = levels[want];
    if (!l.mesh || l.mesh->triangleCount() == 0) {
        if (!warned_)
            log::warning("DistanceLod on \"{}\": level {} has no mesh; keeping the one drawn", name(), want);
        warned_ = true;
        return;
    }
    r->mesh = l.mesh;
    if (!l.materials.empty()) r->sharedMaterials = l.materials;
    current_ = want;
}

void DistanceLod::reflect(TypeBuilder<DistanceLod>& t) {
    t.field("hysteresis", &DistanceLod::hysteresis);
}

}  // namespace ak::content
