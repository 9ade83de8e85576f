// Camera matrices, screen and viewport conversions, and registration with the renderer.
#include "platform/render/Camera.h"

#include "platform/core/Log.h"
#include "platform/render/RenderCodecs.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace ak {

namespace {
// Turns a camera's settings and pose into view and projection matrices, and carries points between
// world, viewport and screen space. The conversions build on each other: pixelRect feeds aspect,
// aspect shapes projectionMatrix, and ndcOf applies view and projection for the world-to-screen
// calls, while the reverse calls invert the same matrices. No matrix is kept between calls, so a
// changed field takes effect on the next one. Aspect, view and projection overrides replace the
// computed values until reset. One shared pointer names the camera being drawn.
Camera* g_current = nullptr;
}

// The renderer sets the camera being drawn; nested draws (mirrors) restore the outer one.
void setCurrentCamera(Camera* c) {
    g_current = c;
}

// Clears g_current as well as the registration, since either would otherwise keep pointing at a
// destroyed camera.
Camera::~Camera() {
    if (registeredWith_) registeredWith_->removeCamera(this);
    if (g_current == this) g_current = nullptr;
}

RenderSystem* Camera::system() const {
    return world().system<RenderSystem>();
}

void Camera::onEnable() {
    if (RenderSystem* s = system()) s->addCamera(this);
}

// Goes by the renderer recorded in registeredWith_ rather than by looking up system() again, so a
// camera that was never registered does nothing here.
void Camera::onDisable() {
    if (registeredWith_) registeredWith_->removeCamera(this);
}

void Camera::onDestroy() {
    onDisable();
}

Camera* Camera::current() {
    return g_current;
}

