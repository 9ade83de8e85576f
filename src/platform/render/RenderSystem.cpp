// The frame's drawing: retained renderers refreshed when they move, one shared sun and shadow map,
// each camera culled and drawn in depth order with its callbacks, then the overlay and debug GUI.
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugGui.h"
#include "platform/render/Display.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Skybox.h"
#include "platform/render/gl/GlContext.h"
#include "platform/render/gl/GlRenderer.h"

namespace ak {

void setCurrentCamera(Camera* c);

Bounds transformBounds(const Bounds& local, const Matrix4x4& m) {
    const Vector3 c = m.multiplyPoint3x4(local.center);
    Vector3 e;
    for (int r = 0; r < 3; ++r)
        e[r] = std::fabs(m.at(r, 0)) * local.extents.x + std::fabs(m.at(r, 1)) * local.extents.y +
               std::fabs(m.at(r, 2)) * local.extents.z;
    return {c, e};
}

namespace {

constexpr int kMaxRenderDepth = 8;

struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4x4& m) {
        const Vector4 r0 = m.row(0), r1 = m.row(1), r2 = m.row(2), r3 = m.row(3);
        auto add = [](const Vector4& a, const Vector4& b, float s) {
            return Vector4(a.x + b.x * s, a.y + b.y * s, a.z + b.z * s, a.w + b.w * s);
        };
        planes[0] = add(r3, r0, 1);
        planes[1] = add(r3, r0, -1);
        planes[2] = add(r3, r1, 1);
        planes[3] = add(r3, r1, -1);
        planes[4] = add(r3, r2, 1);
        planes[5] = add(r3, r2, -1);
    }
    bool intersects(const Bounds& b) const {
        for (const Vector4& p : planes) {
            const float d = p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w;
            const float r = std::fabs(p.x) * b.extents.x + std::fabs(p.y) * b.extents.y + std::fabs(p.z) * b.extents.z;
            if (d + r < 0) return false;
        }
        return true;
    }
    bool intersectsSphere(const Vector3& c, float radius) const {
        for (const Vector4& p : planes) {
            const float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
            if (len < 1e-12f) continue;
            if ((p.x * c.x + p.y * c.y + p.z * c.z + p.w) / len < -radius) return false;
        }
        return true;
    }
};

float sqrDistanceToBox(const Vector3& p, const Bounds& b) {
    float d = 0;
    for (int i = 0; i < 3; ++i) {
        const float lo = b.center[i] - b.extents[i], hi = b.center[i] + b.extents[i];
        if (p[i] < lo) d += (lo - p[i]) * (lo - p[i]);
        else if (p[i] > hi) d += (p[i] - hi) * (p[i] - hi);
    }
    return d;
}

float smoothstep(float a, float b, float x) {
    const float t = math::clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}

template <typename F>
void callComponents(World& world, SceneObject& o, F&& fn) {
    // Copied: a callback may add components (a mirror adding its camera's helpers).
    std::vector<std::shared_ptr<Component>> list = o.components();
    for (const auto& c : list)
        if (!c->isDestroyed() && c->enabled()) world.guard(c.get(), Phase::Callback, [&] { fn(*c); });
}

}  // namespace

struct RenderSystem::RendererEntry {
    MeshRenderer* renderer = nullptr;
    uint64_t transformVersion = 0;
    uint64_t meshId = 0, meshVersion = 0;
    Matrix4x4 model;
    Bounds bounds;
    uint64_t lastMoved = 0;    // frame of the last move after it was first placed
    bool inStillShadow = false;
};

// Shadows come from two maps along the same sun direction and depth range: one of the casters
// that stand still, drawn again only when the view leaves it, the sun turns or one of them
// moves; and a small one each frame around the casters that move (the bus, traffic).
struct RenderSystem::FrameLighting {
    LightingParams params;
    std::vector<DrawItem> casters;
    bool stillValid = false;
    bool stillDirty = false;
    Vector3 stillSun;
    Vector3 stillCentre;  // world
    float stillRadius = 0;
    int stillRes = 0;
    float stillDistance = 0;
    uint64_t stillBuilt = 0;
    Matrix4x4 lightView, lightProj;
};

