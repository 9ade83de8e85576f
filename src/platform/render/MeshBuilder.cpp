// Shapes built in code. Every face winds clockwise seen from outside (see Mesh.h).
#include "platform/render/MeshBuilder.h"

#include <algorithm>

namespace ak {

namespace {

// Generates vertex and index arrays for simple solids and bakes several meshes into one. The basic
// shapes append vertices through a Builder, join the returned indices into triangles, and end with
// done(), which computes the bounds once all vertices are in. Spheres and capsules share lathe(),
// and a wheel is two cylinders passed through merge(). Corner order carries the facing throughout,
// so reordering the arguments of tri or quad turns a face inside out.
struct Builder {
    MeshPtr m = Mesh::create();
    uint32_t vertex(const Vector3& p, const Vector3& n, const Vector2& t) {
        m->vertices.push_back(p);
        m->normals.push_back(n);
        m->uv.push_back(t);
        return static_cast<uint32_t>(m->vertices.size() - 1);
    }
    void tri(uint32_t a, uint32_t b, uint32_t c) { m->triangles.insert(m->triangles.end(), {a, b, c}); }
    // p0 bottom-left, p1 top-left, p2 top-right, p3 bottom-right as seen from the front.
    void quad(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3) {
        tri(p0, p1, p2);
        tri(p0, p2, p3);
    }
    MeshPtr done(const char* name) {
        m->name = name;
        m->markModified();
        return m;
    }
};

// Unit direction in the xz plane, going from +x towards +z as theta grows. The side and cap index
// orders below rely on this sense of turning; reversing it would flip their faces.
Vector3 ringDir(float theta) {
    return {std::cos(theta), 0, std::sin(theta)};
}

// A latitude-longitude surface from the bottom pole to the top pole. A capsule stretches it:
// the lower half moves down, the upper half up, and the equator ring is doubled between them.
MeshPtr lathe(float radius, int segments, int rings, float halfStretch, const char* name) {
    Builder b;
    segments = std::max(3, segments);
    // Rounded up to an even count, 7 becoming 8, so that ring rings / 2 falls exactly on the
    // equator, where a capsule is split.
    rings = std::max(2, rings + (rings % 2));
    const float totalH = 2 * radius + 2 * halfStretch;
    struct Ring {
        float phi, y;
    };
    std::vector<Ring> list;
    for (int i = 0; i <= rings; ++i) {
        const float phi = -kPi / 2 + kPi * i / rings;
        // The equator is stored twice, with the same outward normal at both heights, and the band
        // between the two copies becomes the capsule's straight wall. With no stretch a second
        // copy would only add zero-height triangles, so a sphere keeps one.
        if (halfStretch > 0 && i == rings / 2) {
            list.push_back({phi, -halfStretch});
            list.push_back({phi, halfStretch});
        } else {
            list.push_back({phi, i < rings / 2 ? -halfStretch : halfStretch});
        }
    }
    // Each ring has segments + 1 vertices: the last repeats the first one's position but has u = 1
    // instead of 0, so the texture does not run backwards across the closing segment.
    for (const Ring& r : list)
        for (int j = 0; j <= segments; ++j) {
            const float theta = 2 * kPi * j / segments;
            const Vector3 n{std::cos(r.phi) * std::cos(theta), std::sin(r.phi),
                            std::cos(r.phi) * std::sin(theta)};
            Vector3 p = n * radius;
            p.y += r.y;
            // v follows height rather than latitude. With radius 0.5 and halfStretch 0.5, totalH
            // is 2, so y from -1 to 1 maps to 0..1.
            b.vertex(p, n, {static_cast<float>(j) / segments, (p.y + totalH / 2) / totalH});
        }
    const int ringCount = static_cast<int>(list.size());
    const uint32_t stride = segments + 1;
    for (int i = 0; i + 1 < ringCount; ++i)
        for (int j = 0; j < segments; ++j) {
            const uint32_t p0 = i * stride + j, p1 = (i + 1) * stride + j, p2 = (i + 1) * stride + j + 1,
                           p3 = i * stride + j + 1;
            // At a pole all vertices of the ring share one point, so one triangle of each quad
            // would have no area. Each test drops that half and keeps the other.
            if (i + 1 != ringCount - 1) b.tri(p0, p1, p2);  // the last ring is the top pole
            if (i != 0) b.tri(p0, p2, p3);                  // the first ring is the bottom pole
        }
    return b.done(name);
}

}  // namespace

MeshPtr MeshBuilder::box(const Vector3& size) {
    Builder b;
    const Vector3 h = size * 0.5f;
    struct Face {
        Vector3 n, v;
    };
    // Each row is a face's outward normal and the direction that counts as up on it. The two must
    // be perpendicular for the cross product below to give a unit side vector.
    const Face faces[6] = {{{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}},
                           {{0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}},  {{0, -1, 0}, {0, 0, -1}}};
    for (const Face& f : faces) {
        // u = n x v makes v x u = n, so the quad below winds clockwise seen from outside.
        const Vector3 u = Vector3::cross(f.n, f.v);
        const Vector3 c = Vector3::scale(f.n, h);
        const Vector3 du = Vector3::scale(u, h), dv = Vector3::scale(f.v, h);
        // Four new vertices per face, 24 in all, because corners shared between faces would need
        // three different normals.
        const uint32_t p0 = b.vertex(c - du - dv, f.n, {0, 0});
        const uint32_t p1 = b.vertex(c - du + dv, f.n, {0, 1});
        const uint32_t p2 = b.vertex(c + du + dv, f.n, {1, 1});
        const uint32_t p3 = b.vertex(c + du - dv, f.n, {1, 0});
        b.quad(p0, p1, p2, p3);
    }
    return b.done("Box");
}

MeshPtr MeshBuilder::plane(float width, float depth, int nx, int nz) {
    Builder b;
    nx = std::max(1, nx);
    nz = std::max(1, nz);
    for (int j = 0; j <= nz; ++j)
        for (int i = 0; i <= nx; ++i) {
            const float u = static_cast<float>(i) / nx, v = static_cast<float>(j) / nz;
            b.vertex({-width / 2 + width * u, 0, -depth / 2 + depth * v}, Vector3::up(), {u, v});
        }
    // Vertices lie in rows of nx + 1. With nx = 2 the stride is 3, so the second cell of the first
    // row starts at a = 1 and uses corners 1, 4, 5 and 2.
    const uint32_t stride = nx + 1;
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i) {
            const uint32_t a = j * stride + i;
            b.quad(a, a + stride, a + stride + 1, a + 1);
        }
    return b.done("Plane");
}

