// The world builder's entry point: the shared textures and materials, the sign atlas, and the
// order of the stages. Each stage lives in its own file (WorldBuilderTerrain, ...Roads, ...Places,
// ...Trees).
#include "content/WorldBuilder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <set>

#include "content/Canvas.h"
#include "content/WorldBuilderInternal.h"
#include "platform/core/Log.h"
#include "platform/render/Light.h"
#include "platform/scene/World.h"

namespace ak::content {

// The set and the placeholder are both made here, so get() only searches and never paints
// anything.
WorldTextures::WorldTextures(uint32_t seed)
    : textures_(worldTextures(seed)), placeholder_(Texture::placeholder()) {}

TexturePtr WorldTextures::get(std::string_view name) const {
    for (const NamedTexture& t : textures_)
        if (t.name == name) return t.texture;
    // Logged each time: a missing name is a builder's typo, found on the first run.
    log::error("World textures: no texture named \"{}\"; drawing the placeholder", name);
    return placeholder_;
}

// Looks for the World's existing set first, and otherwise registers one made with the default
// seed. Later calls for the same World then find that set, so everything built in it draws from
// the same textures.
WorldTextures& WorldTextures::of(World& world) {
    if (WorldTextures* t = world.service<WorldTextures>()) return *t;
    return world.provide(std::make_shared<WorldTextures>());
}

// Finds the cell under the point, then interpolates over whichever of its two triangles holds the
// point. A grid that is too small, or whose height count does not match its size, gives its first
// height, or 0 when it has none.
float terrainSurfaceHeight(const HeightGrid& g, float x, float z) {
    if (g.countX < 2 || g.countZ < 2 || g.heights.size() != static_cast<size_t>(g.countX) * g.countZ)
        return g.heights.empty() ? 0.0f : g.heights[0];
    // Grid coordinates are clamped, so a point outside the terrain takes the height of the nearest
    // edge. With 5 columns of 10 m from x = 0, x = 57 gives 5.7, which is clamped to 4.
    const float gx = math::clamp((x - g.originX) / g.cellSize, 0.0f, static_cast<float>(g.countX - 1));
    const float gz = math::clamp((z - g.originZ) / g.cellSize, 0.0f, static_cast<float>(g.countZ - 1));
    // The cell index stops one short of the last vertex because ix + 1 and iz + 1 are read below.
    // In the same 5 columns, gx = 4 gives cell 3 with tx = 1, which lands exactly on the last
    // column.
    const int ix = std::min(static_cast<int>(gx), g.countX - 2),
              iz = std::min(static_cast<int>(gz), g.countZ - 2);
    const float tx = gx - ix, tz = gz - iz;
    const float h00 = g.at(ix, iz), h10 = g.at(ix + 1, iz), h01 = g.at(ix, iz + 1),
                h11 = g.at(ix + 1, iz + 1);
    // The same split as the height field: (x, z), (x, z+1), (x+1, z) and the other half.
    if (tx + tz <= 1.0f) return h00 + (h10 - h00) * tx + (h01 - h00) * tz;
    // The far triangle is measured back from h11. With tx = 0.75 and tz = 0.5 the weights are 0.25
    // for h11, 0.25 for h01 and 0.5 for h10. Along the diagonal, where tx + tz = 1, h11 drops out
    // and both formulas agree, so the surface has no step there.
    return h11 + (h01 - h11) * (1.0f - tx) + (h10 - h11) * (1.0f - tz);
}

namespace detail {

SceneObject* BuildContext::object(const std::string& name, Transform* parent) {
    return world.createObject(name, parent ? parent : root);
}

// The slope is dropped before normalising, so a climbing road gets a full-length sideways vector
// and keeps its width. Travel along +z gives -x, and travel along +x gives +z.
Vector3 leftOfTangent(const Vector3& t) {
    const Vector3 flat = Vector3(t.x, 0, t.z).normalized();
    return {-flat.z, 0, flat.x};
}

bool terrainUsable(const HeightGrid& g) {
    // The finite test is needed beside the sign test, because a NaN cell size also fails the <= 0
    // comparison and would slip through.
    if (g.countX < 2 || g.countZ < 2 || g.cellSize <= 0 || !std::isfinite(g.cellSize)) {
        log::error("World builder: the terrain grid is {} x {} at {} m; nothing is built", g.countX, g.countZ,
                   g.cellSize);
        return false;
    }
    // The counts are known to be at least 2 by now, so the cast cannot turn a negative count into
    // a huge one. The count must match exactly, since the grid is indexed by column and row.
    if (g.heights.size() != static_cast<size_t>(g.countX) * g.countZ) {
        log::error("World builder: the terrain has {} heights for a {} x {} grid; nothing is built",
                   g.heights.size(), g.countX, g.countZ);
        return false;
    }
    // One bad height rejects the whole grid.
    for (float h : g.heights)
        if (!std::isfinite(h)) {
            log::error("World builder: the terrain holds a height that is not a number; nothing is built");
            return false;
        }
    return true;
}

namespace {

// Rows top to bottom, bit 4 the leftmost column: every capital and digit a shop's name needs
// (the texture painters' own font only has the letters of their pictures).
struct Glyph {
    char ch;
    uint8_t rows[7];
};
constexpr Glyph kLettering[] = {
    {'A', {0x0e, 0x11, 0x11, 0x1f, 0x11, 0x11, 0x11}}, {'B', {0x1e, 0x11, 0x11, 0x1e, 0x11, 0x11, 0x1e}},
    {'C', {0x0e, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0e}}, {'D', {0x1e, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1e}},
    {'E', {0x1f, 0x10, 0x10, 0x1e, 0x10, 0x10, 0x1f}}, {'F', {0x1f, 0x10, 0x10, 0x1e, 0x10, 0x10, 0x10}},
    {'G', {0x0e, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0f}}, {'H', {0x11, 0x11, 0x11, 0x1f, 0x11, 0x11, 0x11}},
    {'I', {0x0e, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0e}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0c}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1f}},
    {'M', {0x11, 0x1b, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
    {'O', {0x0e, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0e}}, {'P', {0x1e, 0x11, 0x11, 0x1e, 0x10, 0x10, 0x10}},
    {'Q', {0x0e, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0d}}, {'R', {0x1e, 0x11, 0x11, 0x1e, 0x14, 0x12, 0x11}},
    {'S', {0x0f, 0x10, 0x10, 0x0e, 0x01, 0x01, 0x1e}}, {'T', {0x1f, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0e}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0a, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0a}}, {'X', {0x11, 0x11, 0x0a, 0x04, 0x0a, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0a, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1f, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1f}},
    {'0', {0x0e, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0e}}, {'1', {0x04, 0x0c, 0x04, 0x04, 0x04, 0x04, 0x0e}},
    {'2', {0x0e, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1f}}, {'3', {0x1f, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0e}},
    {'4', {0x02, 0x06, 0x0a, 0x12, 0x1f, 0x02, 0x02}}, {'5', {0x1f, 0x10, 0x1e, 0x01, 0x01, 0x11, 0x0e}},
    {'6', {0x06, 0x08, 0x10, 0x1e, 0x11, 0x11, 0x0e}}, {'7', {0x1f, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0e, 0x11, 0x11, 0x0e, 0x11, 0x11, 0x0e}}, {'9', {0x0e, 0x11, 0x11, 0x0f, 0x01, 0x02, 0x0c}},
    {'-', {0x00, 0x00, 0x00, 0x1f, 0x00, 0x00, 0x00}}, {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0c, 0x0c}},
};

}  // namespace