// Goes through the tagged objects in the order the world returns them and skips inactive or
// disabled cameras; null when none qualifies.
Camera* Camera::main(World& world) {
    for (SceneObject* o : world.findAllWithTag("MainCamera"))
        for (Camera* c : o->getComponents<Camera>())
            if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

Rect Camera::pixelRect() const {
    // Fallback size when there is neither a target texture nor a renderer, so aspect and the
    // conversions still have a usable rectangle.
    float w = 1280, h = 720;
    if (targetTexture) {
        w = static_cast<float>(targetTexture->width());
        h = static_cast<float>(targetTexture->height());
    } else if (RenderSystem* s = system()) {
        w = static_cast<float>(s->screenWidth());
        h = static_cast<float>(s->screenHeight());
    }
    const float x0 = math::clamp01(rect.x), y0 = math::clamp01(rect.y);
    // Both edges are clamped before subtracting, so a rect that hangs over the target is cut, not
    // shifted. With x 0.5 and width 1 on a 1280 pixel target, the edges are 0.5 and 1, giving x
    // 640 and width 640.
    const float x1 = math::clamp01(rect.x + rect.width), y1 = math::clamp01(rect.y + rect.height);
    return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

float Camera::aspect() const {
    if (aspect_) return *aspect_;
    const Rect r = pixelRect();
    // A viewport of zero height gives 1 instead of a division by zero.
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    if (view_) return *view_;
    const Transform& t = transform();
    // The pose is built with unit scale, so scaling the object does not scale the view. The z flip
    // comes after the inverse: a point 5 m ahead at local z = 5 ends at z = -5.
    return Matrix4x4::scale({1, 1, -1}) *
           Matrix4x4::trs(t.position(), t.rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    if (proj_) return *proj_;
    const float a = aspect();
    if (orthographic)
        return Matrix4x4::ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize,
                                orthographicSize, nearClipPlane, farClipPlane);
    return Matrix4x4::perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::calculateObliqueMatrix(const Vector4& plane) const {
    // The near plane becomes the clip plane; the far plane tilts to keep depth in -1..1.
    Matrix4x4 m = projectionMatrix();
    const Matrix4x4 inv = m.inverse();
    auto sgn = [](float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); };
    // The camera-space point whose clip coordinates are the frustum corner on the plane's positive
    // side, at the far end with w = 1.
    const Vector4 q = inv * Vector4(sgn(plane.x), sgn(plane.y), 1.0f, 1.0f);
    const float dot = plane.x * q.x + plane.y * q.y + plane.z * q.z + plane.w * q.w;
    // The plane passes through that corner, so no finite scale exists; the ordinary projection is
    // returned.
    if (std::fabs(dot) < 1e-12f) return m;
    // Scaling makes c.q equal 2. With depth row c - r3, points on the plane get z = -w, depth -1,
    // and the corner gets 2 - 1 = 1, the far limit.
    const float s = 2.0f / dot;
    const Vector4 c(plane.x * s, plane.y * s, plane.z * s, plane.w * s);
    const Vector4 r3 = m.row(3);
    m.setRow(2, Vector4(c.x - r3.x, c.y - r3.y, c.z - r3.z, c.w - r3.w));
    return m;
}

void Camera::render() {
    RenderSystem* s = system();
    if (!s) {
        log::warning("Camera '{}': render() without a renderer in the world", name());
        return;
    }
    s->renderCamera(*this);
}

Vector3 Camera::viewPosition() const {
    // The camera's own pose, unless a view matrix was set (mirrors): only then is one inverted.
    if (!view_) return transform().position();
    // The eye is the origin of camera space, so the inverse view maps zero to its world position.
    return view_->inverse().multiplyPoint3x4(Vector3::zero());
}

// Unprojects the same viewport position at depths -1 and 1. The ray therefore starts on the near
// plane, not at the eye, and vp.z is ignored.
Ray Camera::viewportPointToRay(const Vector3& vp) const {
    const Matrix4x4 inv = (projectionMatrix() * worldToCameraMatrix()).inverse();
    const float nx = vp.x * 2 - 1, ny = vp.y * 2 - 1;
    const Vector3 a = inv.multiplyPoint({nx, ny, -1});
    const Vector3 b = inv.multiplyPoint({nx, ny, 1});
    return {a, (b - a).normalized()};
}

Ray Camera::screenPointToRay(const Vector3& sp) const {
    const Rect r = pixelRect();
    return viewportPointToRay(
        {r.width > 0 ? (sp.x - r.x) / r.width : 0, r.height > 0 ? (sp.y - r.y) / r.height : 0, 0});
}

Vector3 Camera::ndcOf(const Vector3& p, float& viewDepth) const {
    const Matrix4x4 view = worldToCameraMatrix();
    const Vector3 vp = view.multiplyPoint3x4(p);
    // Camera space looks down -z, so the sign is turned to make depth positive in front. A
    // negative depth is how callers recognise a point behind the camera.
    viewDepth = -vp.z;
    const Vector4 c = projectionMatrix() * Vector4(vp.x, vp.y, vp.z, 1);
    // Keeps the divide finite for points level with the eye, where a perspective w is zero.
    const float w = std::fabs(c.w) < 1e-20f ? 1e-20f : c.w;
    return {c.x / w, c.y / w, c.z / w};
}

Vector3 Camera::worldToViewportPoint(const Vector3& p) const {
    float depth = 0;
    const Vector3 n = ndcOf(p, depth);
    return {(n.x + 1) * 0.5f, (n.y + 1) * 0.5f, depth};
}

Vector3 Camera::worldToScreenPoint(const Vector3& p) const {
    const Vector3 v = worldToViewportPoint(p);
    const Rect r = pixelRect();
    // Adds the viewport's own offset, so the result counts from the target's corner. The centre of
    // a full 1280 by 720 target is (640, 360).
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::screenToWorldPoint(const Vector3& sp) const {
    const Rect r = pixelRect();
    const float nx = r.width > 0 ? (sp.x - r.x) / r.width * 2 - 1 : 0;
    const float ny = r.height > 0 ? (sp.y - r.y) / r.height * 2 - 1 : 0;
    const Matrix4x4 invP = projectionMatrix().inverse();
    // Two points of the pixel's ray in camera space, then the one sp.z metres in front.
    const Vector3 a = invP.multiplyPoint({nx, ny, -1});
    const Vector3 b = invP.multiplyPoint({nx, ny, 1});
    const float da = -a.z, db = -b.z;
    // Interpolates by depth along the view axis, not by distance along the ray. With near 1, far
    // 101 and sp.z = 26, t is 25 / 100 = 0.25. It is not clamped, so depths outside the clip range
    // extrapolate; equal planes give t = 0.
    const float t = std::fabs(db - da) < 1e-9f ? 0.0f : (sp.z - da) / (db - da);
    const Vector3 pc = a + (b - a) * t;
    return worldToCameraMatrix().inverse().multiplyPoint3x4(pc);
}

// The strings are the registered names, separate from the C++ spellings. The overrides are not
// registered as fields, only the calls that reset them.
void Camera::reflect(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("cullingMask", &Camera::cullingMask)
        .field("depth", &Camera::depth)
        .field("targetTexture", &Camera::targetTexture)
        .field("rect", &Camera::rect)
        .op("Render", &Camera::render)
        .op("ResetWorldToCameraMatrix", &Camera::resetWorldToCameraMatrix)
        .op("ResetProjectionMatrix", &Camera::resetProjectionMatrix)
        .op("ResetAspect", &Camera::resetAspect);
}

}  // namespace ak
