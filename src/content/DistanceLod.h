// Picks a renderer's mesh by how far the drawing camera is: the near mesh close by, the coarse one
// further out. Terrain chunks and trees use it; everything else is low-poly enough as it is.
#pragma once

#include <memory>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

namespace ak {
class MeshRenderer;
template <typename T>
class TypeBuilder;
}  // namespace ak

namespace ak::content {

class DistanceLod : public Component {
public:
    struct Level {
        MeshPtr mesh;
        std::vector<MaterialPtr> materials;  // one per sub-mesh of this level's mesh
        float maxDistance = 0.0f;            // metres to the renderer's box; the last level has no limit
    };
    // Nearest first. Empty or null meshes are skipped with a log line when the object is drawn.
    std::vector<Level> levels;
    // A level is left only this share beyond its limit, so a camera on the line does not flicker.
    float hysteresis = 0.05f;

    int currentLevel() const { return current_; }
    // The level for a camera this far from the renderer's box, coming from level `from`.
    int levelFor(float distance, int from) const;

    void onWillRenderObject() override;
    static void reflect(TypeBuilder<DistanceLod>& t);

private:
    // The renderer's world box, kept while its transform and mesh stay as they were (most of
    // what carries a level never moves).
    const Bounds& rendererBounds(const MeshRenderer& r);
    // The object's renderer, found once and kept while it lives on this object.
    MeshRenderer* renderer();
    MeshRenderer* renderer_ = nullptr;
    std::weak_ptr<Component> rendererAlive_;
    int current_ = -1;
    bool warned_ = false;
    const Transform* boundsOf_ = nullptr;
    uint64_t boundsVersion_ = 0, boundsMesh_ = 0, boundsMeshVersion_ = 0;
    Bounds bounds_;
};

}  // namespace ak::content
