// Terrain and sea. The ground is cut into square chunks, each with a full-grid mesh for near views
// and a half-resolution one for far views, textured per triangle by height and slope; the collider
// is one height field over the whole grid. The sea is a grid of water tiles at sea level.
#include <algorithm>
#include <cmath>

#include "content/DistanceLod.h"
#include "content/Noise.h"
#include "content/WorldBuilderInternal.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"

namespace ak::content::detail {

namespace {

constexpr float kGroundRepeat = 8.0f;  // metres per repeat of the ground textures
constexpr float kWaterRepeat = 16.0f;
constexpr float kSkirtDepth = 4.0f;  // hides the cracks where a near chunk meets a far one

// Vertex columns (or rows) of a chunk: every `step`th grid index, always ending on the last.
std::vector<int> gridLines(int first, int last, int step) {
    std::vector<int> out;
    for (int i = first; i < last; i += step) out.push_back(i);
    out.push_back(last);
    return out;
}

GroundKind classify(float meanHeight, float maxHeight, float normalY) {
    if (meanHeight < 1.6f && maxHeight < 3.5f) return kSand;
    if (normalY < 0.80f || (meanHeight > 70.0f && normalY < 0.92f)) return kRock;
    return kGrass;
}

struct ChunkBuilder {
    const WorldLayout& layout;
    const HeightGrid& g;
    std::vector<Color> tints;  // per grid vertex, worked out once for every level

    ChunkBuilder(const WorldLayout& l, const HeightGrid& grid) : layout(l), g(grid) {
        tints.resize(static_cast<size_t>(g.countX) * g.countZ);
        for (int iz = 0; iz < g.countZ; ++iz)
            for (int ix = 0; ix < g.countX; ++ix)
                tints[static_cast<size_t>(iz) * g.countX + ix] =
                    tint(g.worldX(ix), g.worldZ(iz), g.at(ix, iz));
    }

    Vector3 gridNormal(int ix, int iz) const {
        const float dx = g.at(ix + 1, iz) - g.at(ix - 1, iz), dz = g.at(ix, iz + 1) - g.at(ix, iz - 1);
        return Vector3(-dx, 2.0f * g.cellSize, -dz).normalized();
    }

    // Coarse vertices near a road take the lowest height around them, so the coarse surface
    // between them stays under the road instead of burying it.
    float coarseHeight(int ix, int iz, int step) const {
        const float x = g.worldX(ix), z = g.worldZ(iz);
        float h = g.at(ix, iz);
        const int reach = step / 2;
        const float near = 25.0f + 10.0f * step;
        if (layout.roads.edges.empty() || layout.roads.distanceToCentre(x, z, near + 1.0f) > near) return h;
        for (int dz = -reach; dz <= reach; ++dz)
            for (int dx = -reach; dx <= reach; ++dx) h = std::min(h, g.at(ix + dx, iz + dz));
        return h;
    }

    // The ground textures are evened out (no patches of their own, so their repeats do not show);
    // the patches come from here instead, at the scale of the land: lush and dry grass, lighter
    // and darker ground, hilltops drier.
    Color tint(float x, float z, float h) const {
        const float patch = fbm(x / 70.0f, z / 70.0f, 0x7e77a1u, 3);
        // Grass by the beach is sandy and dry, so the sand does not start at a hard line.
        const float dry =
            math::clamp01(smoothstep(0.42f, 0.68f, patch) + math::clamp01((h - 25.0f) / 60.0f) * 0.5f +
                          smoothstep(5.0f, 1.5f, h));
        const float v = 0.84f + 0.3f * valueNoise(x / 23.0f, z / 23.0f, 0x51d3u);
        const Color lush(0.8f, 1.0f, 0.74f), parched(1.35f, 1.12f, 0.78f);
        const Color c = Color::lerp(lush, parched, dry);
        return Color(c.r * v, c.g * v, c.b * v);
    }