// Each letter takes five columns and one blank, and the blank after the last letter is not
// counted: three letters at scale 3 are (18 - 1) * 3 = 51 pixels. The scale is rounded exactly as
// paintLettering() rounds it, so the measured and painted widths agree.
float letteringWidth(std::string_view text, float scale) {
    return text.empty() ? 0.0f
                        : (static_cast<float>(text.size()) * 6.0f - 1.0f) * std::max(1.0f, std::round(scale));
}

void paintLettering(Canvas& c, std::string_view text, float x, float y, float scale, const Color& colour) {
    // Whole pixels only, or the font's squares leave seams between them.
    scale = std::max(1.0f, std::round(scale));
    x = std::round(x);
    y = std::round(y);
    for (char raw : text) {
        // Lower case is drawn as capitals. The cast to unsigned char is required, because
        // toupper() has undefined behaviour for negative values, which a plain char can hold for
        // non-ASCII bytes.
        const char ch = static_cast<char>(std::toupper(static_cast<unsigned char>(raw)));
        for (const Glyph& g : kLettering) {
            if (g.ch != ch) continue;
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (g.rows[row] & (0x10 >> col)) {
                        // The rows run from the top down while y runs up from the letter's foot,
                        // so row 0 is painted six font pixels above y and row 6 at y itself.
                        const float px = x + col * scale, py = y + (6 - row) * scale;
                        c.fillRect(px, py, px + scale, py + scale, colour);
                    }
            break;
        }
        // The pen moves on even when no glyph matched, which is what makes a space. It moves once
        // per byte, so a letter stored as two UTF-8 bytes leaves two gaps.
        x += 6.0f * scale;
    }
}

