// The sun's shadow maps: which casters stand still and which move, and when the still map must be
// drawn again.
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/gl/GlRenderer.h"

namespace ak {

void RenderSystem::renderShadows(Camera* ref) {
    LightingParams& L = lighting_->params;
    FrameLighting& F = *lighting_;
    L.shadows = false;
    L.movingShadows = false;
    Light* s = sun();
    stats_.shadowCasters = 0;
    if (!ref || !s || s->shadows == LightShadows::None || quality_.shadowResolution <= 0 ||
        quality_.shadowDistance <= 0 || L.sunDir.y < 0.02f) {
        F.stillValid = false;
        return;
    }
    // A sphere around the near part of the reference camera's view: its size does not change as
    // the camera turns, so shadow edges stay put.
    const float nearD = ref->orthographic ? ref->nearClipPlane : std::max(ref->nearClipPlane, 0.01f);
    const float farD = std::min(quality_.shadowDistance, ref->farClipPlane);
    const Matrix4x4 camToWorld = ref->cameraToWorldMatrix();
    const float aspect = ref->aspect();
    Vector3 corners[8];
    for (int i = 0; i < 8; ++i) {
        const float d = (i & 4) ? farD : nearD;
        const float hy =
            ref->orthographic ? ref->orthographicSize : d * std::tan(ref->fieldOfView * 0.5f * kDeg2Rad);
        const float hx = hy * aspect;
        corners[i] = camToWorld.multiplyPoint3x4({(i & 1) ? hx : -hx, (i & 2) ? hy : -hy, -d});
    }
    Vector3 centre;
    for (const Vector3& c : corners) centre += c;
    centre = centre / 8.0f;
    float radius = 0;
    for (const Vector3& c : corners) radius = std::max(radius, Vector3::distance(c, centre));
    radius = std::ceil(radius);

    const int res = quality_.shadowResolution;
    // Soft edges only where the quality level allows them (as "hard only" levels do).
    const bool soft = s->shadows == LightShadows::Soft && quality_.softShadows;
    const bool sunTurned = !F.stillValid || Vector3::dot(F.stillSun, L.sunDir) < std::cos(0.25f * kDeg2Rad);
    const bool viewLeft = !F.stillValid || Vector3::distance(centre, F.stillCentre) + radius > F.stillRadius;
    const bool settingsChanged = F.stillRes != res || F.stillDistance != quality_.shadowDistance;
    bool newcomers = false;  // still casters not yet in the still map
    auto eligible = [&](const RendererEntry& e) {
        MeshRenderer* r = e.renderer;
        return r && r->castShadows && r->mesh && r->object().activeInHierarchy() &&
               (s->cullingMask & (1u << r->object().layer())) &&
               (e.lastMoved == 0 || frame_ >= e.lastMoved + kStillFrames);
    };
    if (F.stillValid && !sunTurned && !viewLeft && !settingsChanged && !F.stillDirty &&
        frame_ >= F.stillBuilt + kStillFrames) {
        const Frustum still(F.lightProj * F.lightView);
        for (const RendererEntry& e : entries_)
            if (!e.inStillShadow && eligible(e) && still.intersects(e.bounds)) {
                newcomers = true;
                break;
            }
    }
    auto addCasters = [&](const RendererEntry& e, std::vector<DrawItem>& out) {
        MeshRenderer* r = e.renderer;
        for (int i = 0; i < r->mesh->subMeshCount(); ++i) {
            const Material* m =
                r->sharedMaterials.empty()
                    ? nullptr
                    : r->sharedMaterials[std::min<size_t>(i, r->sharedMaterials.size() - 1)].get();
            if (m && m->blend != BlendMode::Opaque) continue;
            DrawItem d;
            d.mesh = r->mesh.get();
            d.subMesh = i;
            d.model = e.model;
            out.push_back(d);
        }
    };
    const Matrix4x4 bias = Matrix4x4::translate({0.5f, 0.5f, 0.5f}) * Matrix4x4::scale({0.5f, 0.5f, 0.5f});
    const float behind = 150.0f;  // casters between the sun and the box (tall buildings, hills)

    if (sunTurned || viewLeft || settingsChanged || F.stillDirty || newcomers) {
        // A third wider than the view needs, so it lasts while the camera drives on.
        const float r = std::ceil(radius * 1.35f);
        const Quaternion rot = Quaternion::lookRotation(
            -L.sunDir, std::fabs(L.sunDir.y) > 0.99f ? Vector3::forward() : Vector3::up());
        const Matrix4x4 lightRot = Matrix4x4::scale({1, 1, -1}) * Matrix4x4::rotate(rot.inverse());
        // Whole texels only, so a redrawn map lines up with the last one.
        Vector3 c = lightRot.multiplyPoint3x4(centre);
        const float texel = 2 * r / res;
        c.x = std::floor(c.x / texel) * texel;
        c.y = std::floor(c.y / texel) * texel;
        F.lightView = Matrix4x4::translate(-c) * lightRot;
        F.lightProj = Matrix4x4::ortho(-r, r, -r, r, -r - behind, r);
        F.stillSun = L.sunDir;
        F.stillCentre = centre;
        F.stillRadius = r;
        F.stillRes = res;
        F.stillDistance = quality_.shadowDistance;
        F.stillBuilt = frame_;
        F.stillDirty = false;
        F.stillValid = true;
        const Frustum frustum(F.lightProj * F.lightView);
        F.casters.clear();
        for (RendererEntry& e : entries_) {
            e.inStillShadow = false;
            if (!eligible(e) || !frustum.intersects(e.bounds)) continue;
            e.inStillShadow = true;
            addCasters(e, F.casters);
        }
        if (gl_) gl_->renderShadowMap(0, res, soft, F.lightProj * F.lightView, F.casters);
        ++stats_.stillShadowRedraws;
    }
    const Matrix4x4 lightViewProj = F.lightProj * F.lightView;

    // The moving casters, in a map fitted around them in the still map's light space.
    const Frustum frustum(lightViewProj);
    std::vector<DrawItem> moving;
    Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (RendererEntry& e : entries_) {
        MeshRenderer* r = e.renderer;
        if (!r || !r->castShadows || !r->mesh || !r->object().activeInHierarchy()) continue;
        if (!(s->cullingMask & (1u << r->object().layer())) || e.inStillShadow) continue;
        if (!frustum.intersects(e.bounds)) continue;
        const Bounds lb = transformBounds(e.bounds, F.lightView);
        lo = Vector3::min(lo, lb.min());
        hi = Vector3::max(hi, lb.max());
        if (moving.empty())
            L.movingWorld = e.bounds;
        else
            L.movingWorld.encapsulate(e.bounds);
        addCasters(e, moving);
    }
    for (const RendererEntry& e : entries_)
        if (e.inStillShadow) ++stats_.shadowCasters;
    stats_.shadowCasters += static_cast<int>(moving.size());
    if (!moving.empty()) {
        const float R = F.stillRadius;
        // Seen along the sun, a shadow lies right behind its caster, so the casters' own box is
        // the shadows' box; a little slack keeps the filter taps at its edge inside.
        const float slack = 1.0f;
        lo.x = std::max(-R, lo.x - slack);
        lo.y = std::max(-R, lo.y - slack);
        hi.x = std::min(R, hi.x + slack);
        hi.y = std::min(R, hi.y + slack);
        if (hi.x > lo.x && hi.y > lo.y) {
            const float size = std::max(hi.x - lo.x, hi.y - lo.y);
            int mres = 256;
            // Three times the still map's texel density, so the bus's own shadow stays sharp.
            while (mres < res && static_cast<float>(mres) < 3.0f * res * size / (2 * R)) mres *= 2;
            const float texel = size / mres;
            lo.x = std::floor(lo.x / texel) * texel;
            lo.y = std::floor(lo.y / texel) * texel;
            const Matrix4x4 mProj = Matrix4x4::ortho(lo.x, lo.x + size, lo.y, lo.y + size, -R - behind, R);
            // Filtered always: it covers a few metres, so its edges are cheap to smooth.
            if (gl_) gl_->renderShadowMap(1, mres, true, mProj * F.lightView, moving);
            L.movingMin = {lo.x, lo.y, lo.z};
            L.movingMax = {lo.x + size, lo.y + size, hi.z};
            // Where the moving map sits inside the still map's 0..1 square.
            const float u0 = (lo.x + R) / (2 * R), v0 = (lo.y + R) / (2 * R), span = size / (2 * R);
            L.movingShadows = true;
            L.movingShadowRect = Vector4(u0, v0, 1.0f / span, 1.0f / span);
        }
    }
    L.shadowMatrix = bias * lightViewProj;
    L.shadowTexel = 1.0f / res;
    L.lightView = F.lightView;
    L.stillRadius = F.stillRadius;
    L.shadowEye = ref->viewPosition();
    L.shadowDistance = quality_.shadowDistance;
    L.shadows = true;
}

}  // namespace ak
