// The frame: retained renderers refreshed when they move, the sun, sky and shadow maps shared by
// every camera, the cameras in depth order (RenderView.cpp), then the overlay and debug GUI.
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
#include "platform/render/RenderFrame.h"
#include "platform/render/gl/GlContext.h"
#include "platform/render/gl/GlRenderer.h"

namespace ak {
// A null display is allowed: there is then no GL renderer and no listener, yet the frame logic
// still runs. ensureGL() has to come before the debug GUI, which is told whether a renderer
// exists.
RenderSystem::RenderSystem(World& world, Display* display)
    : world_(world), display_(display), lighting_(std::make_unique<FrameLighting>()) {
    ensureGL();
    debugGui_ = std::make_unique<DebugGui>(gl_ != nullptr);
    if (display_) {
        activeListener_ = display_->addActiveListener([this](bool active) {
            // Only undo a pause we made: the game may have paused the clock itself.
            if (!active && !world_.clock().paused()) {
                // Example: if the game paused the clock before focus was lost, this branch is
                // skipped, pausedClock_ stays false, and regaining focus leaves the game paused.
                world_.clock().setPaused(true);
                pausedClock_ = true;
            } else if (active && pausedClock_) {
                world_.clock().setPaused(false);
                pausedClock_ = false;
            }
        });
        eventListener_ =
            display_->addEventListener([this](const SDL_Event& e) { debugGui_->handleEvent(e); });
        closeListener_ = display_->addCloseListener([this] {
            // The display goes first: free our GL objects while its context lives, then draw nothing.
            if (gl_) {
                display_->glContext();
                gl_.reset();
            }
            // screenWidth() and screenHeight() answer with these once display_ is null. Clearing
            // display_ also makes ensureGL() fail from now on and keeps the destructor from
            // touching the closed display.
            lastWidth_ = display_->width();
            lastHeight_ = display_->height();
            display_ = nullptr;
        });
    }
}

// The listeners capture `this`, so they must be removed before the object goes. Components may
// outlive the system, so their back pointers are cleared too; entries with no renderer are free
// slots.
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
    // GL objects may be deleted only in the context that made them. If the context is gone or its
    // generation has changed, the renderer is told to abandon them instead.
    if (gl_ && display_ && display_->glContext() && display_->contextGeneration() == glGeneration_)
        gl_.reset();
    else if (gl_)
        gl_->abandon();
}

// Makes the renderer on the first call that finds a context and keeps it for later calls. The
// constructor, render() and warmUp() all come through here; false means nothing can be drawn.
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
        if (gl_->failedPrograms() > 0)
            log::warning("Renderer: {} shader programs fell back", gl_->failedPrograms());
    }
    return true;
}

int RenderSystem::screenWidth() const {
    return display_ ? display_->width() : lastWidth_;
}
int RenderSystem::screenHeight() const {
    return display_ ? display_->height() : lastHeight_;
}
float RenderSystem::time() const {
    return world_.clock().time();
}

void RenderSystem::addCamera(Camera* c) {
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
    c->registeredWith_ = this;
}

void RenderSystem::removeCamera(Camera* c) {
    cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), c), cameras_.end());
    c->registeredWith_ = nullptr;
}

// Returns the renderer's index in entries_, which stays valid until it is removed because entries
// are never shifted. Freed slots are reused last in, first out: after 3 and then 5 are freed, the
// next renderer gets 5. Adding one twice returns its existing slot.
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
    // A reused slot must not inherit its former owner's state. The zero transformVersion also
    // tells refreshEntry() that the renderer has not been placed yet.
    entries_[slot] = RendererEntry{};
    entries_[slot].renderer = r;
    r->registeredWith_ = this;
    r->slot_ = slot;
    return slot;
}

// The slot counts only if it still holds this renderer, so an outdated slot number cannot evict
// another one. The entry stays in the list with a null renderer, which the loops over entries_
// have to allow for.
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

// Ids only count up and are not reused, so removeOverlay() with an old id does nothing.
int RenderSystem::addOverlay(std::function<void(UiBatch&)> fill) {
    overlays_.push_back({nextOverlay_, std::move(fill)});
    return nextOverlay_++;
}