namespace {
// Frames a caster must stand still before it joins the still map.
constexpr uint64_t kStillFrames = 30;
}  // namespace

RenderSystem::RenderSystem(World& world, Display* display)
    : world_(world), display_(display), lighting_(std::make_unique<FrameLighting>()) {
    ensureGL();
    debugGui_ = std::make_unique<DebugGui>(gl_ != nullptr);
    if (display_) {
        activeListener_ = display_->addActiveListener([this](bool active) {
            // Only undo a pause we made: the game may have paused the clock itself.
            if (!active && !world_.clock().paused()) {
                world_.clock().setPaused(true);
                pausedClock_ = true;
            } else if (active && pausedClock_) {
                world_.clock().setPaused(false);
                pausedClock_ = false;
            }
        });
        eventListener_ = display_->addEventListener([this](const SDL_Event& e) { debugGui_->handleEvent(e); });
        closeListener_ = display_->addCloseListener([this] {
            // The display goes first: free our GL objects while its context lives, then draw nothing.
            if (gl_) {
                display_->glContext();
                gl_.reset();
            }
            lastWidth_ = display_->width();
            lastHeight_ = display_->height();
            display_ = nullptr;
        });
    }
}

RenderSystem::~RenderSystem() {
    if (display_) {
        display_->removeListener(activeListener_);
        display_->removeListener(eventListener_);
        display_->removeListener(closeListener_);
    }
    for (Camera* c : cameras_) c->registeredWith_ = nullptr;
    for (RendererEntry& e : entries_)
        if (e.renderer) e.renderer->registeredWith_ = nullptr;
    for (Light* l : lights_) l->registeredWith_ = nullptr;
    for (ParticleSystem* p : particles_) p->registeredWith_ = nullptr;
    if (gl_ && display_ && display_->glContext() && display_->contextGeneration() == glGeneration_) gl_.reset();
    else if (gl_) gl_->abandon();
}

bool RenderSystem::ensureGL() {
    GlContext* ctx = display_ ? display_->glContext() : nullptr;
    if (!ctx) {
        // The context is gone for good: its objects went with it.
        if (gl_) {
            gl_->abandon();
            gl_.reset();
        }
        return false;
    }
    if (!gl_) {
        gl_ = std::make_unique<GlRenderer>(*ctx);
        glGeneration_ = display_->contextGeneration();
        if (gl_->failedPrograms() > 0) log::warning("Renderer: {} shader programs fell back", gl_->failedPrograms());
    }
    return true;
}

int RenderSystem::screenWidth() const { return display_ ? display_->width() : lastWidth_; }
int RenderSystem::screenHeight() const { return display_ ? display_->height() : lastHeight_; }
float RenderSystem::time() const { return world_.clock().time(); }

void RenderSystem::addCamera(Camera* c) {
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
    c->registeredWith_ = this;
}

void RenderSystem::removeCamera(Camera* c) {
    cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), c), cameras_.end());
    c->registeredWith_ = nullptr;
}

uint32_t RenderSystem::addRenderer(MeshRenderer* r) {
    if (r->registeredWith_ == this) return r->slot_;
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    entries_[slot] = RendererEntry{};
    entries_[slot].renderer = r;
    r->registeredWith_ = this;
    r->slot_ = slot;
    return slot;
}

void RenderSystem::removeRenderer(MeshRenderer* r, uint32_t slot) {
    if (slot < entries_.size() && entries_[slot].renderer == r) {
        // Its shadow is baked into the still map: that map must be drawn again without it.
        if (entries_[slot].inStillShadow) lighting_->stillDirty = true;
        entries_[slot].renderer = nullptr;
        freeSlots_.push_back(slot);
    }
    r->registeredWith_ = nullptr;
}

void RenderSystem::addLight(Light* l) {
    if (std::find(lights_.begin(), lights_.end(), l) == lights_.end()) lights_.push_back(l);
    l->registeredWith_ = this;
}

void RenderSystem::removeLight(Light* l) {
    lights_.erase(std::remove(lights_.begin(), lights_.end(), l), lights_.end());
    l->registeredWith_ = nullptr;
}

