// The GL side of the renderer: programs, GPU copies of meshes and textures (remade after a
// lost context), and the draws of a view, the shadow map, the overlay and the debug GUI.
// The RenderSystem hands it plain lists; nothing here knows about scene objects.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/UiBatch.h"
#include "platform/render/gl/GlShaders.h"

struct ImDrawData;

namespace ak {

class GlContext;

struct GpuLight {
    Vector3 position;
    Vector3 direction;  // spot axis (where it shines)
    Color color;        // times intensity
    float range = 10;
    float cosOuter = -2;  // -2: a point light
    float cosInner = 1;
};

struct ViewParams {
    Matrix4x4 view, proj;
    Vector3 eye;
    RenderTexture* target = nullptr;  // none: the screen
    Rect viewport;                    // pixels in the target
    CameraClearFlags clear = CameraClearFlags::Skybox;
    Color background;
    const Material* sky = nullptr;  // none: the built-in sky
    bool invertCulling = false;
    bool fog = true;  // orthographic views (maps) leave it out
    // Where on the target the moving casters' shadows can fall (pixels); receivers under the
    // moving map look it up only there. Empty: nowhere.
    Rect movingShadowArea;
};

struct LightingParams {
    Vector3 sunDir{0, 1, 0};  // towards the sun
    Color sunColor = Color::black();
    bool shadows = false;
    Matrix4x4 shadowMatrix;  // world to shadow-map uv and depth (0..1)
    // The moving casters' map covers this part of the still map: (u0, v0, 1 / width, 1 / height)
    // in the still map's uv, with the same depth range.
    bool movingShadows = false;
    Vector4 movingShadowRect;
    // For choosing receivers: the light's view, the still map's half size and the moving
    // casters' box, both in that view's x and y; the shadow distance from the eye.
    Matrix4x4 lightView;
    float stillRadius = 0;
    Vector3 movingMin, movingMax;  // z: the moving casters' own depth range
    Bounds movingWorld;            // the moving casters, in the world
    Vector3 shadowEye;
    float shadowDistance = 0;
    float shadowStrength = 1;
    float shadowTexel = 0;  // one texel in uv
    Color ambientSky, ambientEquator, ambientGround;
    int fogMode = 0;  // 0 none, 1 linear, 2 exp, 3 exp2
    Color fogColor;
    float fogStart = 0, fogEnd = 1, fogDensity = 0;
    Color zenith, horizon, ground;
    float time = 0;
};

struct DrawItem {
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    const Material* material = nullptr;
    Matrix4x4 model;
    float distance = 0;                 // to the eye, for sorting
    bool receiveShadows = true;         // under the still casters' shadow map
    bool receiveMovingShadows = false;  // under the moving casters' map as well
    uint8_t pixelLights = 0, vertexLights = 0;
    uint8_t lights[glsl::kMaxPixelLights + glsl::kMaxVertexLights] = {};
    uint64_t sortKey = 0;
};

struct ParticleVertex {
    Vector3 position;
    Vector2 uv;
    uint32_t color;  // RGBA8
};

struct ParticleBatch {
    const Material* material = nullptr;
    std::vector<ParticleVertex> vertices;  // six per quad
};

struct GlStats {
    int drawCalls = 0;
    int64_t triangles = 0;
};

class GlRenderer {
public:
    explicit GlRenderer(GlContext& context);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Start of a frame: a new context generation drops every GPU copy (they are remade from the
    // CPU side on use); GPU copies of destroyed meshes and textures are freed.
    void beginFrame(GlContext& context, uint64_t generation, int screenWidth, int screenHeight);
    // Forgets every GL name without deleting (the context they belonged to is gone).
    void abandon();
    // Clears the screen framebuffer to black, so a frame with no screen camera shows nothing stale.
    void clearScreen();
    // which 0: the still casters' map; 1: the moving casters' map.
    void renderShadowMap(int which, int resolution, bool soft, const Matrix4x4& lightViewProj,
                         std::vector<DrawItem>& casters);
    void drawView(const ViewParams& view, const LightingParams& lighting, const std::vector<GpuLight>& lights,
                  std::vector<DrawItem>& opaque, std::vector<DrawItem>& transparent,
                  const std::vector<ParticleBatch>& particles);
    void drawOverlay(const UiBatch& batch, int width, int height);
    void drawImGui(ImDrawData* data, const std::shared_ptr<Texture>& font, int width, int height);
    bool readPixels(RenderTexture& texture);
    const GlStats& stats() const { return stats_; }
    void resetStats() { stats_ = {}; }
    // Builds every program now instead of on first use (behind a loading screen).
    void buildAllPrograms();
    // Programs that failed to build and were replaced by the magenta fallback.
    int failedPrograms() const { return failedPrograms_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    GlStats stats_;
    int failedPrograms_ = 0;
};

}  // namespace ak