void RenderSystem::removeOverlay(int id) {
    overlays_.erase(
        std::remove_if(overlays_.begin(), overlays_.end(), [id](const Overlay& o) { return o.id == id; }),
        overlays_.end());
}

// An active light named in the settings wins, whatever its type. Otherwise the brightest active
// directional light is taken, the earliest registered on a tie. Null when there is none.
Light* RenderSystem::sun() const {
    if (Light* s = settings_.sun.get(); s && s->isActiveAndEnabled()) return s;
    Light* best = nullptr;
    for (Light* l : lights_)
        if (l->type == LightType::Directional && l->isActiveAndEnabled() &&
            (!best || l->intensity > best->intensity))
            best = l;
    return best;
}

RenderSystem::SkyColors RenderSystem::skyColors(const Vector3& towardsSun) {
    // The height of the unit direction, i.e. the sine of the sun's elevation: 1 overhead, 0 at the
    // horizon, negative below it.
    const float e = towardsSun.normalized().y;
    // At the horizon e is 0, so t = 0.18 / 0.30 = 0.6 and day = 0.36 * 1.8 = 0.648: still more day
    // than night. It reaches 0 at e = -0.18 and 1 at e = 0.12.
    const float day = smoothstep(-0.18f, 0.12f, e);
    // Reds near the horizon while the sun is low, on either side of it.
    const float dusk = math::clamp01(1.0f - std::fabs(e + 0.02f) / 0.22f);
    const Color dayZenith(0.24f, 0.46f, 0.86f), dayHorizon(0.72f, 0.82f, 0.93f),
        dayGround(0.40f, 0.38f, 0.35f);
    const Color nightZenith(0.010f, 0.016f, 0.045f), nightHorizon(0.035f, 0.045f, 0.085f),
        nightGround(0.015f, 0.015f, 0.02f);
    const Color duskHorizon(0.98f, 0.52f, 0.28f);
    SkyColors s;
    s.daylight = day;
    s.zenith = Color::lerp(nightZenith, dayZenith, day);
    // Dusk peaks at e = -0.02 and is gone below -0.24 and above 0.20. Even at its peak it replaces
    // only three quarters of the horizon colour.
    s.horizon = Color::lerp(Color::lerp(nightHorizon, dayHorizon, day), duskHorizon, dusk * 0.75f);
    s.ground = Color::lerp(nightGround, dayGround, day);
    return s;
}