void RenderSystem::addParticles(ParticleSystem* p) {
    if (std::find(particles_.begin(), particles_.end(), p) == particles_.end()) particles_.push_back(p);
    p->registeredWith_ = this;
}

void RenderSystem::removeParticles(ParticleSystem* p) {
    particles_.erase(std::remove(particles_.begin(), particles_.end(), p), particles_.end());
    p->registeredWith_ = nullptr;
}

int RenderSystem::addOverlay(std::function<void(UiBatch&)> fill) {
    overlays_.push_back({nextOverlay_, std::move(fill)});
    return nextOverlay_++;
}

void RenderSystem::removeOverlay(int id) {
    overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(), [id](const Overlay& o) { return o.id == id; }),
                    overlays_.end());
}

Light* RenderSystem::sun() const {
    if (Light* s = settings_.sun.get(); s && s->isActiveAndEnabled()) return s;
    Light* best = nullptr;
    for (Light* l : lights_)
        if (l->type == LightType::Directional && l->isActiveAndEnabled() && (!best || l->intensity > best->intensity))
            best = l;
    return best;
}

RenderSystem::SkyColors RenderSystem::skyColors(const Vector3& towardsSun) {
    const float e = towardsSun.normalized().y;
    const float day = smoothstep(-0.18f, 0.12f, e);
    // Reds near the horizon while the sun is low, on either side of it.
    const float dusk = math::clamp01(1.0f - std::fabs(e + 0.02f) / 0.22f);
    const Color dayZenith(0.24f, 0.46f, 0.86f), dayHorizon(0.72f, 0.82f, 0.93f), dayGround(0.40f, 0.38f, 0.35f);
    const Color nightZenith(0.010f, 0.016f, 0.045f), nightHorizon(0.035f, 0.045f, 0.085f),
        nightGround(0.015f, 0.015f, 0.02f);
    const Color duskHorizon(0.98f, 0.52f, 0.28f);
    SkyColors s;
    s.daylight = day;
    s.zenith = Color::lerp(nightZenith, dayZenith, day);
    s.horizon = Color::lerp(Color::lerp(nightHorizon, dayHorizon, day), duskHorizon, dusk * 0.75f);
    s.ground = Color::lerp(nightGround, dayGround, day);
    return s;
}

void RenderSystem::refreshEntry(RendererEntry& e) {
    MeshRenderer* r = e.renderer;
    const Transform& t = r->transform();
    const uint64_t meshId = r->mesh ? r->mesh->id() : 0, meshVersion = r->mesh ? r->mesh->version() : 0;
    if (e.transformVersion == t.version() && e.meshId == meshId && e.meshVersion == meshVersion) return;
    // The first placement is no move; any later one makes it a moving caster for a while.
    if (e.transformVersion != 0) {
        e.lastMoved = frame_;
        if (e.inStillShadow) {
            e.inStillShadow = false;
            lighting_->stillDirty = true;
        }
    }
    e.transformVersion = t.version();
    e.meshId = meshId;
    e.meshVersion = meshVersion;
    e.model = t.localToWorldMatrix();
    e.bounds = r->mesh ? transformBounds(r->mesh->bounds(), e.model) : Bounds{t.position(), {}};
}

void RenderSystem::refreshEntries() {
    for (RendererEntry& e : entries_)
        if (e.renderer) {
            refreshEntry(e);
            e.renderer->currentFrame_ = frame_;
        }
}

