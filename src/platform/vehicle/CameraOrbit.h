// The orbit view: the camera circles the target at a distance the player turns with a drag and
// changes with the wheel or a pinch. Input arrives as plain numbers with each update.
#pragma once

#include "platform/vehicle/CameraMode.h"

namespace ak {

struct OrbitInput {
    Vector2 drag;       // pointer or one-finger movement this frame, in pixels: +x turns the view
                        // to the right around the target, +y lowers the camera
    float zoom = 0.0f;  // wheel notches or pinch spread this frame; positive comes closer
};

class CameraOrbit : public CameraMode {
public:
    float distance = 10.0f;
    float minDistance = 3.0f;
    float maxDistance = 50.0f;
    float degreesPerPixel = 0.3f;
    float zoomStep = 0.1f;    // share of the distance one notch takes off
    float minPitch = -10.0f;  // degrees, below the aim point
    float maxPitch = 80.0f;
    float startPitch = 20.0f;

    void setViewConfig(const CameraViewConfig& config) override;
    void update(Transform& camera, Transform* target, const Vector3& targetOffset) override;
    // The same, with this frame's input.
    void update(Transform& camera, Transform* target, const Vector3& targetOffset, const OrbitInput& input);
    // Input for the next update that comes without its own.
    void setInput(const OrbitInput& input) { pending_ = input; }

    float yaw() const { return view_.yaw; }
    float pitch() const { return view_.pitch; }

private:
    // Where the player has turned the view to; a copy starts from its own first snap.
    struct View {
        float yaw = 0.0f;
        float pitch = 20.0f;
    };
    NotCopied<OrbitInput> pending_;
    NotCopied<View> view_;
};

}  // namespace ak
