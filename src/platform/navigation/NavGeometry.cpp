// Gathering the walkable world from colliders: the scene's static shapes become triangles and
// solid columns for the mesh builder.
#include "platform/navigation/NavGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/scene/SceneObject.h"

namespace ak {

namespace {

// Boxes that merely touch count as overlapping, so flat shapes lying on the region's boundary are
// kept.
bool overlaps(const Bounds& a, const Bounds& b) {
    const Vector3 amin = a.min(), amax = a.max(), bmin = b.min(), bmax = b.max();
    return amin.x <= bmax.x && amax.x >= bmin.x && amin.y <= bmax.y && amax.y >= bmin.y && amin.z <= bmax.z &&
           amax.z >= bmin.z;
}

// Needs at least one point, as p[0] is read before the loop. bounds() checks for an empty list
// first.
Bounds around(const Vector3* p, int n) {
    Vector3 lo = p[0], hi = p[0];
    for (int i = 1; i < n; ++i) {
        lo = {std::min(lo.x, p[i].x), std::min(lo.y, p[i].y), std::min(lo.z, p[i].z)};
        hi = {std::max(hi.x, p[i].x), std::max(hi.y, p[i].y), std::max(hi.z, p[i].z)};
    }
    return Bounds::fromMinMax(lo, hi);
}

// The bits of the index choose the side: 1 for x, 2 for y, 4 for z. Corner 5 (1 + 4) is therefore
// +x, -y, +z. addBoxCollider() and the face table in addBox() both depend on this numbering.
void boxCorners(const Matrix4x4& toWorld, const Vector3& c, const Vector3& size, Vector3 out[8]) {
    const Vector3 h = size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        const Vector3 local{c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y),
                            c.z + ((i & 4) ? h.z : -h.z)};
        out[i] = toWorld.multiplyPoint3x4(local);
    }
}

// Only the grid cells under the region are copied, and the region's height plays no part. A region
// wholly to one side clamps both ends to the same sample, so the loops add nothing.
void addTerrain(NavGeometry& g, const TerrainCollider& t, const Transform& tf, const Bounds& region) {
    const int nx = t.samplesX(), nz = t.samplesZ();
    if (nx < 2 || nz < 2) return;
    // There is one cell fewer than samples: 201 samples over 200 m stand 1 m apart.
    const float dx = t.sizeX() / static_cast<float>(nx - 1), dz = t.sizeZ() / static_cast<float>(nz - 1);
    // Height fields stand unturned in the world: the region maps onto the grid by the corner alone.
    const Vector3 corner = tf.position();
    const Vector3 lo = region.min() - corner, hi = region.max() - corner;
    // Rounded outwards so that cells partly inside are kept. At 1 m spacing, a region from 10.4 to
    // 20.2 takes samples 10 to 21.
    const int x0 = std::clamp(static_cast<int>(std::floor(lo.x / dx)), 0, nx - 1);
    const int x1 = std::clamp(static_cast<int>(std::ceil(hi.x / dx)), 0, nx - 1);
    const int z0 = std::clamp(static_cast<int>(std::floor(lo.z / dz)), 0, nz - 1);
    const int z1 = std::clamp(static_cast<int>(std::ceil(hi.z / dz)), 0, nz - 1);
    auto at = [&](int x, int z) {
        return tf.transformPoint({static_cast<float>(x) * dx, t.height(x, z), static_cast<float>(z) * dz});
    };
    // Split as the height field is, from (x+1, z) to (x, z+1), both halves facing up.
    for (int z = z0; z < z1; ++z)
        for (int x = x0; x < x1; ++x) {
            // The vertex order matters, because Recast takes the slope from the normal it gives.
            // Reversed, the ground would face down and not be walkable.
            g.addTriangle(at(x, z), at(x, z + 1), at(x + 1, z));
            g.addTriangle(at(x + 1, z), at(x, z + 1), at(x + 1, z + 1));
        }
}

// An upright box becomes a Solid, whose inside is filled in; a tilted one can only be given as
// surface triangles.
void addBoxCollider(NavGeometry& g, const BoxCollider& b, const Transform& tf, const Bounds& region) {
    const Matrix4x4 m = tf.localToWorldMatrix();
    Vector3 c[8];
    boxCorners(m, b.center(), b.size(), c);
    if (!overlaps(around(c, 8), region)) return;
    const Vector3 up = m.multiplyVector(Vector3::up()).normalized();
    // 0.999 is the cosine of about 2.6 degrees. A box leaning further than that, or standing on
    // its head, goes in as triangles.
    if (up.y < 0.999f) {
        g.addBox(m, b.center(), b.size());
        return;
    }
    NavGeometry::Solid s;
    // Corners 0, 1, 5, 4 go round the low face. In plain number order the outline would cross
    // itself, and the inside test in the mesh builder needs a convex ring.
    s.corners[0] = c[0];
    s.corners[1] = c[1];
    s.corners[2] = c[5];
    s.corners[3] = c[4];
    // Corners 0 and 2 differ only in local y. Taking min and max keeps bottom below top even if
    // the box size is negative.
    s.bottom = std::min(c[0].y, c[2].y);
    s.top = std::max(c[0].y, c[2].y);
    g.solids.push_back(s);
}

