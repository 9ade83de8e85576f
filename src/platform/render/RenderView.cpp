// One camera's drawing: its calls, culling, the lights and shadow maps each renderer gets, the
// particles facing it, and the hand-over to the GL side.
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

    const Matrix4x4 view = cam.worldToCameraMatrix();
    const Matrix4x4 proj = cam.projectionMatrix();
    const Matrix4x4 viewProj = proj * view;
    const Frustum frustum(viewProj);
    const Vector3 eye = cam.viewPosition();

    std::vector<uint32_t> visible;
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        RendererEntry& e = entries_[i];
        MeshRenderer* r = e.renderer;
        if (!r || !r->mesh || !r->object().activeInHierarchy()) continue;
        if (!(cam.cullingMask & (1u << r->object().layer()))) continue;
        refreshEntry(e);
        if (!frustum.intersects(e.bounds)) continue;
        visible.push_back(i);
    }
    // "About to draw": may draw other cameras (mirrors), so the list above is ours alone.
    for (uint32_t i : visible) {
        MeshRenderer* r = entries_[i].renderer;
        if (!r) continue;
        r->visibleFrame_ = frame_;
        callComponents(world_, r->object(), [](Component& c) { c.onWillRenderObject(); });
    }
    callComponents(world_, cam.object(), [](Component& c) { c.onPreRender(); });
    stats_.visibleRenderers += static_cast<int>(visible.size());

    if (gl_) {
        ViewParams vp;
        vp.view = view;
        vp.proj = proj;
        vp.eye = eye;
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

        // Point and spot lights that reach into this view.
        std::vector<GpuLight> lights;
        std::vector<const Light*> lightSrc;
        for (Light* l : lights_) {
            if (l->type == LightType::Directional || !l->isActiveAndEnabled() || l->intensity <= 0 ||
                l->range <= 0)
                continue;
            const Vector3 pos = l->transform().position();
            if (!frustum.intersectsSphere(pos, l->range)) continue;
            GpuLight g;
            g.position = pos;
            g.direction = l->transform().forward();
            g.color = l->color * l->intensity;
            g.range = l->range;
            if (l->type == LightType::Spot) {
                const float half = math::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * kDeg2Rad;
                g.cosOuter = std::cos(half);
                g.cosInner = std::cos(half * 0.75f);
            }
            lights.push_back(g);
            lightSrc.push_back(l);
            if (lights.size() >= 255) break;
        }
        const int pixelBudget = math::clampInt(quality_.pixelLightCount, 0, glsl::kMaxPixelLights);
        const int vertexBudget = math::clampInt(quality_.vertexLightCount, 0, glsl::kMaxVertexLights);

        static const auto defaultMaterial = std::make_shared<Material>();
        const LightingParams& LP = lighting_->params;
        Vector3 movingLo{1e30f, 1e30f, 0}, movingHi{-1e30f, -1e30f, 0};
        bool movingAreaFull = false;
        std::vector<DrawItem> opaque, transparent;
        struct Cand {
            float score;
            uint8_t index;
            bool pixelOk;
        };
        std::vector<Cand> cands;
        for (uint32_t i : visible) {
            RendererEntry& e = entries_[i];
            MeshRenderer* r = e.renderer;
            if (!r || !r->mesh) continue;
            DrawItem base;
            base.mesh = r->mesh.get();
            base.model = e.model;
            base.distance = Vector3::distance(e.bounds.center, eye);
            base.receiveShadows = false;
            if (r->receiveShadows && LP.shadows &&
                sqrDistanceToBox(LP.shadowEye, e.bounds) < LP.shadowDistance * LP.shadowDistance) {
                // Which maps can fall on it, from its box seen along the sun.
                const Bounds lb = transformBounds(e.bounds, LP.lightView);
                const float R = LP.stillRadius;
                base.receiveShadows = lb.max().x > -R && lb.min().x < R && lb.max().y > -R && lb.min().y < R;
                // Shadows of moving casters fall on what lies farther from the sun than they do
                // (lower light-space z), inside their box seen along the sun.
                base.receiveMovingShadows = LP.movingShadows && base.receiveShadows &&
                                            lb.max().x > LP.movingMin.x && lb.min().x < LP.movingMax.x &&
                                            lb.max().y > LP.movingMin.y && lb.min().y < LP.movingMax.y &&
                                            lb.min().z < LP.movingMax.z;
                if (base.receiveMovingShadows) {
                    // Where the moving casters' shadows reach within this receiver's heights: their
                    // box, and its corners slid along the sun's rays down to the receiver's lowest
                    // and highest level; on screen, cut to the receiver's own rectangle.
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
                        for (float y : {e.bounds.min().y, e.bounds.max().y}) {
                            if (y >= c.y || down.y > -1e-3f) continue;
                            addPoint(c + down * ((y - c.y) / down.y), slo, shi, behind);
                        }
                        addPoint({(k & 1) ? e.bounds.max().x : e.bounds.min().x,
                                  (k & 2) ? e.bounds.max().y : e.bounds.min().y,
                                  (k & 4) ? e.bounds.max().z : e.bounds.min().z},
                                 rlo, rhi, receiverBehind);
                    }
                    // A receiver reaching behind the camera may cover the whole view.
                    if (receiverBehind) {
                        rlo = {-1, -1, 0};
                        rhi = {1, 1, 0};
                    }
                    if (behind || down.y > -1e-3f) {
                        movingAreaFull = true;
                    } else {
                        slo = Vector3::max(slo, rlo);
                        shi = Vector3::min(shi, rhi);
                        if (slo.x < shi.x && slo.y < shi.y) {
                            movingLo = Vector3::min(movingLo, slo);
                            movingHi = Vector3::max(movingHi, shi);
                        } else {
                            base.receiveMovingShadows = false;
                        }
                    }
                }
            }
            // The brightest lights that reach this renderer, per pixel first, the rest per vertex.
            cands.clear();
            const uint32_t layerBit = 1u << r->object().layer();
            for (size_t k = 0; k < lights.size(); ++k) {
                if (!(lightSrc[k]->cullingMask & layerBit)) continue;
                const float d2 = sqrDistanceToBox(lights[k].position, e.bounds);
                if (d2 >= lights[k].range * lights[k].range) continue;
                const Color& c = lights[k].color;
                float score =
                    (0.3f * c.r + 0.59f * c.g + 0.11f * c.b) * (1.0f - std::sqrt(d2) / lights[k].range);
                if (lightSrc[k]->renderMode == LightRenderMode::ForcePixel) score += 1e6f;
                cands.push_back({score, static_cast<uint8_t>(k),
                                 lightSrc[k]->renderMode != LightRenderMode::ForceVertex});
            }
            std::sort(cands.begin(), cands.end(),
                      [](const Cand& a, const Cand& b) { return a.score > b.score; });
            uint8_t pixel[glsl::kMaxPixelLights], vert[glsl::kMaxVertexLights];
            int np = 0, nv = 0;
            for (const Cand& c : cands) {
                if (c.pixelOk && np < pixelBudget)
                    pixel[np++] = c.index;
                else if (nv < vertexBudget)
                    vert[nv++] = c.index;
            }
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
                    d.pixelLights = static_cast<uint8_t>(np);
                    d.vertexLights = static_cast<uint8_t>(nv);
                    std::memcpy(d.lights, pixel, np);
                    std::memcpy(d.lights + np, vert, nv);
                }
                (m->blend == BlendMode::Opaque ? opaque : transparent).push_back(d);
            }
        }

        // The moving shadows' area in the viewport's pixels, a pixel wider for rounding.
        if (movingAreaFull) {
            vp.movingShadowArea = vp.viewport;
        } else if (movingHi.x >= movingLo.x) {
            const Rect& r = vp.viewport;
            const float x0 = std::floor(r.x + (math::clamp(movingLo.x, -1, 1) + 1) * 0.5f * r.width) - 1;
            const float y0 = std::floor(r.y + (math::clamp(movingLo.y, -1, 1) + 1) * 0.5f * r.height) - 1;
            const float x1 = std::ceil(r.x + (math::clamp(movingHi.x, -1, 1) + 1) * 0.5f * r.width) + 1;
            const float y1 = std::ceil(r.y + (math::clamp(movingHi.y, -1, 1) + 1) * 0.5f * r.height) + 1;
            vp.movingShadowArea = {x0, y0, x1 - x0, y1 - y0};
        }

        // Particles as quads facing this camera.
        std::vector<ParticleBatch> particleBatches;
        const Vector3 right{view.at(0, 0), view.at(0, 1), view.at(0, 2)};
        const Vector3 up{view.at(1, 0), view.at(1, 1), view.at(1, 2)};
        for (ParticleSystem* ps : particles_) {
            if (!ps->isActiveAndEnabled() || ps->particles().empty()) continue;
            if (!(cam.cullingMask & (1u << ps->object().layer()))) continue;
            ParticleBatch b;
            b.material = ps->material.get();
            std::vector<std::pair<float, const ParticleSystem::Particle*>> order;
            order.reserve(ps->particles().size());
            for (const auto& p : ps->particles()) {
                const Vector3 w = ps->worldPosition(p);
                if (!frustum.intersectsSphere(w, ps->sizeOf(p))) continue;
                order.push_back({(w - eye).sqrMagnitude(), &p});
            }
            if (b.material && b.material->blend == BlendMode::Transparent)
                std::sort(order.begin(), order.end(),
                          [](const auto& a, const auto& b) { return a.first > b.first; });
            for (const auto& [dist, p] : order) {
                const Vector3 w = ps->worldPosition(*p);
                const float h = ps->sizeOf(*p) * 0.5f;
                const Color col = ps->colorOf(*p);
                auto b8 = [](float v) { return static_cast<uint32_t>(math::clamp01(v) * 255.0f + 0.5f); };
                const uint32_t pc = b8(col.r) | (b8(col.g) << 8) | (b8(col.b) << 16) | (b8(col.a) << 24);
                const Vector3 rx = right * h, uy = up * h;
                const ParticleVertex q[4] = {{w - rx - uy, {0, 0}, pc},
                                             {w - rx + uy, {0, 1}, pc},
                                             {w + rx + uy, {1, 1}, pc},
                                             {w + rx - uy, {1, 0}, pc}};
                for (int k : {0, 1, 2, 0, 2, 3}) b.vertices.push_back(q[k]);
            }
            if (!b.vertices.empty()) particleBatches.push_back(std::move(b));
        }
        gl_->drawView(vp, lighting_->params, lights, opaque, transparent, particleBatches);
    }

    callComponents(world_, cam.object(), [](Component& c) { c.onPostRender(); });
    if (cam.targetTexture) cam.targetTexture->markRendered();
    --renderDepth_;
    setCurrentCamera(outer);
}

}  // namespace ak