// Recomputes the matrix and world bounds only when the transform or mesh changed. A swapped or
// edited mesh counts as a move too, since its old shape may be drawn in the still shadow map.
void RenderSystem::refreshEntry(RendererEntry& e) {
    MeshRenderer* r = e.renderer;
    const Transform& t = r->transform();
    const uint64_t meshId = r->mesh ? r->mesh->id() : 0, meshVersion = r->mesh ? r->mesh->version() : 0;
    if (e.transformVersion == t.version() && e.meshId == meshId && e.meshVersion == meshVersion) return;
    // The first placement is no move; any later one makes it a moving caster for a while.
    if (e.transformVersion != 0) {
        // This keeps the caster out of the still map until it has been still for kStillFrames;
        // meanwhile renderShadows() draws it with the moving casters.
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
    // Without a mesh the bounds shrink to a point at the transform's position.
    e.bounds = r->mesh ? transformBounds(r->mesh->bounds(), e.model) : Bounds{t.position(), {}};
}

// Must run before renderShadows() and the cameras, which work from the stored matrices and bounds.
void RenderSystem::refreshEntries() {
    for (RendererEntry& e : entries_)
        if (e.renderer) {
            refreshEntry(e);
            e.renderer->currentFrame_ = frame_;
        }
}

void RenderSystem::prepareFrameLighting() {
    LightingParams& L = lighting_->params;
    // Starts from defaults each frame, so a sun or fog that has been switched off leaves nothing
    // behind from the frame before.
    L = LightingParams{};
    L.time = world_.clock().time();
    Light* s = sun();
    // With no sun this direction still gives the sky a daytime look, while sunColor keeps its
    // default.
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
        // Moonlight is the complement of daylight: at daylight 0.648 it adds 0.352 of its colour
        // to the sky term, and 55% and 15% of that to the equator and ground terms.
        const float night = 1.0f - sky.daylight;
        L.ambientSky = L.ambientSky + settings_.moonlight * night;
        L.ambientEquator = L.ambientEquator + settings_.moonlight * (0.55f * night);
        L.ambientGround = L.ambientGround + settings_.moonlight * (0.15f * night);
    } else {
        L.ambientSky = L.ambientEquator = settings_.ambientSky * ai;
        L.ambientGround = settings_.ambientGround * ai;
    }
    if (settings_.fog) {
        // The renderer gets the mode as a number: 1 linear, 2 exponential, 3 exponential squared.
        // With fog off the default mode stays.
        L.fogMode =
            settings_.fogMode == FogMode::Linear ? 1 : (settings_.fogMode == FogMode::Exponential ? 2 : 3);
        L.fogColor = settings_.fogFromSky ? sky.horizon : settings_.fogColor;
        L.fogStart = settings_.fogStart;
        L.fogEnd = settings_.fogEnd;
        L.fogDensity = settings_.fogDensity;
    }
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
    // Entries, lighting and shadow bookkeeping are updated even without GL; only the drawing calls
    // are skipped.
    refreshEntries();
    prepareFrameLighting();

    std::vector<Camera*> order;
    for (Camera* c : cameras_)
        if (c->isActiveAndEnabled()) order.push_back(c);
    // Lower depth draws first. The stable sort keeps cameras of equal depth in the order they were
    // registered.
    std::stable_sort(order.begin(), order.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // Shadows are fitted to one reference camera: the main one if it draws to the screen, else the
    // first screen camera in depth order, else the first camera of any kind. With no camera it
    // stays null and shadows are off.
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
    // Read before any camera draws, so the count holds shadow triangles alone; the total taken at
    // the end includes them.
    if (gl_) stats_.shadowTriangles = gl_->stats().triangles;

    frameBegun_ = true;
    for (Camera* c : order)
        if (std::find(cameras_.begin(), cameras_.end(), c) != cameras_.end() && c->isActiveAndEnabled())
            renderCamera(*c);

    ui_.clear();
    ui_.screenWidth = screenWidth();
    ui_.screenHeight = screenHeight();
    // Indexed, with the size read again on each pass, because a callback may add or remove
    // overlays and so invalidate iterators.
    for (size_t i = 0; i < overlays_.size(); ++i) {
        auto fill = overlays_[i].fill;  // copied: an overlay may remove itself
        try {
            fill(ui_);
        } catch (const std::exception& e) {
            // A failing overlay does not stop those after it, but whatever it had already put in
            // the batch is still drawn.
            log::error("Overlay {} failed: {}", overlays_[i].id, e.what());
        }
    }
    if (gl_) gl_->drawOverlay(ui_, screenWidth(), screenHeight());
    debugGui_->runFrame(world_.clock().unscaledDeltaTime(), screenWidth(), screenHeight());
    if (gl_ && debugGui_->drawable())
        gl_->drawImGui(debugGui_->drawData(), debugGui_->fontTexture(), screenWidth(), screenHeight());
    if (gl_) {
        stats_.drawCalls = gl_->stats().drawCalls;
        stats_.triangles = gl_->stats().triangles;
    }
    frameBegun_ = false;
}

// The queue is emptied even when a save fails, so a failed screenshot is not tried again.
void RenderSystem::endOfFrame(World&) {
    for (const std::string& path : screenshots_) {
        if (display_ && display_->saveFrame(path)) log::message("Screenshot saved to {}", path);
    }
    screenshots_.clear();
}

// True means the screenshot is queued; the file is written in endOfFrame().
bool RenderSystem::requestScreenshot(const std::string& path) {
    if (!gl_) {
        log::warning("Screenshot {}: nothing is drawn in this run", path);
        return false;
    }
    screenshots_.push_back(path);
    return true;
}

bool RenderSystem::readPixels(RenderTexture& t) {
    return gl_ && gl_->readPixels(t);
}

// Returns how many programs failed. It is also 0 when there is no context and nothing was built.
int RenderSystem::warmUp() {
    if (!ensureGL()) return 0;
    gl_->buildAllPrograms();
    return gl_->failedPrograms();
}

}  // namespace ak
