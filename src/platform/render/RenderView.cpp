// One camera's drawing: its calls, culling, the lights and shadow maps each renderer gets, the
// particles facing it, and the hand-over to the GL side. Each pass fills its part of a ViewBuild.
#include <cstring>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/Skybox.h"
#include "platform/render/gl/GlRenderer.h"

namespace ak {

namespace {

// The part of the view, in normalised device x and y, where moving casters' shadows can fall.
struct ScreenArea {
    Vector3 lo{1e30f, 1e30f, 0}, hi{-1e30f, -1e30f, 0};
    bool full = false;

    // In the viewport's pixels, a pixel wider for rounding; empty when nothing was added.
    Rect pixels(const Rect& r) const {
        if (full) return r;
        if (!(hi.x >= lo.x)) return {};
        const float x0 = std::floor(r.x + (math::clamp(lo.x, -1, 1) + 1) * 0.5f * r.width) - 1;
        const float y0 = std::floor(r.y + (math::clamp(lo.y, -1, 1) + 1) * 0.5f * r.height) - 1;
        const float x1 = std::ceil(r.x + (math::clamp(hi.x, -1, 1) + 1) * 0.5f * r.width) + 1;
        const float y1 = std::ceil(r.y + (math::clamp(hi.y, -1, 1) + 1) * 0.5f * r.height) + 1;
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

// Which shadow maps fall on a receiver with these bounds, and where on screen the moving
// casters' shadows reach it (added to `moving`).
void markShadowReceiver(DrawItem& item, const Bounds& bounds, const LightingParams& LP,
                        const Matrix4x4& viewProj, ScreenArea& moving) {
    item.receiveShadows = false;
    if (!(LP.shadows && sqrDistanceToBox(LP.shadowEye, bounds) < LP.shadowDistance * LP.shadowDistance))
        return;
    // Which maps can fall on it, from its box seen along the sun.
    const Bounds lb = transformBounds(bounds, LP.lightView);
    const float R = LP.stillRadius;
    item.receiveShadows = lb.max().x > -R && lb.min().x < R && lb.max().y > -R && lb.min().y < R;
    // Shadows of moving casters fall on what lies farther from the sun than they do (lower
    // light-space z), inside their box seen along the sun.
    item.receiveMovingShadows = LP.movingShadows && item.receiveShadows && lb.max().x > LP.movingMin.x &&
                                lb.min().x < LP.movingMax.x && lb.max().y > LP.movingMin.y &&
                                lb.min().y < LP.movingMax.y && lb.min().z < LP.movingMax.z;
    if (!item.receiveMovingShadows) return;
    // Where the moving casters' shadows reach within this receiver's heights: their box, and its
    // corners slid along the sun's rays down to the receiver's lowest and highest level; on
    // screen, cut to the receiver's own rectangle.
    const Bounds& mb = LP.movingWorld;
    const Vector3 down = -LP.sunDir;
    Vector3 slo{1e30f, 1e30f, 0}, shi{-1e30f, -1e30f, 0}, rlo = slo, rhi = shi;
    bool behind = false, receiverBehind = false;
    auto addPoint = [&](const Vector3& q, Vector3& lo, Vector3& hi, bool& past) {
        const Vector4 c = viewProj * Vector4(q.x, q.y, q.z, 1);
        if (c.w <= 1e-4f) {
            past = true;
            return;
        }
        lo = Vector3::min(lo, {c.x / c.w, c.y / c.w, 0});
        hi = Vector3::max(hi, {c.x / c.w, c.y / c.w, 0});
    };
    for (int k = 0; k < 8; ++k) {
        const Vector3 c{(k & 1) ? mb.max().x : mb.min().x, (k & 2) ? mb.max().y : mb.min().y,
                        (k & 4) ? mb.max().z : mb.min().z};
        addPoint(c, slo, shi, behind);
        for (float y : {bounds.min().y, bounds.max().y}) {
            if (y >= c.y || down.y > -1e-3f) continue;
            addPoint(c + down * ((y - c.y) / down.y), slo, shi, behind);
        }
        addPoint({(k & 1) ? bounds.max().x : bounds.min().x, (k & 2) ? bounds.max().y : bounds.min().y,
                  (k & 4) ? bounds.max().z : bounds.min().z},
                 rlo, rhi, receiverBehind);
    }
    // A receiver reaching behind the camera may cover the whole view.
    if (receiverBehind) {
        rlo = {-1, -1, 0};
        rhi = {1, 1, 0};
    }
    if (behind || down.y > -1e-3f) {
        moving.full = true;
        return;
    }
    slo = Vector3::max(slo, rlo);
    shi = Vector3::min(shi, rhi);
    if (slo.x < shi.x && slo.y < shi.y) {
        moving.lo = Vector3::min(moving.lo, slo);
        moving.hi = Vector3::max(moving.hi, shi);
    } else {
        item.receiveMovingShadows = false;
    }
}

// The lights one renderer gets, as indices into the view's lights: per pixel first, then per vertex.
struct LightPick {
    uint8_t pixel[glsl::kMaxPixelLights], vertex[glsl::kMaxVertexLights];
    int pixelCount = 0, vertexCount = 0;
};

struct LightCandidate {
    float score;
    uint8_t index;
    bool pixelOk;
};

// The brightest lights that reach these bounds, within the budgets; `scratch` is reused between calls.
LightPick pickLights(const Bounds& bounds, uint32_t layerBit, const std::vector<GpuLight>& lights,
                     const std::vector<const Light*>& sources, int pixelBudget, int vertexBudget,
                     std::vector<LightCandidate>& scratch) {
    scratch.clear();
    for (size_t k = 0; k < lights.size(); ++k) {
        if (!(sources[k]->cullingMask & layerBit)) continue;
        const float d2 = sqrDistanceToBox(lights[k].position, bounds);
        if (d2 >= lights[k].range * lights[k].range) continue;
        const Color& c = lights[k].color;
        float score = (0.3f * c.r + 0.59f * c.g + 0.11f * c.b) * (1.0f - std::sqrt(d2) / lights[k].range);
        if (sources[k]->renderMode == LightRenderMode::ForcePixel) score += 1e6f;
        scratch.push_back(
            {score, static_cast<uint8_t>(k), sources[k]->renderMode != LightRenderMode::ForceVertex});
    }
    std::sort(scratch.begin(), scratch.end(),
              [](const LightCandidate& a, const LightCandidate& b) { return a.score > b.score; });
    LightPick pick;
    for (const LightCandidate& c : scratch) {
        if (c.pixelOk && pick.pixelCount < pixelBudget)
            pick.pixel[pick.pixelCount++] = c.index;
        else if (pick.vertexCount < vertexBudget)
            pick.vertex[pick.vertexCount++] = c.index;
    }
    return pick;
}

GpuLight gpuLight(const Light& l) {
    GpuLight g;
    g.position = l.transform().position();
    g.direction = l.transform().forward();
    g.color = l.color * l.intensity;
    g.range = l.range;
    if (l.type == LightType::Spot) {
        const float half = math::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * kDeg2Rad;
        g.cosOuter = std::cos(half);
        g.cosInner = std::cos(half * 0.75f);
    }
    return g;
}

// One particle system's live particles as quads facing the camera (right and up in the world),
// back to front when they blend as transparent.
ParticleBatch particleQuads(const ParticleSystem& ps, const Frustum& frustum, const Vector3& eye,
                            const Vector3& right, const Vector3& up) {
    ParticleBatch b;
    b.material = ps.material.get();
    std::vector<std::pair<float, const ParticleSystem::Particle*>> order;
    order.reserve(ps.particles().size());
    for (const auto& p : ps.particles()) {
        const Vector3 w = ps.worldPosition(p);
        if (!frustum.intersectsSphere(w, ps.sizeOf(p))) continue;
        order.push_back({(w - eye).sqrMagnitude(), &p});
    }
    if (b.material && b.material->blend == BlendMode::Transparent)
        std::sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    for (const auto& [dist, p] : order) {
        const Vector3 w = ps.worldPosition(*p);
        const float h = ps.sizeOf(*p) * 0.5f;
        const Color col = ps.colorOf(*p);
        auto b8 = [](float v) { return static_cast<uint32_t>(math::clamp01(v) * 255.0f + 0.5f); };
        const uint32_t pc = b8(col.r) | (b8(col.g) << 8) | (b8(col.b) << 16) | (b8(col.a) << 24);
        const Vector3 rx = right * h, uy = up * h;
        const ParticleVertex q[4] = {{w - rx - uy, {0, 0}, pc},
                                     {w - rx + uy, {0, 1}, pc},
                                     {w + rx + uy, {1, 1}, pc},
                                     {w + rx - uy, {1, 0}, pc}};
        for (int k : {0, 1, 2, 0, 2, 3}) b.vertices.push_back(q[k]);
    }
    return b;
}

}  // namespace

// What the passes of one camera's drawing hand on to the next.
struct RenderSystem::ViewBuild {
    explicit ViewBuild(const Camera& cam)
        : view(cam.worldToCameraMatrix()),
          proj(cam.projectionMatrix()),
          viewProj(proj * view),
          frustum(viewProj),
          eye(cam.viewPosition()),
          pixelsPerSlope(pixelsPerSlopeOf(proj, cam.pixelRect().height)) {}

