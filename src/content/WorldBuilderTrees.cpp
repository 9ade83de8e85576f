// Trees: three low-poly kinds (broadleaf, conifer, palm), each a shared mesh so every tree of a
// kind draws in one instanced call, with a few-sided stand-in for far views and a trunk collider.
#include <algorithm>
#include <cmath>

#include "content/DistanceLod.h"
#include "content/WorldBuilderInternal.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"

namespace ak::content::detail {

namespace {

// The atlas: bark in u 0..0.5 repeating upward, a leaf cluster in the other half. Crowns take
// the square inside the cluster's disc, which has no cut-out holes.
constexpr float kBarkRepeat = 2.0f;
// The middle of this square is (0.75, 0.5), and `blob` and `spire` write those numbers out, so
// moving the square means changing them too.
const Vector2 kLeafMin{0.60f, 0.22f}, kLeafMax{0.90f, 0.78f};

Matrix4x4 place(const Vector3& p, const Vector3& s = {1, 1, 1}, const Vector3& euler = {}) {
    return Matrix4x4::trs(p, Quaternion::euler(euler), s);
}

// A prism without caps (its ends are in the ground and the crown), centred on the origin of `m`.
void trunk(Geometry& geo, const Matrix4x4& m, float radius, float height, int segments) {
    // The inverse transpose keeps normals square to the surface if `m` scales unevenly; `m` must
    // be invertible, so no zero scale.
    const Matrix4x4 normalM = m.inverse().transpose();
    std::vector<uint32_t> ring;
    // The loop runs one past the last side, repeating the first column so that u can end at 0.5
    // instead of jumping back to 0.
    for (int k = 0; k <= segments; ++k) {
        const float a = 2 * kPi * k / segments, u = 0.5f * k / segments;
        const Vector3 d{std::cos(a), 0, std::sin(a)};
        const Vector3 n = normalM.multiplyVector(d).normalized();
        // Each column adds its bottom vertex, then its top one, so column k sits at ring[2k] and
        // ring[2k + 1]; the faces below rely on that order.
        ring.push_back(geo.vertex(m.multiplyPoint3x4(d * radius - Vector3(0, height * 0.5f, 0)), n, {u, 0}));
        ring.push_back(geo.vertex(m.multiplyPoint3x4(d * radius + Vector3(0, height * 0.5f, 0)), n,
                                  {u, height / kBarkRepeat}));
    }
    for (int k = 0; k < segments; ++k) {
        const uint32_t a = ring[2 * k], b = ring[2 * k + 1], c = ring[2 * k + 3], d = ring[2 * k + 2];
        const Vector3 out = geo.normals[a] + geo.normals[d];
        geo.triangle(a, b, c, out);
        geo.triangle(a, c, d, out);
    }
}

// Adds a shape and squeezes its 0..1 texture coordinates into the leaf square: u = 0.5 becomes
// 0.60 + 0.30 * 0.5 = 0.75. The clamp keeps coordinates outside 0..1 from reaching the bark.
void crown(Geometry& geo, const Mesh& shape, const Matrix4x4& m, const Color& tint) {
    // Taken before the append, so the bark coordinates of a trunk already in `geo` stay as they
    // are.
    const size_t first = geo.uvs.size();
    geo.append(shape, m, tint);
    for (size_t i = first; i < geo.uvs.size(); ++i) {
        const Vector2 t = geo.uvs[i];
        geo.uvs[i] = {kLeafMin.x + (kLeafMax.x - kLeafMin.x) * math::clamp01(t.x),
                      kLeafMin.y + (kLeafMax.y - kLeafMin.y) * math::clamp01(t.y)};
    }
}

// Everything goes into slot 0, which is why one material is enough for a whole tree.
MeshPtr finish(const Geometry& geo, const char* name) {
    MeshParts p;
    p[0] = geo;
    return p.build(name);
}

struct TreeModels {
    // Kinds are 0 broadleaf, 1 conifer, 2 palm, the order `buildTrees` expects from the layout's
    // `kind`.
    MeshPtr mesh[3][3];  // [kind][level]: full, stand-in, bare crown
};

// An eight-sided blob: the cheapest crown that still reads as round from every side.
void blob(Geometry& g, const Vector3& c, const Vector3& r, const Color& tint) {
    const Vector3 pts[6] = {{r.x, 0, 0}, {-r.x, 0, 0}, {0, r.y, 0}, {0, -r.y, 0}, {0, 0, r.z}, {0, 0, -r.z}};
    const int faces[8][3] = {{0, 2, 4}, {4, 2, 1}, {1, 2, 5}, {5, 2, 0},
                             {0, 4, 3}, {4, 1, 3}, {1, 5, 3}, {5, 0, 3}};
    // Each face has one corner on each axis, so it always covers a proper triangle of the leaf
    // square, never a line.
    const Vector2 uv[6] = {{kLeafMax.x, 0.5f},  {kLeafMin.x, 0.5f}, {0.75f, kLeafMax.y},
                           {0.75f, kLeafMin.y}, {0.75f, 0.5f},      {0.75f, 0.5f}};
    for (const auto& f : faces) {
        const Vector3 n = (pts[f[0]] + pts[f[1]] + pts[f[2]]).normalized();
        uint32_t idx[3];
        // Faces share no vertices, but copies of a corner carry the same normal, so the shading
        // still runs smoothly across the edges.
        for (int k = 0; k < 3; ++k) idx[k] = g.vertex(c + pts[f[k]], pts[f[k]].normalized(), uv[f[k]], tint);
        g.triangle(idx[0], idx[1], idx[2], n);
    }
}

// A pointed crown of `sides` faces without a base (its underside is never seen from the road).
void spire(Geometry& g, const Vector3& base, float radius, float height, int sides, const Color& tint) {
    const uint32_t apex = g.vertex(base + Vector3(0, height, 0), Vector3::up(), {0.75f, kLeafMax.y}, tint);
    std::vector<uint32_t> ring;
    for (int k = 0; k < sides; ++k) {
        const float a = 2 * kPi * k / sides;
        const Vector3 d{std::cos(a), 0, std::sin(a)};
        // A cone's side leans back by radius / height, so its normal rises by that much: 1.9 / 4.2
        // gives about 0.45 up for 1 outward. `height` must not be zero.
        ring.push_back(g.vertex(base + d * radius, (d + Vector3(0, radius / height, 0)).normalized(),
                                {kLeafMin.x + (kLeafMax.x - kLeafMin.x) * k / sides, kLeafMin.y}, tint));
    }
    for (int k = 0; k < sides; ++k) {
        const Vector3 mid = (g.positions[ring[k]] + g.positions[ring[(k + 1) % sides]]) * 0.5f - base;
        g.triangle(apex, ring[k], ring[(k + 1) % sides], Vector3(mid.x, radius / height * 0.5f, mid.z));
    }
}

// Models stand on y = 0 with the trunk's foot at the origin, so an object's position is where its
// tree meets the ground.
TreeModels treeModels() {
    TreeModels t;
    const Color leaf(0.9f, 1.0f, 0.85f), darkLeaf(0.62f, 0.78f, 0.62f), palmLeaf(1.0f, 1.05f, 0.8f);
    {  // Broadleaf: a trunk and two leafy blobs.
        Geometry n, m, f;
        // Centred at half its height, the trunk runs from 0 to 3.2; the crown starts at 4.3 - 2.0
        // = 2.3 and so hides the open top.
        trunk(n, place({0, 1.6f, 0}), 0.2f, 3.2f, 6);
        crown(n, *MeshBuilder::sphere(1.0f, 8, 5), place({0, 4.3f, 0}, {2.5f, 2.0f, 2.5f}), leaf);
        crown(n, *MeshBuilder::sphere(1.0f, 6, 4), place({0.9f, 5.4f, 0.5f}, {1.6f, 1.4f, 1.6f}),
              leaf * 0.92f);
        trunk(m, place({0, 1.6f, 0}), 0.22f, 3.2f, 3);
        blob(m, {0, 4.5f, 0}, {2.6f, 2.3f, 2.6f}, leaf);
        blob(m, {0.9f, 5.6f, 0.5f}, {1.5f, 1.3f, 1.5f}, leaf * 0.92f);
        blob(f, {0, 4.6f, 0}, {2.8f, 2.5f, 2.8f}, leaf);
        t.mesh[0][0] = finish(n, "Broadleaf");
        t.mesh[0][1] = finish(m, "Broadleaf mid");
        t.mesh[0][2] = finish(f, "Broadleaf far");
    }
    {  // Conifer: a trunk under two stacked cones.
        Geometry n, m, f;
        trunk(n, place({0, 1.3f, 0}), 0.18f, 2.6f, 6);
        // The cones overlap, 2.1 to 6.3 and 4.7 to 8.1; the mid level replaces both with one cone
        // from 2.1 to 8.1, keeping the outline.
        spire(n, {0, 2.1f, 0}, 1.9f, 4.2f, 9, darkLeaf);
        spire(n, {0, 4.7f, 0}, 1.35f, 3.4f, 8, darkLeaf * 1.08f);
        trunk(m, place({0, 1.3f, 0}), 0.2f, 2.6f, 3);
        spire(m, {0, 2.1f, 0}, 1.9f, 6.0f, 5, darkLeaf);
        spire(f, {0, 1.6f, 0}, 2.0f, 6.8f, 4, darkLeaf);
        t.mesh[1][0] = finish(n, "Conifer");
        t.mesh[1][1] = finish(m, "Conifer mid");
        t.mesh[1][2] = finish(f, "Conifer far");
    }
    {  // Palm: a leaning trunk in three pieces and drooping fronds.
        Geometry n, m, f;
        // x and y hold the top of the last piece, where the next one starts; after the loop they
        // mark the crown's centre, about (1.03, 6.50).
        float y = 0, x = 0;
        for (int k = 0; k < 3; ++k) {
            // The pieces lean 4, 9 and 14 degrees towards +x. Each is built 0.1 longer than its
            // step, so neighbours overlap at the joints and no gap opens at the bend.
            const float len = 2.2f, lean = 4.0f + 5.0f * k;
            trunk(n,
                  place({x + std::sin(lean * kDeg2Rad) * len * 0.5f,
                         y + std::cos(lean * kDeg2Rad) * len * 0.5f, 0},
                        {1, 1, 1}, {0, 0, -lean}),
                  0.2f - 0.03f * k, len + 0.1f, 6);
            x += std::sin(lean * kDeg2Rad) * len;
            y += std::cos(lean * kDeg2Rad) * len;
        }
        const MeshPtr frond = MeshBuilder::box({0.5f, 0.05f, 3.0f});
        for (int k = 0; k < 7; ++k) {
            const float heading = k * 360.0f / 7.0f;
            // The droop of 25 degrees applies first, in the frond's own frame, then the heading;
            // swapped, the fronds would all tip about the same fixed axis.
            const Quaternion q = Quaternion::euler(0, heading, 0) * Quaternion::euler(25.0f, 0, 0);
            // The offset of 1.4 is just under half the frond's length of 3.0, so its inner end
            // passes the centre by 0.1 and the fronds meet there.
            crown(n, *frond, Matrix4x4::trs(Vector3(x, y, 0) + q * Vector3(0, 0, 1.4f), q, {1, 1, 1}),
                  palmLeaf);
        }
        // One straight trunk along the line from the foot to the crown: about 9 degrees of lean
        // and 6.58 long, so the crown stays put when the level changes.
        trunk(m, place({x * 0.5f, y * 0.5f, 0}, {1, 1, 1}, {0, 0, -std::atan2(x, y) * kRad2Deg}), 0.2f,
              std::hypot(x, y), 3);
        blob(m, {x, y - 0.3f, 0}, {2.6f, 0.6f, 2.6f}, palmLeaf);
        blob(f, {x, y - 0.3f, 0}, {2.6f, 0.8f, 2.6f}, palmLeaf);
        t.mesh[2][0] = finish(n, "Palm");
        t.mesh[2][1] = finish(m, "Palm mid");
        t.mesh[2][2] = finish(f, "Palm far");
    }
    return t;
}

}  // namespace

void buildTrees(BuildContext& ctx) {
    SceneObject* trees = ctx.object("Trees");
    // Built once, before the loop: trees must share these mesh pointers to be drawn together.
    const TreeModels models = treeModels();
    const std::vector<MaterialPtr> mats = {ctx.mats.tree};
    for (const TreeInstance& tree : ctx.layout.trees) {
        // A kind out of range takes the nearest valid one, so 7 becomes a palm, and the index
        // below stays within the table.
        const int kind = std::clamp(static_cast<int>(tree.kind), 0, 2);
        // One NaN or infinity makes the whole sum non-finite, so a single test covers all five
        // values. The scale test alone would let NaN through, as comparing with it is false.
        if (!std::isfinite(tree.position.x + tree.position.y + tree.position.z + tree.scale +
                           tree.rotation) ||
            tree.scale <= 0.0f) {
            log::warning("World builder: a tree has a bad place or size; left out");
            continue;
        }
        SceneObject* o = ctx.object("Tree", &trees->transform());
        // Sunk a little, so a trunk on a slope never shows daylight under its uphill side.
        const float ground = terrainSurfaceHeight(ctx.layout.terrain, tree.position.x, tree.position.z);
        // The height comes from the terrain surface; the layout's own y is checked above but not
        // used here.
        o->transform().setPositionAndRotation({tree.position.x, ground - 0.25f, tree.position.z},
                                              Quaternion::euler(0, tree.rotation, 0));
        o->transform().setLocalScale({tree.scale, tree.scale, tree.scale});
        o->addComponent<MeshRenderer>(models.mesh[kind][0], ctx.mats.tree);
        auto* lod = o->addComponent<DistanceLod>();
        // Ordered near to far, like the terrain's levels; the last has distance 0 because no level
        // follows it.
        lod->levels = {{models.mesh[kind][0], mats, ctx.options.treeDetailDistance},
                       {models.mesh[kind][1], mats, ctx.options.treeMidDistance},
                       {models.mesh[kind][2], mats, 0.0f}};
        if (ctx.options.treeColliders) {
            auto* box = o->addComponent<BoxCollider>();
            // In local units the box runs from 0 to 3.2, the broadleaf trunk's height, and serves
            // every kind; crowns get no collider.
            box->setCenter({0, 1.6f, 0});
            box->setSize({0.45f, 3.2f, 0.45f});
        }
        // Counts only trees really placed, as skipped ones never get here.
        ++ctx.out.treeCount;
    }
}

}  // namespace ak::content::detail
