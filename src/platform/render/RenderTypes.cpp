// One place that lists the renderer's component types by name.
#include "platform/render/RenderTypes.h"

#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderCodecs.h"
#include "platform/render/Skybox.h"

namespace ak {

void registerRenderTypes() {
    registerComponent<Camera>("Camera");
    registerComponent<MeshRenderer>("MeshRenderer");
    registerComponent<Light>("Light");
    registerComponent<ParticleSystem>("ParticleSystem");
    registerComponent<Skybox>("Skybox").field("material", &Skybox::material);
}

}  // namespace ak
