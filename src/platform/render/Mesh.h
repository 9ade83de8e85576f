// Triangle meshes on the CPU side: positions, normals, UVs, colours, index ranges (sub-meshes,
// one material each) and bounds. The GPU copy is made, and remade after a change or a lost
// context, by the renderer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace ak {

// Front faces wind clockwise seen from outside: for a triangle (a, b, c), cross(b - a, c - a)
// points out of the surface.
class Mesh : public std::enable_shared_from_this<Mesh> {
public:
    struct SubMesh {
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };

    explicit Mesh(std::string name = {});
    static std::shared_ptr<Mesh> create(std::string name = {}) {
        return std::make_shared<Mesh>(std::move(name));
    }

    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;  // empty, or one per vertex
    std::vector<Vector2> uv;       // empty, or one per vertex
    std::vector<Color> colors;     // empty (white), or one per vertex
    std::vector<uint32_t> triangles;
    // Empty means one sub-mesh over every triangle.
    std::vector<SubMesh> subMeshes;

    int subMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
    SubMesh subMesh(int i) const;
    size_t triangleCount() const { return triangles.size() / 3; }
    const Bounds& bounds() const { return bounds_; }
    void recalculateBounds();
    // Area-weighted face normals, shared across vertices that share an index.
    void recalculateNormals();
    // Checks indices against the vertex count and per-vertex arrays against it; a broken mesh is
    // logged and drawn as nothing rather than read out of range.
    bool isValid() const;
    // Call after editing the arrays: recomputes bounds and tells the renderer to upload again.
    void markModified();

    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }

private:
    Bounds bounds_;
    uint64_t id_;
    uint64_t version_ = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace ak
