// A light: the sun (directional, with shadows), or a point or spot light (head lamps, street
// lamps) that counts against the per-pixel light budget of the quality level.
#pragma once

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"
#include "platform/scene/Component.h"

namespace ak {

template <typename T>
class TypeBuilder;
class RenderSystem;

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };
// Auto: per pixel while the budget lasts (brightest first), then per vertex.
enum class LightRenderMode { Auto, ForcePixel, ForceVertex };

class Light : public Component {
public:
    Light() = default;
    ~Light() override;

    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1.0f;
    float range = 10.0f;                        // metres; point and spot lights fade to nothing there
    float spotAngle = 30.0f;                    // full cone, degrees
    LightShadows shadows = LightShadows::None;  // directional lights only
    float shadowStrength = 1.0f;
    LightRenderMode renderMode = LightRenderMode::Auto;
    uint32_t cullingMask = 0xFFFFFFFFu;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    static void reflect(TypeBuilder<Light>& t);

private:
    friend class RenderSystem;
    NotCopied<RenderSystem*> registeredWith_;
};

}  // namespace ak