MeshPtr MeshBuilder::cylinder(float radius, float height, int segments) {
    Builder b;
    segments = std::max(3, segments);
    const float y0 = -height / 2, y1 = height / 2;
    for (int j = 0; j <= segments; ++j) {
        const float t = 2 * kPi * j / segments;
        const Vector3 n = ringDir(t);
        const float u = static_cast<float>(j) / segments;
        b.vertex({n.x * radius, y0, n.z * radius}, n, {u, 0});
        b.vertex({n.x * radius, y1, n.z * radius}, n, {u, 1});
    }
    for (int j = 0; j < segments; ++j) {
        // Column j holds its bottom vertex at 2j and its top one at 2j + 1, so k + 2 and k + 3 are
        // the next column. The order of the two vertex calls above must stay as it is.
        const uint32_t k = j * 2;
        b.quad(k, k + 1, k + 3, k + 2);
    }
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap ? y1 : y0;
        const Vector3 n = cap ? Vector3::up() : Vector3::down();
        // The caps get their own vertices instead of reusing the side's, since their normals point
        // along y and the rim has to stay a hard edge.
        const uint32_t c = b.vertex({0, y, 0}, n, {0.5f, 0.5f});
        const uint32_t first = static_cast<uint32_t>(b.m->vertices.size());
        for (int j = 0; j <= segments; ++j) {
            const Vector3 d = ringDir(2 * kPi * j / segments);
            b.vertex({d.x * radius, y, d.z * radius}, n, {0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f});
        }
        for (int j = 0; j < segments; ++j) {
            // The same ring order seen from above and from below winds in opposite senses, so the
            // top cap swaps its last two corners.
            if (cap)
                b.tri(c, first + j + 1, first + j);
            else
                b.tri(c, first + j, first + j + 1);
        }
    }
    return b.done("Cylinder");
}

MeshPtr MeshBuilder::cone(float radius, float height, int segments) {
    Builder b;
    segments = std::max(3, segments);
    const float y0 = -height / 2, y1 = height / 2;
    // The side normal leans up by radius / height: 0.5 / 1 gives (1, 0.5) before normalizing,
    // about (0.89, 0.45). The floor on height avoids dividing by zero.
    const float slope = radius / std::max(height, 1e-4f);
    for (int j = 0; j < segments; ++j) {
        const float t0 = 2 * kPi * j / segments, t1 = 2 * kPi * (j + 1) / segments, tm = (t0 + t1) / 2;
        const Vector3 d0 = ringDir(t0), d1 = ringDir(t1), dm = ringDir(tm);
        const Vector3 n0 = Vector3(d0.x, slope, d0.z).normalized(),
                      n1 = Vector3(d1.x, slope, d1.z).normalized();
        const Vector3 nm = Vector3(dm.x, slope, dm.z).normalized();
        const uint32_t a = b.vertex({d0.x * radius, y0, d0.z * radius}, n0, {0, 0});
        const uint32_t c = b.vertex({d1.x * radius, y0, d1.z * radius}, n1, {1, 0});
        // The tip is a separate vertex for each segment, with the normal of that segment's middle
        // angle, because one shared tip could not face every side.
        const uint32_t apex = b.vertex({0, y1, 0}, nm, {0.5f, 1});
        b.tri(a, apex, c);
    }
    const uint32_t c = b.vertex({0, y0, 0}, Vector3::down(), {0.5f, 0.5f});
    const uint32_t first = static_cast<uint32_t>(b.m->vertices.size());
    for (int j = 0; j <= segments; ++j) {
        const Vector3 d = ringDir(2 * kPi * j / segments);
        b.vertex({d.x * radius, y0, d.z * radius}, Vector3::down(), {0.5f + d.x * 0.5f, 0.5f + d.z * 0.5f});
    }
    for (int j = 0; j < segments; ++j) b.tri(c, first + j, first + j + 1);
    return b.done("Cone");
}