// Both text and colour must match exactly, so callers have to clamp the colour as paintSignAtlas()
// did, or pass -1 for an extra board. The pointer leads into the cells vector and stays good only
// while that is neither changed nor moved.
const SignAtlas::Cell* SignAtlas::find(const std::string& text, int colour) const {
    for (const Cell& c : cells)
        if (c.text == text && c.colour == colour) return &c;
    return nullptr;
}

SignAtlas paintSignAtlas(const WorldLayout& layout, const std::vector<std::string>& extra) {
    // Each board is a 256 x 32 cell: eight to one, the shape of a shop's fascia.
    constexpr int kCellW = 256, kCellH = 32, kColumns = 4;
    // The set merges shops that share both name and colour into one board, and sorts them, so the
    // atlas does not depend on the order of towns and lots.
    std::set<std::pair<std::string, int>> wanted;
    for (const Town& t : layout.towns)
        for (const BuildingLot& l : t.lots)
            if (!l.shopSign.empty())
                wanted.insert({l.shopSign, std::clamp(l.signColour, 0, kSignColours - 1)});
    std::vector<std::pair<std::string, int>> list(wanted.begin(), wanted.end());
    // The extra boards (the depot's name) are white on the first colour.
    for (const std::string& e : extra) list.push_back({e, -1});
    // Rounds up to whole rows: 9 boards give (9 + 3) / 4 = 3 rows. At least one row is kept, so a
    // layout with no signs still yields a valid canvas.
    const int rows = std::max(1, static_cast<int>((list.size() + kColumns - 1) / kColumns));
    // The height doubles from 32 until the rows fit: 3 rows need 96 pixels and get 128.
    int height = 32;
    while (height < rows * kCellH) height *= 2;
    Canvas canvas(kCellW * kColumns, height, Color(0.5f, 0.5f, 0.5f));
    SignAtlas atlas;
    for (size_t i = 0; i < list.size(); ++i) {
        const int col = static_cast<int>(i % kColumns), row = static_cast<int>(i / kColumns);
        const float x0 = static_cast<float>(col * kCellW), y0 = static_cast<float>(row * kCellH);
        const bool depotBoard = list[i].second < 0;
        const Color board = depotBoard ? fromHex(0x1d5fa8) : shopSignColour(list[i].second);
        const Color letters = depotBoard ? Color::white() : shopSignLettering(list[i].second);
        // The whole cell is filled with a darker shade first, and the board is then laid two
        // pixels inside it, leaving a dark border.
        canvas.fillRect(x0, y0, x0 + kCellW, y0 + kCellH, shade(board, 0.6f));
        canvas.fillRect(x0 + 2, y0 + 2, x0 + kCellW - 2, y0 + kCellH - 2, board);
        const std::string& text = list[i].first;
        // Takes the largest of the scales 3, 2 and 1 that leaves 12 pixels free. An 18-letter name
        // is 321 pixels wide at 3, over the limit of 244, and 214 at 2, so it is drawn at 2. Scale
        // 1 is used however long the text is.
        float scale = 3.0f;
        while (scale > 1.0f && letteringWidth(text, scale) > kCellW - 12) scale -= 1.0f;
        const float w = letteringWidth(text, scale);
        paintLettering(canvas, text, x0 + (kCellW - w) * 0.5f, y0 + (kCellH - 7 * scale) * 0.5f, scale,
                       letters);
        SignAtlas::Cell cell;
        cell.text = list[i].first;
        // Extra boards keep their -1 here, which keeps them apart from a shop of the same name in
        // the first colour.
        cell.colour = list[i].second;
        const float W = static_cast<float>(canvas.width()), H = static_cast<float>(canvas.height());
        // Texture coordinates divide by the final canvas size, so the height has to be settled
        // before any cell is recorded. On a 1024 x 128 canvas, board 5 lies in column 1, row 1,
        // and spans 0.25 to 0.5 both ways.
        cell.uvMin = {x0 / W, y0 / H};
        cell.uvMax = {(x0 + kCellW) / W, (y0 + kCellH) / H};
        // Six pixels in is past the dark border and left of any lettering that fits, so this spot
        // shows bare board.
        cell.plain = {(x0 + 6) / W, (y0 + kCellH * 0.5f) / H};
        atlas.cells.push_back(cell);
    }
    atlas.texture = canvas.toTexture("tex/sign_atlas");
    return atlas;
}

