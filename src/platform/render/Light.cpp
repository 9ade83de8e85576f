// Lights register with the renderer while enabled.
#include "platform/render/Light.h"

#include "platform/render/RenderCodecs.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace ak {

// Enabling a light hands it to the world's RenderSystem, if there is one, while disabling,
// destroying and destructing all take it back through registeredWith_, which this code reads but
// does not set.
Light::~Light() {
    if (registeredWith_) registeredWith_->removeLight(this);
}

void Light::onEnable() {
    if (RenderSystem* s = world().system<RenderSystem>()) s->addLight(this);
}

void Light::onDisable() {
    if (registeredWith_) registeredWith_->removeLight(this);
}

void Light::onDestroy() {
    onDisable();
}

// registeredWith_ is left out because it is a live link, not a setting.
void Light::reflect(TypeBuilder<Light>& t) {
    t.field("type", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("shadows", &Light::shadows)
        .field("shadowStrength", &Light::shadowStrength)
        .field("renderMode", &Light::renderMode)
        .field("cullingMask", &Light::cullingMask);
}

}  // namespace ak
