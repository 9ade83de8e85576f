// Registers the renderer's component types (Camera, MeshRenderer, Light, ParticleSystem, Skybox)
// with the type registry, so scene files can name them.
#pragma once

namespace ak {

void registerRenderTypes();

}  // namespace ak