namespace {

// Needs the painted sign atlas, because its texture goes into the signs material. The facade and
// roof arrays are indexed by scheme, and the town meshes rely on that order for their slots.
WorldMaterials makeMaterials(WorldTextures& tex, const SignAtlas& signs) {
    WorldMaterials m;
    // The ground textures are dereferenced directly, which relies on get() handing back the
    // placeholder when a name is missing.
    m.ground[kGrass] = litMaterial("Grass", evenedTexture(*tex.get("tex/grass"), 20, "tex/grass_even"));
    m.ground[kRock] = litMaterial("Rock", evenedTexture(*tex.get("tex/rock"), 24, "tex/rock_even"));
    m.ground[kSand] = litMaterial("Sand", evenedTexture(*tex.get("tex/sand"), 24, "tex/sand_even"));
    m.road = litMaterial("Road", tex.get("tex/asphalt_lines"));
    m.asphalt = litMaterial("Asphalt", tex.get("tex/asphalt"));
    // The pavement borrows a roof texture, tinted slightly above 1 to lift its brightness and warm
    // it a little.
    m.concrete = litMaterial("Pavement", tex.get("tex/roof_1"), Color(1.05f, 1.03f, 1.0f));
    m.water = Material::create("Water", Color::white(), "Sea");
    m.water->mainTexture = tex.get("tex/water");
    m.water->blend = BlendMode::Transparent;
    m.paint = litMaterial("Paint", nullptr, Color(0.92f, 0.92f, 0.88f));
    for (int i = 0; i < kFacadeSchemes; ++i)
        m.facade[i] = litMaterial("Facade " + std::to_string(i), tex.get("tex/facade_" + std::to_string(i)));
    for (int i = 0; i < kRoofSchemes; ++i) {
        m.roof[i] = litMaterial("Roof " + std::to_string(i), tex.get("tex/roof_" + std::to_string(i)));
        // Eaves are seen from below as well.
        m.roof[i]->doubleSided = true;
    }
    m.signs = litMaterial("Signs", signs.texture);
    m.detail = litMaterial("Detail", nullptr);
    m.lampGlow = Material::create("Lamp", Color(1.0f, 0.93f, 0.78f), "Street lamp glow");
    m.lampGlow->emissionColor = Color(1.0f, 0.82f, 0.55f);
    m.tree = litMaterial("Tree", tex.get("tex/tree_atlas"));
    m.shelter = litMaterial("Shelter", tex.get("tex/shelter"));
    m.roadSign = litMaterial("Road sign", tex.get("tex/road_sign"));
    return m;
}

void addSun(BuildContext& ctx) {
    SceneObject* o = ctx.object("Sun");
    o->transform().setRotation(Quaternion::euler(ctx.options.sunAngles));
    auto* l = o->addComponent<Light>();
    l->type = LightType::Directional;
    l->color = Color(1.0f, 0.96f, 0.88f);
    l->intensity = 1.0f;
    l->shadows = LightShadows::Soft;
    ctx.out.sun = l;
}

}  // namespace

}  // namespace detail

