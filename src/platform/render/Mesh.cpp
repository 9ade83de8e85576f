// Mesh bookkeeping: bounds, normals, validation.
#include "platform/render/Mesh.h"

#include <atomic>

namespace ak {

namespace {
// Derives a mesh's box, normals and validity from its public arrays. Nothing recomputes by itself
// after an edit: recalculateNormals rebuilds the normals, while markModified refreshes the box and
// raises the version but leaves the normals alone. Ids come from one atomic counter, so meshes
// made on different threads still get different ids.
std::atomic<uint64_t> g_nextMeshId{1};
}

Mesh::Mesh(std::string n) : name(std::move(n)), id_(g_nextMeshId.fetch_add(1)) {}

Mesh::SubMesh Mesh::subMesh(int i) const {
    if (subMeshes.empty()) return {0, static_cast<uint32_t>(triangles.size())};
    if (i < 0 || i >= static_cast<int>(subMeshes.size())) return {0, 0};
    return subMeshes[i];
}

void Mesh::recalculateBounds() {
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from the first vertex instead of zero keeps the origin out: x values 5 to 7 give
    // 5..7, not 0..7.
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const Vector3& v : vertices) {
        lo = Vector3::min(lo, v);
        hi = Vector3::max(hi, v);
    }
    bounds_ = Bounds::fromMinMax(lo, hi);
}

void Mesh::recalculateNormals() {
    normals.assign(vertices.size(), Vector3::zero());
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const uint32_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // The cross product's length is twice the triangle's area, so larger faces weigh more in
        // the sum.
        const Vector3 n = Vector3::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals) {
        const Vector3 u = n.normalized();
        n = u == Vector3::zero() ? Vector3::up() : u;
    }
}

bool Mesh::isValid() const {
    const size_t n = vertices.size();
    if (triangles.size() % 3 != 0) return false;
    if (!normals.empty() && normals.size() != n) return false;
    if (!uv.empty() && uv.size() != n) return false;
    if (!colors.empty() && colors.size() != n) return false;
    for (uint32_t i : triangles)
        if (i >= n) return false;
    // Summed in 64 bits, since a large firstIndex plus indexCount could wrap in 32 bits and pass.
    for (const SubMesh& s : subMeshes)
        if (static_cast<uint64_t>(s.firstIndex) + s.indexCount > triangles.size()) return false;
    return true;
}

void Mesh::markModified() {
    recalculateBounds();
    ++version_;
}

}  // namespace ak