    MeshParts build(int x0, int z0, int x1, int z1, int step) const {
        MeshParts parts(kGroundKinds);
        const std::vector<int> xs = gridLines(x0, x1, step), zs = gridLines(z0, z1, step);
        const int nx = static_cast<int>(xs.size()), nz = static_cast<int>(zs.size());
        std::vector<GeoVertex> verts(static_cast<size_t>(nx) * nz);
        for (int j = 0; j < nz; ++j)
            for (int i = 0; i < nx; ++i) {
                const int ix = xs[i], iz = zs[j];
                const float x = g.worldX(ix), z = g.worldZ(iz);
                const float h = step > 1 ? coarseHeight(ix, iz, step) : g.at(ix, iz);
                verts[static_cast<size_t>(j) * nx + i] = {{x, h, z},
                                                          gridNormal(ix, iz),
                                                          {x / kGroundRepeat, z / kGroundRepeat},
                                                          tints[static_cast<size_t>(iz) * g.countX + ix]};
            }
        // Each kind keeps its own copy of the vertices it uses.
        std::vector<std::vector<int>> remap(kGroundKinds, std::vector<int>(verts.size(), -1));
        auto use = [&](GroundKind k, int v) {
            int& r = remap[k][static_cast<size_t>(v)];
            if (r < 0) r = static_cast<int>(parts[k].vertex(verts[static_cast<size_t>(v)]));
            return static_cast<uint32_t>(r);
        };
        auto tri = [&](int a, int b, int c) {
            const Vector3 &pa = verts[a].position, &pb = verts[b].position, &pc = verts[c].position;
            Vector3 n = Vector3::cross(pb - pa, pc - pa).normalized();
            if (n.y < 0) n = -n;
            const float mean = (pa.y + pb.y + pc.y) / 3.0f, top = std::max({pa.y, pb.y, pc.y});
            const GroundKind k = classify(mean, top, n.y);
            parts[k].triangle(use(k, a), use(k, b), use(k, c), Vector3::up());
            return k;
        };
        std::vector<GroundKind> edgeKind(verts.size(), kGrass);
        for (int j = 0; j + 1 < nz; ++j)
            for (int i = 0; i + 1 < nx; ++i) {
                const int a = j * nx + i, b = a + 1, c = a + nx, d = c + 1;
                // Split as the height field does: (x, z), (x, z+1), (x+1, z); then the far half.
                const GroundKind k1 = tri(a, c, b);
                const GroundKind k2 = tri(b, c, d);
                edgeKind[a] = edgeKind[b] = edgeKind[c] = k1;
                edgeKind[d] = k2;
            }
        // Skirts hang from the chunk's rim.
        auto skirt = [&](int va, int vb, const Vector3& outward) {
            const GroundKind k = edgeKind[va];
            const GeoVertex& a = verts[va];
            const GeoVertex& b = verts[vb];
            Geometry& geo = parts[k];
            const float depth = kSkirtDepth * static_cast<float>(step);
            const uint32_t i0 = geo.vertex(a.position, a.normal, a.uv, a.color);
            const uint32_t i1 = geo.vertex(b.position, b.normal, b.uv, b.color);
            const uint32_t i2 = geo.vertex(b.position - Vector3(0, depth, 0), b.normal, b.uv, b.color);
            const uint32_t i3 = geo.vertex(a.position - Vector3(0, depth, 0), a.normal, a.uv, a.color);
            geo.triangle(i0, i1, i2, outward);
            geo.triangle(i0, i2, i3, outward);
        };
        for (int i = 0; i + 1 < nx; ++i) {
            skirt(i, i + 1, {0, 0, -1});
            skirt((nz - 1) * nx + i, (nz - 1) * nx + i + 1, {0, 0, 1});
        }
        for (int j = 0; j + 1 < nz; ++j) {
            skirt(j * nx, (j + 1) * nx, {-1, 0, 0});
            skirt(j * nx + nx - 1, (j + 1) * nx + nx - 1, {1, 0, 0});
        }
        return parts;
    }
};

// The land beyond the grid, out past the far plane, so no town near the edge looks over the end of
// the world: the edge's height carried outward and eased into low far hills, in coarse cells.
void outerLand(BuildContext& ctx, Transform* parent, const std::vector<MaterialPtr>& bySlot,
               const ChunkBuilder& builder) {
    const HeightGrid& g = ctx.layout.terrain;
    constexpr float kCell = 80.0f;
    constexpr int kRing = 9;  // cells beyond each edge: past where the fog is whole
    const float x0 = g.originX, z0 = g.originZ;
    const float x1 = g.worldX(g.countX - 1), z1 = g.worldZ(g.countZ - 1);
    const int innerX = static_cast<int>(std::ceil((x1 - x0) / kCell)),
              innerZ = static_cast<int>(std::ceil((z1 - z0) / kCell));
    const int nx = innerX + 2 * kRing, nz = innerZ + 2 * kRing;
    auto height = [&](float x, float z) {
        const float cx = math::clamp(x, x0, x1), cz = math::clamp(z, z0, z1);
        // At the border, the lowest of the grid's edge within half a cell, so the coarse land
        // never stands proud of the finer edge it meets (the chunks' skirts hide the rest).
        float edge = g.height(cx, cz);
        for (float t = -kCell * 0.5f; t <= kCell * 0.5f; t += g.cellSize) {
            const bool alongX = cz <= z0 || cz >= z1;
            edge = std::min(edge, alongX ? g.height(math::clamp(cx + t, x0, x1), cz)
                                         : g.height(cx, math::clamp(cz + t, z0, z1)));
        }
        const float out = std::max({x0 - x, x - x1, z0 - z, z - z1, 0.0f});
        const float far = 14.0f + 60.0f * fbm(x / 700.0f + 11.3f, z / 700.0f - 4.1f, 0x0f4a11u, 3);
        // The sea stays sea: only land rises into the far hills.
        const float w = smoothstep(0.0f, 700.0f, out) * smoothstep(2.0f, 12.0f, edge);
        return edge + (far - edge) * w - 0.02f * out * (edge < 2.0f ? 1.0f : 0.0f);
    };
    const ChunkBuilder& tinter = builder;
    MeshParts pieces[9];
    for (auto& p : pieces) p = MeshParts(kGroundKinds);
    const float ox = x0 - kRing * kCell, oz = z0 - kRing * kCell;
    auto vtx = [&](int i, int j) {
        const float x = ox + i * kCell, z = oz + j * kCell;
        const float h = height(x, z);
        const float dx = height(x + kCell, z) - height(x - kCell, z),
                    dz = height(x, z + kCell) - height(x, z - kCell);
        return GeoVertex{{x, h, z},
                         Vector3(-dx, 2 * kCell, -dz).normalized(),
                         {x / kGroundRepeat, z / kGroundRepeat},
                         tinter.tint(x, z, h)};
    };
    for (int j = 0; j < nz; ++j)
        for (int i = 0; i < nx; ++i) {
            const int pi = i < kRing ? 0 : (i >= kRing + innerX ? 2 : 1),
                      pj = j < kRing ? 0 : (j >= kRing + innerZ ? 2 : 1);
            if (pi == 1 && pj == 1) continue;
            const GeoVertex a = vtx(i, j), b = vtx(i + 1, j), c = vtx(i, j + 1), d = vtx(i + 1, j + 1);
            const GeoVertex* tris[2][3] = {{&a, &c, &b}, {&b, &c, &d}};
            for (const auto& tri : tris) {
                const Vector3 n =
                    Vector3::cross(tri[1]->position - tri[0]->position, tri[2]->position - tri[0]->position)
                        .normalized();
                const float mean = (tri[0]->position.y + tri[1]->position.y + tri[2]->position.y) / 3.0f;
                const float top = std::max({tri[0]->position.y, tri[1]->position.y, tri[2]->position.y});
                Geometry& geo = pieces[pj * 3 + pi][classify(mean, top, std::fabs(n.y))];
                const uint32_t v0 = geo.vertex(*tri[0]), v1 = geo.vertex(*tri[1]), v2 = geo.vertex(*tri[2]);
                geo.triangle(v0, v1, v2, Vector3::up());
            }
        }
    for (int k = 0; k < 9; ++k) {
        if (k == 4) continue;
        SceneObject* o = ctx.object("Far land " + std::to_string(k), parent);
        if (MeshRenderer* r = attachParts(*o, pieces[k], bySlot, o->name())) r->castShadows = false;
    }
}

// Walls just outside the grid's edge: past them there is no ground to drive on.
void edgeWalls(BuildContext& ctx, Transform* parent) {
    const HeightGrid& g = ctx.layout.terrain;
    const float x0 = g.originX, z0 = g.originZ, x1 = g.worldX(g.countX - 1), z1 = g.worldZ(g.countZ - 1);
    const float cx = (x0 + x1) * 0.5f, cz = (z0 + z1) * 0.5f, sx = x1 - x0, sz = z1 - z0;
    const float top = g.maxHeight() + 50.0f, bottom = g.minHeight() - 50.0f, t = 2.0f;
    SceneObject* o = ctx.object("WorldEdge", parent);
    const Vector3 centres[4] = {
        {x0 - t * 0.5f, 0, cz}, {x1 + t * 0.5f, 0, cz}, {cx, 0, z0 - t * 0.5f}, {cx, 0, z1 + t * 0.5f}};
    const Vector3 sizes[4] = {{t, 0, sz + 2 * t}, {t, 0, sz + 2 * t}, {sx + 2 * t, 0, t}, {sx + 2 * t, 0, t}};
    for (int k = 0; k < 4; ++k) {
        auto* box = o->addComponent<BoxCollider>();
        box->setCenter({centres[k].x, (top + bottom) * 0.5f, centres[k].z});
        box->setSize({sizes[k].x, top - bottom, sizes[k].z});
    }
}

}  // namespace

TexturePtr evenedTexture(const Texture& src, int radius, const std::string& name) {
    const int w = src.width(), h = src.height();
    if (w < 2 || h < 2 || radius < 1) return nullptr;
    // A wrapped box blur of each channel, twice for a smoother kernel, by running sums.
    std::vector<float> ch[3], blur[3];
    auto pass = [&](std::vector<float>& v, int count, int stride, int lines, int lineStride) {
        std::vector<float> line(static_cast<size_t>(count));
        for (int l = 0; l < lines; ++l) {
            const size_t base = static_cast<size_t>(l) * lineStride;
            for (int i = 0; i < count; ++i) line[i] = v[base + static_cast<size_t>(i) * stride];
            float sum = 0;
            for (int k = -radius; k <= radius; ++k) sum += line[((k % count) + count) % count];
            for (int i = 0; i < count; ++i) {
                v[base + static_cast<size_t>(i) * stride] = sum / (2 * radius + 1);
                sum += line[(i + radius + 1) % count] - line[((i - radius) % count + count) % count];
            }
        }
    };
    for (int c = 0; c < 3; ++c) {
        ch[c].resize(static_cast<size_t>(w) * h);
        for (size_t i = 0; i < ch[c].size(); ++i) ch[c][i] = src.pixels()[i * 4 + c] / 255.0f;
        blur[c] = ch[c];
        for (int k = 0; k < 2; ++k) {
            pass(blur[c], w, 1, h, w);
            pass(blur[c], h, w, w, 1);
        }
    }
    double mean[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c) {
        for (float v : ch[c]) mean[c] += v;
        mean[c] /= static_cast<double>(ch[c].size());
    }
    std::vector<uint8_t> rgba(src.pixels());
    for (size_t i = 0; i < ch[0].size(); ++i)
        for (int c = 0; c < 3; ++c) {
            const float v = ch[c][i] * static_cast<float>(mean[c]) / std::max(blur[c][i], 1e-3f);
            rgba[i * 4 + c] = static_cast<uint8_t>(math::clamp01(v) * 255.0f + 0.5f);
        }
    return Texture::fromPixels(w, h, rgba, name);
}

void buildTerrain(BuildContext& ctx) {
    const HeightGrid& g = ctx.layout.terrain;
    SceneObject* terrain = ctx.object("Terrain");
    ctx.out.terrain = terrain;
    if (ctx.options.colliders) {
        // The height field's corner is the object's position; its heights are absolute.
        SceneObject* field = ctx.object("TerrainCollider", &terrain->transform());
        field->transform().setPosition({g.originX, 0.0f, g.originZ});
        auto* tc = field->addComponent<TerrainCollider>();
        tc->setHeights(g.countX, g.countZ, (g.countX - 1) * g.cellSize, (g.countZ - 1) * g.cellSize,
                       g.heights);
        ctx.out.terrainCollider = tc;
    }
    const std::vector<MaterialPtr> bySlot(std::begin(ctx.mats.ground), std::end(ctx.mats.ground));
    const ChunkBuilder builder(ctx.layout, g);
    const int cells = ctx.options.chunkCells;
    for (int z0 = 0; z0 < g.countZ - 1; z0 += cells)
        for (int x0 = 0; x0 < g.countX - 1; x0 += cells) {
            const int x1 = std::min(x0 + cells, g.countX - 1), z1 = std::min(z0 + cells, g.countZ - 1);
            // Full grid near, every other vertex further out, every fourth far away.
            const int steps[3] = {1, 2, 4};
            const float reach[3] = {ctx.options.terrainDetailDistance, ctx.options.terrainMidDistance, 0.0f};
            const std::string name = "Chunk " + std::to_string(x0 / cells) + "," + std::to_string(z0 / cells);
            std::vector<DistanceLod::Level> levels;
            for (int k = 0; k < 3; ++k) {
                std::vector<int> used;
                MeshPtr mesh =
                    builder.build(x0, z0, x1, z1, steps[k]).build(name + " lod" + std::to_string(k), &used);
                if (mesh) levels.push_back({mesh, materialsFor(used, bySlot), reach[k]});
            }
            if (levels.size() != 3) continue;
            SceneObject* chunk = ctx.object(name, &terrain->transform());
            auto* r = chunk->addComponent<MeshRenderer>();
            r->mesh = levels[0].mesh;
            r->sharedMaterials = levels[0].materials;
            // The ground takes shadows; hills casting on hills would cost a redraw of the whole
            // shadow map for little.
            r->castShadows = false;
            chunk->addComponent<DistanceLod>()->levels = std::move(levels);
            ++ctx.out.terrainChunks;
        }
    outerLand(ctx, &terrain->transform(), bySlot, builder);
    if (ctx.options.colliders) edgeWalls(ctx, &terrain->transform());
}

void buildSea(BuildContext& ctx) {
    const HeightGrid& g = ctx.layout.terrain;
    SceneObject* sea = ctx.object("Sea");
    sea->setLayer(layers::kWater);
    ctx.out.sea = sea;
    // Tiles out to the horizon in the south, and wherever the grid dips under sea level.
    constexpr float kTile = 400.0f, kReach = 2800.0f;
    constexpr int kCells = 10;
    const float worldMaxZ = g.originZ + (g.countZ - 1) * g.cellSize;
    // Past the grid the edge's height carries on, so the open sea continues south and along the
    // coast, and never appears beside the land.
    auto wet = [&](float x0, float z0) {
        for (int j = 0; j <= 8; ++j)
            for (int i = 0; i <= 8; ++i)
                if (g.height(x0 + kTile * i / 8.0f, z0 + kTile * j / 8.0f) < 0.5f) return true;
        return false;
    };
    Bounds all;
    bool any = false;
    const MeshPtr tileMesh = [&] {
        Geometry geo;
        const float c = kTile / kCells;
        for (int j = 0; j <= kCells; ++j)
            for (int i = 0; i <= kCells; ++i)
                geo.vertex({i * c, 0, j * c}, Vector3::up(), {i * c / kWaterRepeat, j * c / kWaterRepeat});
        for (int j = 0; j < kCells; ++j)
            for (int i = 0; i < kCells; ++i) {
                const uint32_t a = j * (kCells + 1) + i, b = a + 1, cc = a + kCells + 1, d = cc + 1;
                geo.triangle(a, cc, b, Vector3::up());
                geo.triangle(b, cc, d, Vector3::up());
            }
        MeshParts p;
        p[0] = geo;
        return p.build("Sea tile");
    }();
    for (float z0 = -kReach; z0 < worldMaxZ; z0 += kTile)
        for (float x0 = -kReach; x0 < kReach; x0 += kTile) {
            if (!wet(x0, z0)) continue;
            SceneObject* tile = ctx.object("Water", &sea->transform());
            tile->setLayer(layers::kWater);
            // Tile corners fall on whole repeats of the texture, so it runs on across tiles.
            tile->transform().setPosition({x0, kSeaLevel, z0});
            auto* r = tile->addComponent<MeshRenderer>(tileMesh, ctx.mats.water);
            r->castShadows = false;
            r->receiveShadows = false;
            const Bounds b = Bounds::fromMinMax({x0, kSeaLevel, z0}, {x0 + kTile, kSeaLevel, z0 + kTile});
            if (any)
                all.encapsulate(b);
            else
                all = b;
            any = true;
        }
    if (any && ctx.options.colliders) {
        // A trigger whose top is the surface: what floats, sinks or splashes asks it.
        constexpr float kDepth = 30.0f;
        auto* box = sea->addComponent<BoxCollider>();
        box->setIsTrigger(true);
        box->setCenter({all.center.x, kSeaLevel - kDepth * 0.5f, all.center.z});
        box->setSize({all.size().x, kDepth, all.size().z});
    }
}

}  // namespace ak::content::detail