BuiltWorld buildWorld(World& world, const WorldLayout& layout, const WorldBuildOptions& options) {
    BuiltWorld out;
    // The batch lives until the function returns, so it spans every object made below.
    World::Batch batch(world);
    SceneObject* root = world.createObject("World");
    out.root = root;
    // The early return leaves an empty "World" object with out.root set and valid still false, so
    // callers must test valid and not the root.
    if (!detail::terrainUsable(layout.terrain)) return out;

    // A local copy, because the chunk size may be replaced and the caller's options are const. The
    // context keeps a reference to it, so it has to outlive every stage.
    WorldBuildOptions opts = options;
    if (opts.chunkCells < 2 || opts.chunkCells % 2 != 0) {
        log::warning("World builder: chunks of {} cells cannot halve; using 32", opts.chunkCells);
        opts.chunkCells = 32;
    }
    WorldTextures& textures = WorldTextures::of(world);
    detail::SignAtlas signs = detail::paintSignAtlas(layout, {"Terminal Antarkota"});
    // Members of a braced list are initialised from left to right, so makeMaterials() reads the
    // atlas before the next entry moves it away. Swapping those two members would hand the
    // materials an emptied atlas.
    detail::BuildContext ctx{world,
                             layout,
                             opts,
                             textures,
                             detail::makeMaterials(textures, signs),
                             std::move(signs),
                             out,
                             &root->transform()};
    for (const MaterialPtr& m : ctx.mats.facade) out.facadeMaterials.push_back(m);

    const Depot& d = layout.depot;
    // The spawn heights come from the terrain surface and not from the layout's own y.
    out.spawnPosition = {d.busSpawn.x, terrainSurfaceHeight(layout.terrain, d.busSpawn.x, d.busSpawn.z),
                         d.busSpawn.z};
    out.spawnHeading = d.busHeading;
    out.spawnRotation = Quaternion::euler(0, d.busHeading, 0);
    out.characterPosition = {d.walkerSpawn.x,
                             terrainSurfaceHeight(layout.terrain, d.walkerSpawn.x, d.walkerSpawn.z),
                             d.walkerSpawn.z};
    out.characterRotation = Quaternion::euler(0, d.walkerHeading, 0);

    // The routes are copied before the stages run, with empty shelter references, because
    // buildStops() walks out.routes and fills those references in.
    for (const Route& r : layout.routes) {
        BuiltRoute br;
        br.code = r.code;
        br.town = r.town;
        br.cargo = r.cargo;
        br.destination = r.destination;
        br.destinationHeading = r.destinationHeading;
        for (const RoadsidePoint& s : r.stops) br.stops.push_back({s, {}});
        out.routes.push_back(std::move(br));
    }

    detail::buildTerrain(ctx);
    detail::buildSea(ctx);
    detail::buildRoads(ctx);
    detail::buildDepot(ctx);
    detail::buildTowns(ctx);
    detail::buildStops(ctx);
    if (opts.trees) detail::buildTrees(ctx);
    if (opts.sun) detail::addSun(ctx);
    // Set last, once every requested stage has run.
    out.valid = true;
    return out;
}

}  // namespace ak::content