// A triangle is kept whole when its bounding box meets the region, so the geometry can reach past
// the region's edge.
void addMesh(NavGeometry& g, const MeshCollider& mc, const Transform& tf, const Bounds& region) {
    const auto& mesh = mc.mesh();
    if (!mesh || !mesh->problem().empty()) return;
    const Matrix4x4 m = tf.localToWorldMatrix();
    for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
        Vector3 p[3] = {m.multiplyPoint3x4(mesh->vertices[mesh->indices[i]]),
                        m.multiplyPoint3x4(mesh->vertices[mesh->indices[i + 1]]),
                        m.multiplyPoint3x4(mesh->vertices[mesh->indices[i + 2]])};
        if (overlaps(around(p, 3), region)) g.addTriangle(p[0], p[1], p[2]);
    }
}

void visit(NavGeometry& g, const SceneObject& o, const Bounds& region, bool underBody) {
    // An inactive object takes its whole subtree out.
    if (!o.activeSelf()) return;
    // Passed down by value, so everything below a rigid body is left out as well, since it moves
    // along with the body, while siblings are unaffected.
    underBody = underBody || o.getComponent<Rigidbody>() != nullptr;
    if (!underBody)
        for (const auto& c : o.components()) {
            auto* col = dynamic_cast<const Collider*>(c.get());
            if (!col || col->isDestroyed() || !col->enabled() || col->isTrigger()) continue;
            // Colliders of other kinds than these three add nothing to the geometry.
            if (auto* t = dynamic_cast<const TerrainCollider*>(col))
                addTerrain(g, *t, o.transform(), region);
            else if (auto* b = dynamic_cast<const BoxCollider*>(col))
                addBoxCollider(g, *b, o.transform(), region);
            else if (auto* m = dynamic_cast<const MeshCollider*>(col))
                addMesh(g, *m, o.transform(), region);
        }
    for (Transform* child : o.transform().children()) visit(g, child->object(), region, underBody);
}

}  // namespace

// Each triangle brings its own three vertices and shares none. With 18 floats stored, base is 6
// and the new indices are 6, 7 and 8.
void NavGeometry::addTriangle(const Vector3& a, const Vector3& b, const Vector3& c) {
    const int base = static_cast<int>(vertices.size() / 3);
    for (const Vector3& p : {a, b, c}) vertices.insert(vertices.end(), {p.x, p.y, p.z});
    triangles.insert(triangles.end(), {base, base + 1, base + 2});
}

void NavGeometry::addBox(const Matrix4x4& toWorld, const Vector3& center, const Vector3& size) {
    Vector3 c[8];
    boxCorners(toWorld, center, size, c);
    // Faces by corner bits (x = 1, y = 2, z = 4); only the walkable test reads the winding.
    static const int faces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {0, 2, 3, 1},
                                    {4, 5, 7, 6}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
        // Each face is split along the diagonal from its first to its third corner, giving 12
        // triangles a box.
        addTriangle(c[f[0]], c[f[1]], c[f[2]]);
        addTriangle(c[f[0]], c[f[2]], c[f[3]]);
    }
}

// The search starts at root, so a rigid body on one of root's parents is not noticed.
void NavGeometry::addColliders(const SceneObject& root, const Bounds& region) {
    visit(*this, root, region, false);
}

Bounds NavGeometry::bounds() const {
    std::vector<Vector3> pts;
    for (size_t i = 0; i + 2 < vertices.size(); i += 3)
        pts.push_back({vertices[i], vertices[i + 1], vertices[i + 2]});
    for (const Solid& s : solids)
        for (const Vector3& c : s.corners) {
            // The corners give only the outline, so each counts once at the bottom and once at the
            // top.
            pts.push_back({c.x, s.bottom, c.z});
            pts.push_back({c.x, s.top, c.z});
        }
    if (pts.empty()) return {};
    return around(pts.data(), static_cast<int>(pts.size()));
}

}  // namespace ak
