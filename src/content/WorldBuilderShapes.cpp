// The builders' geometry: winding chosen from the wanted facing, so no caller has to keep the
// engine's clockwise rule in its head.
#include "content/WorldBuilderShapes.h"

#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneObject.h"

namespace ak::content {

uint32_t Geometry::vertex(const GeoVertex& v) {
    return vertex(v.position, v.normal, v.uv, v.color);
}

// The four attribute arrays grow together, so one index addresses a vertex in all of them. Pushing
// to just one of them would shift every later vertex's attributes.
uint32_t Geometry::vertex(const Vector3& p, const Vector3& n, const Vector2& uv, const Color& c) {
    positions.push_back(p);
    normals.push_back(n);
    uvs.push_back(uv);
    colors.push_back(c);
    return static_cast<uint32_t>(positions.size() - 1);
}

// Compares the cross product of the two edges with `facing` and swaps two corners when they
// oppose. Corners (0,0,0), (0,0,1), (1,0,0) give (0,1,0), so with an upward facing they stay as
// they are. Only the sign counts, so `facing` need not be unit length; at exactly zero the given
// order stands.
void Geometry::triangle(uint32_t a, uint32_t b, uint32_t c, const Vector3& facing) {
    const Vector3 n = Vector3::cross(positions[b] - positions[a], positions[c] - positions[a]);
    if (Vector3::dot(n, facing) < 0) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

// Four fresh vertices per face keep its normal and UVs apart from its neighbours'. Both triangles
// share the diagonal from corner 0 to corner 2, and each is wound on its own.
void Geometry::quad(const Vector3 (&p)[4], const Vector2 (&uv)[4], const Vector3& normal, const Color& c) {
    uint32_t i[4];
    for (int k = 0; k < 4; ++k) i[k] = vertex(p[k], normal, uv[k], c);
    triangle(i[0], i[1], i[2], normal);
    triangle(i[0], i[2], i[3], normal);
}

namespace {

struct BoxFace {
    Vector3 n, u, v;  // outward normal and the face's two axes
};
// On the four side faces v is the box's own up axis, so a texture stands upright there.
constexpr BoxFace kFaces[6] = {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                               {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
                               {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};

// The box's extent along one of the face axes; the absolute values let a negative axis work too:
// (0,0,-1) with size (2,3,12) gives 12.
float along(const Vector3& axis, const Vector3& size) {
    return std::fabs(axis.x) * size.x + std::fabs(axis.y) * size.y + std::fabs(axis.z) * size.z;
}

}  // namespace

void Geometry::box(const Vector3& centre, const Quaternion& rotation, const Vector3& size, const Color& c,
                   float metresPerRepeat) {
    const Vector3 h = size * 0.5f;
    for (const BoxFace& f : kFaces) {
        const float su = along(f.u, size), sv = along(f.v, size);
        // A 12 m side at 4 m per repeat runs u from 0 to 3.
        const float ru = metresPerRepeat > 0 ? su / metresPerRepeat : 1.0f;
        const float rv = metresPerRepeat > 0 ? sv / metresPerRepeat : 1.0f;
        // Offsets are worked out in the box's own space, then rotated, and the centre is added
        // last, so the box turns about its centre.
        const Vector3 fc = Vector3::scale(f.n, h), du = f.u * (su * 0.5f), dv = f.v * (sv * 0.5f);
        const Vector3 p[4] = {centre + rotation * (fc - du - dv), centre + rotation * (fc - du + dv),
                              centre + rotation * (fc + du + dv), centre + rotation * (fc + du - dv)};
        const Vector2 uv[4] = {{0, 0}, {0, rv}, {ru, rv}, {ru, 0}};
        quad(p, uv, rotation * f.n, c);
    }
}

void Geometry::solidBox(const Vector3& centre, const Quaternion& rotation, const Vector3& size,
                        const Vector2& uv, const Color& c) {
    const size_t first = uvs.size();
    box(centre, rotation, size, c);
    // box() only appends, so the entries from `first` on are this box's and earlier UVs stay
    // untouched.
    for (size_t i = first; i < uvs.size(); ++i) uvs[i] = uv;
}

void Geometry::append(const Mesh& mesh, const Matrix4x4& transform, const Color& tint) {
    if (!mesh.isValid()) return;
    const uint32_t base = static_cast<uint32_t>(positions.size());
    // The inverse transpose keeps normals square to their surfaces under uneven scale: stretching
    // x by 2 turns (1,1,0) into (0.5,1,0) before normalising. The transform must therefore be
    // invertible.
    const Matrix4x4 normalM = transform.inverse().transpose();
    const Vector3 c0 = transform.multiplyVector({1, 0, 0}), c1 = transform.multiplyVector({0, 1, 0}),
                  c2 = transform.multiplyVector({0, 0, 1});
    // A mirroring transform turns triangles inside out, so their winding is swapped below. Scale
    // (-1,1,1) gives a triple product of -1.
    const bool mirrored = Vector3::dot(Vector3::cross(c0, c1), c2) < 0;
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        // An attribute array may be empty, but otherwise needs an entry for each vertex.
        const Vector3 n = mesh.normals.empty() ? Vector3::up() : mesh.normals[i];
        vertex(transform.multiplyPoint3x4(mesh.vertices[i]), normalM.multiplyVector(n).normalized(),
               mesh.uv.empty() ? Vector2{} : mesh.uv[i],
               (mesh.colors.empty() ? Color::white() : mesh.colors[i]) * tint);
    }
    for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
        const uint32_t a = base + mesh.triangles[i], b = base + mesh.triangles[i + 1],
                       c = base + mesh.triangles[i + 2];
        if (mirrored)
            indices.insert(indices.end(), {a, c, b});
        else
            indices.insert(indices.end(), {a, b, c});
    }
}

// Growing can move the slots in memory, so a reference taken earlier may dangle once a higher slot
// is asked for.
Geometry& MeshParts::operator[](int slot) {
    if (slot < 0) slot = 0;
    if (static_cast<size_t>(slot) >= slots_.size()) slots_.resize(static_cast<size_t>(slot) + 1);
    return slots_[static_cast<size_t>(slot)];
}

size_t MeshParts::triangleCount() const {
    size_t n = 0;
    for (const Geometry& g : slots_) n += g.triangleCount();
    return n;
}

MeshPtr MeshParts::build(const std::string& name, std::vector<int>* used) const {
    if (used) used->clear();
    if (empty()) return nullptr;
    MeshPtr m = Mesh::create(name);
    for (size_t s = 0; s < slots_.size(); ++s) {
        const Geometry& g = slots_[s];
        // A skipped slot gets no sub-mesh, so sub-mesh numbers and slots can differ: with slots 0
        // and 2 filled, `used` is {0, 2}.
        if (g.empty()) continue;
        const uint32_t base = static_cast<uint32_t>(m->vertices.size());
        const uint32_t first = static_cast<uint32_t>(m->triangles.size());
        m->vertices.insert(m->vertices.end(), g.positions.begin(), g.positions.end());
        m->normals.insert(m->normals.end(), g.normals.begin(), g.normals.end());
        m->uv.insert(m->uv.end(), g.uvs.begin(), g.uvs.end());
        m->colors.insert(m->colors.end(), g.colors.begin(), g.colors.end());
        // Each slot counts its vertices from zero. After a slot with 4 vertices and 6 indices, the
        // next one's index 0 becomes 4 and its sub-mesh starts at 6.
        for (uint32_t i : g.indices) m->triangles.push_back(base + i);
        m->subMeshes.push_back({first, static_cast<uint32_t>(g.indices.size())});
        if (used) used->push_back(static_cast<int>(s));
    }
    m->markModified();
    return m;
}

std::vector<MaterialPtr> materialsFor(const std::vector<int>& used, const std::vector<MaterialPtr>& bySlot) {
    std::vector<MaterialPtr> out;
    out.reserve(used.size());
    // A slot without a material yields null instead of being dropped, which keeps later materials
    // lined up with their sub-meshes.
    for (int s : used) out.push_back(s >= 0 && static_cast<size_t>(s) < bySlot.size() ? bySlot[s] : nullptr);
    return out;
}

MeshRenderer* attachParts(SceneObject& object, const MeshParts& parts, const std::vector<MaterialPtr>& bySlot,
                          const std::string& meshName) {
    std::vector<int> used;
    MeshPtr mesh = parts.build(meshName, &used);
    if (!mesh) return nullptr;
    auto* r = object.addComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->sharedMaterials = materialsFor(used, bySlot);
    return r;
}

MaterialPtr litMaterial(const std::string& name, const TexturePtr& texture, const Color& color) {
    MaterialPtr m = Material::create("Lit", color, name);
    m->mainTexture = texture;
    return m;
}

}  // namespace ak::content
