// Draws a mesh with one material per sub-mesh. Lives in the RenderSystem's retained list while
// enabled; its world pose and bounds are refreshed only when its transform moved.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

namespace ak {

template <typename T>
class TypeBuilder;
class RenderSystem;

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr mesh, MaterialPtr material);
    ~MeshRenderer() override;

    MeshPtr mesh;
    // One per sub-mesh; the last one repeats for sub-meshes past the end.
    std::vector<MaterialPtr> sharedMaterials;
    bool castShadows = true;
    bool receiveShadows = true;

    MaterialPtr sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials[0]; }
    void setSharedMaterial(MaterialPtr m);
    // This renderer's own copy of the first material, made on the first call; later calls give
    // the same copy. Writing to it changes no other renderer.
    MaterialPtr material();
    // Own copies of every material.
    std::vector<MaterialPtr> materials();
    // Sets the first material (shared, as given).
    void setMaterial(MaterialPtr m) { setSharedMaterial(std::move(m)); }

    // World-space box around the mesh.
    Bounds bounds() const;
    // Seen by some camera in the last frame drawn.
    bool isVisible() const { return visibleFrame_ != 0 && visibleFrame_ == currentFrame_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    static void reflect(TypeBuilder<MeshRenderer>& t);

private:
    friend class RenderSystem;
    // A copy shares the materials it was given: instances made by material() stay the
    // original's own, and the copy makes its own when asked.
    NotCopied<std::vector<bool>> ownsInstance_;
    NotCopied<RenderSystem*> registeredWith_;
    NotCopied<uint32_t> slot_;
    NotCopied<uint64_t> visibleFrame_;
    NotCopied<uint64_t> currentFrame_;
};

}  // namespace ak
