// A camera: what it sees (projection, culling mask), where it draws (screen or render texture,
// viewport rect, depth order), how it clears, and the matrix overrides mirrors need.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/Component.h"

namespace ak {

template <typename T>
class TypeBuilder;
class World;
class RenderSystem;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
public:
    Camera() = default;
    ~Camera() override;

    float fieldOfView = 60.0f;   // vertical, degrees
    float nearClipPlane = 0.3f;  // metres
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height, metres
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
    uint32_t cullingMask = 0xFFFFFFFFu;  // layers drawn: bit n for layer n
    RenderTexturePtr targetTexture;      // none: the screen
    float depth = 0.0f;                  // cameras draw in increasing depth
    Rect rect{0, 0, 1, 1};               // viewport, fractions of the target

    // Width over height; follows the viewport until set.
    float aspect() const;
    void setAspect(float a) { aspect_ = a; }
    void resetAspect() { aspect_.reset(); }

    // World to camera space (camera looks down -z: scale(1, 1, -1) times the inverse pose).
    Matrix4x4 worldToCameraMatrix() const;
    void setWorldToCameraMatrix(const Matrix4x4& m) { view_ = m; }
    void resetWorldToCameraMatrix() { view_.reset(); }
    Matrix4x4 projectionMatrix() const;
    void setProjectionMatrix(const Matrix4x4& m) { proj_ = m; }
    void resetProjectionMatrix() { proj_.reset(); }
    bool hasCustomProjection() const { return proj_.has_value(); }
    Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }
    // The projection with its near plane replaced by clipPlane (camera space, a plane
    // (nx, ny, nz, d) with n.p + d = 0 and the visible side positive). Depth keeps working.
    Matrix4x4 calculateObliqueMatrix(const Vector4& clipPlane) const;

    // Draws now into targetTexture (or the screen), also while disabled: mirrors and maps.
    void render();
    // The camera being drawn, during its callbacks and draws; otherwise none.
    static Camera* current();
    // The first enabled camera on an object tagged "MainCamera".
    static Camera* main(World& world);

    // Pixel rectangle in its target, (0, 0) bottom-left.
    Rect pixelRect() const;
    int pixelWidth() const { return static_cast<int>(pixelRect().width); }
    int pixelHeight() const { return static_cast<int>(pixelRect().height); }
    // Screen points are pixels from the target's bottom-left, z in metres in front of the camera.
    Ray screenPointToRay(const Vector3& screenPoint) const;
    Ray viewportPointToRay(const Vector3& viewportPoint) const;
    Vector3 worldToScreenPoint(const Vector3& world) const;
    Vector3 worldToViewportPoint(const Vector3& world) const;
    Vector3 screenToWorldPoint(const Vector3& screenPoint) const;
    // Where the camera really is after overrides (a mirror's reflected eye).
    Vector3 viewPosition() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    static void reflect(TypeBuilder<Camera>& t);

private:
    friend class RenderSystem;
    RenderSystem* system() const;
    Vector3 ndcOf(const Vector3& world, float& viewDepth) const;
    // The overrides and the registration belong to the original; a copy follows its own pose.
    NotCopied<std::optional<float>> aspect_;
    NotCopied<std::optional<Matrix4x4>> view_;
    NotCopied<std::optional<Matrix4x4>> proj_;
    NotCopied<RenderSystem*> registeredWith_;
};

}  // namespace ak
