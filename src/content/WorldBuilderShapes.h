// Geometry for the scene builders: triangles with their own normals, UVs and colours, gathered per
// material slot and turned into one mesh with a sub-mesh per slot, so a town, a bus body or a
// terrain chunk draws as one renderer. Shared by the world, bus and garage builders.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace ak {
class SceneObject;
class MeshRenderer;
}  // namespace ak

namespace ak::content {

struct GeoVertex {
    Vector3 position;
    Vector3 normal{0, 1, 0};
    Vector2 uv;
    Color color = Color::white();
};

// One material's worth of triangles.
class Geometry {
public:
    uint32_t vertex(const GeoVertex& v);
    uint32_t vertex(const Vector3& p, const Vector3& n, const Vector2& uv, const Color& c = Color::white());
    // Indices of vertices already added; the winding is turned so the front looks along `facing`.
    void triangle(uint32_t a, uint32_t b, uint32_t c, const Vector3& facing);
    // A flat four-cornered face: corners in order around it (either way round), UVs to match.
    void quad(const Vector3 (&p)[4], const Vector2 (&uv)[4], const Vector3& normal,
              const Color& c = Color::white());
    // A box turned by `rotation` about its centre; UVs per face are the face's size in metres
    // divided by `metresPerRepeat` (zero: 0..1 on every face).
    void box(const Vector3& centre, const Quaternion& rotation, const Vector3& size,
             const Color& c = Color::white(), float metresPerRepeat = 0.0f);
    // A box with every UV pinned to one texel (a flat colour out of an atlas or livery).
    void solidBox(const Vector3& centre, const Quaternion& rotation, const Vector3& size, const Vector2& uv,
                  const Color& c = Color::white());
    // Another mesh placed by `transform`, its colours tinted.
    void append(const Mesh& mesh, const Matrix4x4& transform, const Color& tint = Color::white());

    bool empty() const { return indices.empty(); }
    size_t triangleCount() const { return indices.size() / 3; }

    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    std::vector<uint32_t> indices;
};

// Geometry per material slot, for one renderer.
class MeshParts {
public:
    explicit MeshParts(int slots = 1) : slots_(static_cast<size_t>(slots)) {}
    Geometry& operator[](int slot);
    int slotCount() const { return static_cast<int>(slots_.size()); }
    size_t triangleCount() const;
    bool empty() const { return triangleCount() == 0; }
    // One mesh with a sub-mesh for each slot that has triangles, in slot order; `used` receives
    // the slot of each sub-mesh. Null when every slot is empty.
    MeshPtr build(const std::string& name, std::vector<int>* used = nullptr) const;

private:
    std::vector<Geometry> slots_;
};

// The materials of the slots a built mesh kept (see MeshParts::build).
std::vector<MaterialPtr> materialsFor(const std::vector<int>& used, const std::vector<MaterialPtr>& bySlot);

// Builds the parts and puts them on `object` as a MeshRenderer; null (and nothing added) when the
// parts are empty.
MeshRenderer* attachParts(SceneObject& object, const MeshParts& parts, const std::vector<MaterialPtr>& bySlot,
                          const std::string& meshName);

// A lit material with a texture (or none) and a colour.
MaterialPtr litMaterial(const std::string& name, const TexturePtr& texture,
                        const Color& color = Color::white());

}  // namespace ak::content