    // A perspective view's pixels across per unit of size over distance (0 when orthographic):
    // an object's width on screen is about its size times this over its distance.
    static float pixelsPerSlopeOf(const Matrix4x4& proj, float pixelHeight) {
        const bool perspective = std::fabs(proj.at(3, 3)) < 1e-6f && std::fabs(proj.at(3, 2)) > 1e-6f;
        return perspective ? std::fabs(proj.at(1, 1)) * 0.5f * pixelHeight : 0.0f;
    }

    const Matrix4x4 view, proj, viewProj;
    const Frustum frustum;
    const Vector3 eye;
    const float pixelsPerSlope;
    std::vector<uint32_t> visible;  // entries in view
    std::vector<GpuLight> lights;   // point and spot lights reaching into the view
    std::vector<const Light*> lightSources;
    std::vector<DrawItem> opaque, transparent;
    ScreenArea movingShadows;
    std::vector<ParticleBatch> particles;
};

void RenderSystem::renderCamera(Camera& cam) {
    if (renderDepth_ >= kMaxRenderDepth) {
        log::warning("Camera '{}': cameras nested {} deep; not drawn", cam.name(), renderDepth_);
        return;
    }
    // Outside the frame (a camera drawn from update): make the GPU side ready first.
    if (!frameBegun_ && ensureGL()) {
        gl_->beginFrame(*display_->glContext(), display_->contextGeneration(), screenWidth(), screenHeight());
        glGeneration_ = display_->contextGeneration();
    }
    if (!frameBegun_) {
        refreshEntries();
        prepareFrameLighting();
    }
    Camera* outer = Camera::current();
    setCurrentCamera(&cam);
    ++renderDepth_;
    ++stats_.cameras;
    callComponents(world_, cam.object(), [](Component& c) { c.onPreCull(); });

    ViewBuild vb(cam);
    cullView(cam, vb);
    if (gl_) {
        ViewParams vp = viewParams(cam, vb);
        gatherLights(vb);
        buildDrawItems(vb);
        vp.movingShadowArea = vb.movingShadows.pixels(vp.viewport);
        buildParticles(cam, vb);
        gl_->drawView(vp, lighting_->params, vb.lights, vb.opaque, vb.transparent, vb.particles);
    }

    callComponents(world_, cam.object(), [](Component& c) { c.onPostRender(); });
    if (cam.targetTexture) cam.targetTexture->markRendered();
    --renderDepth_;
    setCurrentCamera(outer);
}

// Whatever stays under a pixel across leaves nothing to see but a flicker, and still costs its
// share of a draw and its vertices: a pedestrian a few hundred metres off, a post far away.
bool RenderSystem::tooSmallToSee(const Bounds& b, const ViewBuild& vb) {
    constexpr float kMinPixels = 1.0f;
    if (vb.pixelsPerSlope <= 0) return false;
    const float size = 2.0f * b.extents.magnitude();
    const float far = (b.center - vb.eye).magnitude() - size * 0.5f;
    return far > 0 && size * vb.pixelsPerSlope < kMinPixels * far;
}

void RenderSystem::cullView(Camera& cam, ViewBuild& vb) {
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        RendererEntry& e = entries_[i];
        MeshRenderer* r = e.renderer;
        if (!r || !r->mesh || !r->object().activeInHierarchy()) continue;
        if (!(cam.cullingMask & (1u << r->object().layer()))) continue;
        refreshEntry(e);
        if (!vb.frustum.intersects(e.bounds)) continue;
        if (tooSmallToSee(e.bounds, vb)) continue;
        vb.visible.push_back(i);
    }
    // "About to draw": may draw other cameras (mirrors), so the list above is ours alone.
    for (uint32_t i : vb.visible) {
        MeshRenderer* r = entries_[i].renderer;
        if (!r) continue;
        r->visibleFrame_ = frame_;
        callComponents(world_, r->object(), [](Component& c) { c.onWillRenderObject(); });
    }
    callComponents(world_, cam.object(), [](Component& c) { c.onPreRender(); });
    stats_.visibleRenderers += static_cast<int>(vb.visible.size());
}

ViewParams RenderSystem::viewParams(Camera& cam, const ViewBuild& vb) const {
    ViewParams vp;
    vp.view = vb.view;
    vp.proj = vb.proj;
    vp.eye = vb.eye;
    vp.target = cam.targetTexture.get();
    vp.viewport = cam.pixelRect();
    vp.clear = cam.clearFlags;
    vp.background = cam.backgroundColor;
    vp.invertCulling = invertCulling_;
    vp.fog = !cam.orthographic;
    if (Skybox* sb = cam.getComponent<Skybox>(); sb && sb->enabled() && sb->material)
        vp.sky = sb->material.get();
    else if (settings_.skybox)
        vp.sky = settings_.skybox.get();
    return vp;
}

void RenderSystem::gatherLights(ViewBuild& vb) const {
    for (Light* l : lights_) {
        if (l->type == LightType::Directional || !l->isActiveAndEnabled() || l->intensity <= 0 ||
            l->range <= 0)
            continue;
        if (!vb.frustum.intersectsSphere(l->transform().position(), l->range)) continue;
        vb.lights.push_back(gpuLight(*l));
        vb.lightSources.push_back(l);
        if (vb.lights.size() >= 255) break;
    }
}

void RenderSystem::buildDrawItems(ViewBuild& vb) {
    const int pixelBudget = math::clampInt(quality_.pixelLightCount, 0, glsl::kMaxPixelLights);
    const int vertexBudget = math::clampInt(quality_.vertexLightCount, 0, glsl::kMaxVertexLights);
    static const auto defaultMaterial = std::make_shared<Material>();
    const LightingParams& LP = lighting_->params;
    std::vector<LightCandidate> scratch;
    for (uint32_t i : vb.visible) {
        RendererEntry& e = entries_[i];
        MeshRenderer* r = e.renderer;
        if (!r || !r->mesh) continue;
        DrawItem base;
        base.mesh = r->mesh.get();
        base.model = e.model;
        base.distance = Vector3::distance(e.bounds.center, vb.eye);
        base.receiveShadows = false;
        if (r->receiveShadows) markShadowReceiver(base, e.bounds, LP, vb.viewProj, vb.movingShadows);
        const LightPick pick = pickLights(e.bounds, 1u << r->object().layer(), vb.lights, vb.lightSources,
                                          pixelBudget, vertexBudget, scratch);
        const int subs = r->mesh->subMeshCount();
        for (int s = 0; s < subs; ++s) {
            const Material* m =
                r->sharedMaterials.empty()
                    ? nullptr
                    : r->sharedMaterials[std::min<size_t>(s, r->sharedMaterials.size() - 1)].get();
            if (!m) m = defaultMaterial.get();
            DrawItem d = base;
            d.subMesh = s;
            d.material = m;
            if (m->shader->lit()) {
                d.pixelLights = static_cast<uint8_t>(pick.pixelCount);
                d.vertexLights = static_cast<uint8_t>(pick.vertexCount);
                std::memcpy(d.lights, pick.pixel, pick.pixelCount);
                std::memcpy(d.lights + pick.pixelCount, pick.vertex, pick.vertexCount);
            }
            (m->blend == BlendMode::Opaque ? vb.opaque : vb.transparent).push_back(d);
        }
    }
}

void RenderSystem::buildParticles(const Camera& cam, ViewBuild& vb) const {
    const Vector3 right{vb.view.at(0, 0), vb.view.at(0, 1), vb.view.at(0, 2)};
    const Vector3 up{vb.view.at(1, 0), vb.view.at(1, 1), vb.view.at(1, 2)};
    for (ParticleSystem* ps : particles_) {
        if (!ps->isActiveAndEnabled() || ps->particles().empty()) continue;
        if (!(cam.cullingMask & (1u << ps->object().layer()))) continue;
        ParticleBatch b = particleQuads(*ps, vb.frustum, vb.eye, right, up);
        if (!b.vertices.empty()) vb.particles.push_back(std::move(b));
    }
}

}  // namespace ak
