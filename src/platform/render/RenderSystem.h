// The renderer: a retained list of mesh renderers, lights, particle systems and cameras, drawn
// each frame in camera depth order, then the overlay quads and the debug buttons. Without GL it
// still culls, calls every camera and renderer callback and keeps camera matrices current.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/UiBatch.h"
#include "platform/scene/World.h"

namespace ak {

class Camera;
class Display;
class DebugGui;
class Light;
class MeshRenderer;
class ParticleSystem;
class GlRenderer;
struct ViewParams;

struct RenderStats {
    int cameras = 0;
    int visibleRenderers = 0;
    int drawCalls = 0;
    int64_t triangles = 0;        // drawn, shadow map included
    int64_t shadowTriangles = 0;  // drawn into the shadow map
    int shadowCasters = 0;
    int stillShadowRedraws = 0;  // the still casters' shadow map was drawn again this frame
};

class RenderSystem : public EngineSystem {
public:
    // display may be null or have no GL: then nothing is drawn. Either may be destroyed first.
    explicit RenderSystem(World& world, Display* display = nullptr);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    void render(World& world) override;
    void endOfFrame(World& world) override;

    QualitySettings& quality() { return quality_; }
    RenderSettings& settings() { return settings_; }
    bool hasGL() const { return gl_ != nullptr; }

    // Swaps front and back faces for everything drawn while set (a reflection flips winding).
    void setInvertCulling(bool invert) { invertCulling_ = invert; }
    bool invertCulling() const { return invertCulling_; }

    // The screen in pixels (the display's size; 1280 x 720 without a display).
    int screenWidth() const;
    int screenHeight() const;

    // Called each frame after the cameras to fill the overlay; returns an id for removeOverlay.
    int addOverlay(std::function<void(UiBatch&)> fill);
    void removeOverlay(int id);
    // The quads of the last frame (what the overlays added).
    const UiBatch& lastOverlay() const { return ui_; }
    DebugGui& debugGui() { return *debugGui_; }

    // Compiles every shader variant now rather than when first drawn (a loading screen's job);
    // returns how many failed and fell back to magenta.
    int warmUp();
    // Reads a render texture into its CPU pixels; false without GL.
    bool readPixels(RenderTexture& texture);
    // Saves the screen at the end of this frame (after the overlay); false without GL.
    bool requestScreenshot(const std::string& path);

    // The sun the sky and shadows follow: RenderSettings::sun or the brightest directional light.
    Light* sun() const;
    // Sky colours for a sun direction (towards the sun): zenith, horizon, ground.
    struct SkyColors {
        Color zenith, horizon, ground;
        float daylight;  // 0 at night, 1 in full day
    };
    static SkyColors skyColors(const Vector3& towardsSun);

    const RenderStats& stats() const { return stats_; }
    uint64_t frameCount() const { return frame_; }
    float time() const;

    // Registration, by the components themselves.
    void addCamera(Camera* c);
    void removeCamera(Camera* c);
    uint32_t addRenderer(MeshRenderer* r);
    void removeRenderer(MeshRenderer* r, uint32_t slot);
    void addLight(Light* l);
    void removeLight(Light* l);
    void addParticles(ParticleSystem* p);
    void removeParticles(ParticleSystem* p);
    // Draws one camera now (Camera::render and the frame's camera loop).
    void renderCamera(Camera& camera);

private:
    struct RendererEntry;
    struct ViewBuild;
    void refreshEntries();
    void refreshEntry(RendererEntry& e);
    void prepareFrameLighting();
    void renderShadows(Camera* reference);
    // The passes of renderCamera, in order.
    void cullView(Camera& camera, ViewBuild& vb);
    static bool tooSmallToSee(const Bounds& bounds, const ViewBuild& vb);
    ViewParams viewParams(Camera& camera, const ViewBuild& vb) const;
    void gatherLights(ViewBuild& vb) const;
    void buildDrawItems(ViewBuild& vb);
    void buildParticles(const Camera& camera, ViewBuild& vb) const;
    bool ensureGL();

    World& world_;
    Display* display_;
    std::unique_ptr<GlRenderer> gl_;
    std::unique_ptr<DebugGui> debugGui_;
    QualitySettings quality_;
    RenderSettings settings_;
    bool invertCulling_ = false;
    std::vector<Camera*> cameras_;
    std::vector<RendererEntry> entries_;
    std::vector<uint32_t> freeSlots_;
    std::vector<Light*> lights_;
    std::vector<ParticleSystem*> particles_;
    struct Overlay {
        int id;
        std::function<void(UiBatch&)> fill;
    };
    std::vector<Overlay> overlays_;
    int nextOverlay_ = 1;
    UiBatch ui_;
    std::vector<std::string> screenshots_;
    int activeListener_ = 0;
    int eventListener_ = 0;
    int closeListener_ = 0;
    int lastWidth_ = 1280, lastHeight_ = 720;  // the screen once the display is gone
    uint64_t glGeneration_ = 0;
    bool pausedClock_ = false;
    int renderDepth_ = 0;
    bool frameBegun_ = false;
    uint64_t frame_ = 0;
    RenderStats stats_;
    // Lighting shared by the frame's cameras (sun, sky, shadow map).
    struct FrameLighting;
    std::unique_ptr<FrameLighting> lighting_;
};

}  // namespace ak