void RenderSystem::prepareFrameLighting() {
    LightingParams& L = lighting_->params;
    L = LightingParams{};
    L.time = world_.clock().time();
    Light* s = sun();
    Vector3 towards{0.3f, 0.8f, 0.2f};
    if (s) towards = -(s->transform().forward());
    towards = towards.normalized();
    if (towards == Vector3::zero()) towards = Vector3::up();
    const SkyColors sky = skyColors(towards);
    L.sunDir = towards;
    if (s) {
        // Below the horizon the sun lights nothing; it fades out over the last degrees.
        const float up = smoothstep(-0.03f, 0.06f, towards.y);
        L.sunColor = s->color * (s->intensity * up);
        L.shadowStrength = s->shadowStrength;
    }
    L.zenith = sky.zenith;
    L.horizon = sky.horizon;
    L.ground = sky.ground;
    const float ai = settings_.ambientIntensity;
    if (settings_.ambientMode == AmbientMode::Sky) {
        L.ambientSky = Color::lerp(sky.zenith, sky.horizon, 0.35f) * (0.65f * ai);
        L.ambientEquator = sky.horizon * (0.55f * ai);
        L.ambientGround = sky.ground * (0.6f * ai);
    } else {
        L.ambientSky = L.ambientEquator = settings_.ambientSky * ai;
        L.ambientGround = settings_.ambientGround * ai;
    }
    if (settings_.fog) {
        L.fogMode = settings_.fogMode == FogMode::Linear ? 1 : (settings_.fogMode == FogMode::Exponential ? 2 : 3);
        L.fogColor = settings_.fogFromSky ? sky.horizon : settings_.fogColor;
        L.fogStart = settings_.fogStart;
        L.fogEnd = settings_.fogEnd;
        L.fogDensity = settings_.fogDensity;
    }
}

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
        const float hy = ref->orthographic ? ref->orthographicSize : d * std::tan(ref->fieldOfView * 0.5f * kDeg2Rad);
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
    const bool sunTurned = !F.stillValid || Vector3::dot(F.stillSun, L.sunDir) < std::cos(0.25f * kDeg2Rad);
    const bool viewLeft = !F.stillValid || Vector3::distance(centre, F.stillCentre) + radius > F.stillRadius;
    const bool settingsChanged = F.stillRes != res || F.stillDistance != quality_.shadowDistance;
    bool newcomers = false;  // still casters not yet in the still map
    auto eligible = [&](const RendererEntry& e) {
        MeshRenderer* r = e.renderer;
        return r && r->castShadows && r->mesh && r->object().activeInHierarchy() &&
               (s->cullingMask & (1u << r->object().layer())) && (e.lastMoved == 0 || frame_ >= e.lastMoved + kStillFrames);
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
            const Material* m = r->sharedMaterials.empty()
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
        const Quaternion rot =
            Quaternion::lookRotation(-L.sunDir, std::fabs(L.sunDir.y) > 0.99f ? Vector3::forward() : Vector3::up());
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
        if (gl_) gl_->renderShadowMap(0, res, s->shadows == LightShadows::Soft, F.lightProj * F.lightView, F.casters);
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
        if (moving.empty()) L.movingWorld = e.bounds;
        else L.movingWorld.encapsulate(e.bounds);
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
            while (mres < res && static_cast<float>(mres) < 1.5f * res * size / (2 * R)) mres *= 2;
            const float texel = size / mres;
            lo.x = std::floor(lo.x / texel) * texel;
            lo.y = std::floor(lo.y / texel) * texel;
            const Matrix4x4 mProj = Matrix4x4::ortho(lo.x, lo.x + size, lo.y, lo.y + size, -R - behind, R);
            if (gl_) gl_->renderShadowMap(1, mres, s->shadows == LightShadows::Soft, mProj * F.lightView, moving);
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

void RenderSystem::render(World&) {
    ++frame_;
    stats_ = {};
    if (gl_) gl_->resetStats();
    const bool haveGL = ensureGL();
    if (haveGL) {
        glGeneration_ = display_->contextGeneration();
        gl_->beginFrame(*display_->glContext(), glGeneration_, screenWidth(), screenHeight());
        gl_->clearScreen();
    }
    refreshEntries();
    prepareFrameLighting();

    std::vector<Camera*> order;
    for (Camera* c : cameras_)
        if (c->isActiveAndEnabled()) order.push_back(c);
    std::stable_sort(order.begin(), order.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    Camera* ref = Camera::main(world_);
    if (!ref || ref->targetTexture) {
        ref = nullptr;
        for (Camera* c : order)
            if (!c->targetTexture) {
                ref = c;
                break;
            }
    }
    if (!ref && !order.empty()) ref = order.front();
    renderShadows(ref);
    if (gl_) stats_.shadowTriangles = gl_->stats().triangles;

    frameBegun_ = true;
    for (Camera* c : order)
        if (std::find(cameras_.begin(), cameras_.end(), c) != cameras_.end() && c->isActiveAndEnabled())
            renderCamera(*c);

    ui_.clear();
    ui_.screenWidth = screenWidth();
    ui_.screenHeight = screenHeight();
    for (size_t i = 0; i < overlays_.size(); ++i) {
        auto fill = overlays_[i].fill;  // copied: an overlay may remove itself
        try {
            fill(ui_);
        } catch (const std::exception& e) {
            log::error("Overlay {} failed: {}", overlays_[i].id, e.what());
        }
    }
    if (gl_) gl_->drawOverlay(ui_, screenWidth(), screenHeight());
    debugGui_->runFrame(world_.clock().unscaledDeltaTime(), screenWidth(), screenHeight());
    if (gl_ && debugGui_->drawable()) gl_->drawImGui(debugGui_->drawData(), debugGui_->fontTexture(), screenWidth(),
                                                     screenHeight());
    if (gl_) {
        stats_.drawCalls = gl_->stats().drawCalls;
        stats_.triangles = gl_->stats().triangles;
    }
    frameBegun_ = false;
}

void RenderSystem::endOfFrame(World&) {
    for (const std::string& path : screenshots_) {
        if (display_ && display_->saveFrame(path)) log::message("Screenshot saved to {}", path);
    }
    screenshots_.clear();
}

bool RenderSystem::requestScreenshot(const std::string& path) {
    if (!gl_) {
        log::warning("Screenshot {}: nothing is drawn in this run", path);
        return false;
    }
    screenshots_.push_back(path);
    return true;
}

bool RenderSystem::readPixels(RenderTexture& t) { return gl_ && gl_->readPixels(t); }

int RenderSystem::warmUp() {
    if (!ensureGL()) return 0;
    gl_->buildAllPrograms();
    return gl_->failedPrograms();
}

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
        if (Skybox* sb = cam.getComponent<Skybox>(); sb && sb->enabled() && sb->material) vp.sky = sb->material.get();
        else if (settings_.skybox) vp.sky = settings_.skybox.get();

        // Point and spot lights that reach into this view.
        std::vector<GpuLight> lights;
        std::vector<const Light*> lightSrc;
        for (Light* l : lights_) {
            if (l->type == LightType::Directional || !l->isActiveAndEnabled() || l->intensity <= 0 || l->range <= 0)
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
                        addPoint({(k & 1) ? e.bounds.max().x : e.bounds.min().x, (k & 2) ? e.bounds.max().y : e.bounds.min().y,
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
                float score = (0.3f * c.r + 0.59f * c.g + 0.11f * c.b) * (1.0f - std::sqrt(d2) / lights[k].range);
                if (lightSrc[k]->renderMode == LightRenderMode::ForcePixel) score += 1e6f;
                cands.push_back({score, static_cast<uint8_t>(k), lightSrc[k]->renderMode != LightRenderMode::ForceVertex});
            }
            std::sort(cands.begin(), cands.end(), [](const Cand& a, const Cand& b) { return a.score > b.score; });
            uint8_t pixel[glsl::kMaxPixelLights], vert[glsl::kMaxVertexLights];
            int np = 0, nv = 0;
            for (const Cand& c : cands) {
                if (c.pixelOk && np < pixelBudget) pixel[np++] = c.index;
                else if (nv < vertexBudget) vert[nv++] = c.index;
            }
            const int subs = r->mesh->subMeshCount();
            for (int s = 0; s < subs; ++s) {
                const Material* m = r->sharedMaterials.empty()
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
                std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
            for (const auto& [dist, p] : order) {
                const Vector3 w = ps->worldPosition(*p);
                const float h = ps->sizeOf(*p) * 0.5f;
                const Color col = ps->colorOf(*p);
                auto b8 = [](float v) { return static_cast<uint32_t>(math::clamp01(v) * 255.0f + 0.5f); };
                const uint32_t pc = b8(col.r) | (b8(col.g) << 8) | (b8(col.b) << 16) | (b8(col.a) << 24);
                const Vector3 rx = right * h, uy = up * h;
                const ParticleVertex q[4] = {{w - rx - uy, {0, 0}, pc}, {w - rx + uy, {0, 1}, pc},
                                             {w + rx + uy, {1, 1}, pc}, {w + rx - uy, {1, 0}, pc}};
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