MeshPtr MeshBuilder::sphere(float radius, int segments, int rings) {
    return lathe(radius, segments, rings, 0, "Sphere");
}

MeshPtr MeshBuilder::capsule(float radius, float height, int segments) {
    // What is left of half the height once the round end is taken off: height 2 and radius 0.5
    // give 0.5. A height below twice the radius gives 0, and the result is a plain sphere.
    const float half = std::max(0.0f, height / 2 - radius);
    return lathe(radius, segments, std::max(4, segments / 2), half, "Capsule");
}

MeshPtr MeshBuilder::wheel(float radius, float width, int segments) {
    // Built along y, then laid on its side so it turns about x.
    const Matrix4x4 side = Matrix4x4::rotate(Quaternion::euler(0, 0, -90));
    MeshPtr tyre = cylinder(radius, width, segments);
    // The hub is 4% wider than the tyre, so its caps stand 2% of the width proud on each side and
    // do not share a plane with the tyre's walls.
    MeshPtr hub = cylinder(radius * 0.6f, width * 1.04f, segments);
    MeshPtr merged = merge({{tyre, side, Color(0.12f, 0.12f, 0.12f)}, {hub, side, Color(0.7f, 0.7f, 0.72f)}});
    merged->name = "Wheel";
    return merged;
}

MeshPtr MeshBuilder::merge(const std::vector<Part>& parts, bool keepSubMeshes) {
    MeshPtr out = Mesh::create("Merged");
    for (const Part& p : parts) {
        if (!p.mesh || !p.mesh->isValid()) continue;
        const Mesh& m = *p.mesh;
        // Taken before this part's vertices are appended; adding it to the part's own indices
        // points them at their new places in the merged arrays.
        const uint32_t base = static_cast<uint32_t>(out->vertices.size());
        const uint32_t firstIndex = static_cast<uint32_t>(out->triangles.size());
        // Normals go through the inverse transpose so squashed parts keep true normals.
        const Matrix4x4 normalM = p.transform.inverse().transpose();
        // A mirroring transform turns the winding inside out; swap two corners to keep fronts out.
        const Vector3 c0 = p.transform.multiplyVector({1, 0, 0}), c1 = p.transform.multiplyVector({0, 1, 0}),
                      c2 = p.transform.multiplyVector({0, 0, 1});
        // The sign of this triple product tells whether the transform flips handedness. Scale (-1,
        // 1, 1) gives -1, while mirroring two axes gives +1 and needs no swap.
        const bool mirrored = Vector3::dot(Vector3::cross(c0, c1), c2) < 0;
        for (size_t i = 0; i < m.vertices.size(); ++i) {
            out->vertices.push_back(p.transform.multiplyPoint3x4(m.vertices[i]));
            // Missing arrays are filled with defaults so that the merged normals, UVs and colours
            // stay one per vertex even when only some parts have them.
            const Vector3 n = m.normals.empty() ? Vector3::up() : m.normals[i];
            out->normals.push_back(normalM.multiplyVector(n).normalized());
            out->uv.push_back(m.uv.empty() ? Vector2{} : m.uv[i]);
            out->colors.push_back((m.colors.empty() ? Color::white() : m.colors[i]) * p.tint);
        }
        for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
            const uint32_t a = base + m.triangles[i], b = base + m.triangles[i + 1],
                           c = base + m.triangles[i + 2];
            if (mirrored)
                out->triangles.insert(out->triangles.end(), {a, c, b});
            else
                out->triangles.insert(out->triangles.end(), {a, b, c});
        }
        if (keepSubMeshes)
            out->subMeshes.push_back({firstIndex, static_cast<uint32_t>(out->triangles.size()) - firstIndex});
    }
    out->markModified();
    return out;
}

}  // namespace ak
