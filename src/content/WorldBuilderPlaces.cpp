// The built places: the depot (yard, station, shelter, gate sign), each town's buildings merged
// per town and material with a box collider per building, the street lamps, and a shelter at
// every bus stop.
#include <algorithm>
#include <cmath>

#include "content/WorldBuilderInternal.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"

namespace ak::content::detail {

namespace {

constexpr float kFacadeRepeatHeight = 2.0f * kStoreyHeight;  // a facade repeat spans two storeys
constexpr float kRoofRepeat = 4.0f;
constexpr float kFoundation = 0.6f;  // walls reach this far into the ground, so no corner floats
// A texel of bare wall in every facade, left of the first window: gable ends are plain.
const Vector2 kPlainWall{0.01f, 0.3f};
// A texel of grey frame in the shelter picture, for its posts and roof.
const Vector2 kShelterFrame{0.02f, 0.02f};

// Slots of a town's merged mesh.
constexpr int kRoofSlot = kFacadeSchemes;
// The slot order is facades, roofs, signs, detail. townMaterials() has to list its materials in
// the same order, or pieces would be drawn with the wrong one.
constexpr int kSignSlot = kFacadeSchemes + kRoofSchemes;
constexpr int kDetailSlot = kSignSlot + 1;

// A lot's frame: local x along the street, +z out of the front, y up from the ground.
struct Frame {
    Vector3 origin;
    Quaternion rot;
    // at() turns and moves a local point into the world, while dir() only turns, as a normal must
    // not pick up the origin. Geometry built through a frame is therefore in world coordinates
    // already.
    Vector3 at(float x, float y, float z) const { return origin + rot * Vector3(x, y, z); }
    Vector3 dir(const Vector3& d) const { return rot * d; }
};

// A wall seen from outside: u runs to the viewer's right in whole window bays.
void wall(Geometry& geo, const Frame& f, const Vector3& bottomCentre, const Vector3& normal, float width,
          float y0, float y1) {
    // For the front wall, normal +z, this gives -x: someone facing the front from outside has the
    // lot's -x side on their right. Text and pictures on the facade thus read the right way round.
    const Vector3 right = Vector3::cross(Vector3::up(), -normal);
    // The width is rounded to whole bays of half a facade tile, with at least one. A wall 3.4 bays
    // wide gets 3 bays and u runs to 1.5, so windows stretch a little and none is cut at a corner.
    const int bays = std::max(1, static_cast<int>(std::lround(width / (kFacadeTileWidth * 0.5f))));
    const float u1 = bays * 0.5f;
    const Vector3 l = bottomCentre - right * (width * 0.5f), r = bottomCentre + right * (width * 0.5f);
    // Corners go bottom-left, top-left, top-right, bottom-right as seen from outside, and the
    // texture coordinates below must follow the same order.
    const Vector3 p[4] = {f.at(l.x, y0, l.z), f.at(l.x, y1, l.z), f.at(r.x, y1, r.z), f.at(r.x, y0, r.z)};
    // v is measured from ground level, so storeys line up whatever the height, and the foundation
    // takes the negative v below zero.
    const Vector2 uv[4] = {{0, y0 / kFacadeRepeatHeight},
                           {0, y1 / kFacadeRepeatHeight},
                           {u1, y1 / kFacadeRepeatHeight},
                           {u1, y0 / kFacadeRepeatHeight}};
    geo.quad(p, uv, f.dir(normal));
}

// Two slopes meeting at a ridge along x, and the plain triangles that close the side walls.
void gableRoof(Geometry& roof, Geometry& walls, const Frame& f, float w, float d, float h,
               float pitchDegrees) {
    const float t = std::tan(pitchDegrees * kDeg2Rad);
    const float overhang = 0.4f, side = 0.25f;
    // The eave drops below the wall top as it reaches out, so each slope passes exactly through
    // the wall's upper edge. With h = 6, d = 10 and a 28 degree pitch, the ridge is at about 8.66,
    // and the eaves are at about 5.79, 5.4 m from the middle.
    const float ridgeY = h + d * 0.5f * t, eaveZ = d * 0.5f + overhang, eaveY = h - overhang * t;
    // The length along the slope, not its ground distance, so the roof texture keeps its scale at
    // any pitch. In the same example it is about 6.12 m.
    const float slope = std::hypot(eaveZ, ridgeY - eaveY);
    const float X = w * 0.5f + side;
    // The sign serves two purposes in each pass: it picks the front or back slope, and the right
    // or left gable triangle.
    for (float s : {1.0f, -1.0f}) {
        const Vector3 p[4] = {f.at(-X, eaveY, s * eaveZ), f.at(-X, ridgeY, 0), f.at(X, ridgeY, 0),
                              f.at(X, eaveY, s * eaveZ)};
        const Vector2 uv[4] = {{-X / kRoofRepeat, 0},
                               {-X / kRoofRepeat, slope / kRoofRepeat},
                               {X / kRoofRepeat, slope / kRoofRepeat},
                               {X / kRoofRepeat, 0}};
        // (0, 1, s * t) is at right angles to a slope that falls t for each metre outward.
        roof.quad(p, uv, f.dir(Vector3(0, 1, s * t).normalized()));
        // The triangle goes into the wall geometry, so it takes the facade's material, and its
        // base meets the top edge of the side wall at height h.
        const uint32_t a = walls.vertex(f.at(s * w * 0.5f, h, d * 0.5f), f.dir({s, 0, 0}), kPlainWall);
        const uint32_t b = walls.vertex(f.at(s * w * 0.5f, h, -d * 0.5f), f.dir({s, 0, 0}), kPlainWall);
        const uint32_t c = walls.vertex(f.at(s * w * 0.5f, ridgeY, 0), f.dir({s, 0, 0}), kPlainWall);
        walls.triangle(a, b, c, f.dir({s, 0, 0}));
    }
}

// A flat roof inside a low parapet.
void flatRoof(Geometry& roof, const Frame& f, float w, float d, float h) {
    const Vector3 p[4] = {f.at(-w * 0.5f, h, -d * 0.5f), f.at(-w * 0.5f, h, d * 0.5f),
                          f.at(w * 0.5f, h, d * 0.5f), f.at(w * 0.5f, h, -d * 0.5f)};
    Vector2 uv[4];
    // The corners are already in world coordinates, so the roof pattern follows the world's axes
    // and does not turn with the building.
    for (int k = 0; k < 4; ++k) uv[k] = {p[k].x / kRoofRepeat, p[k].z / kRoofRepeat};
    roof.quad(p, uv, Vector3::up());
    // The parapet runs from 0.1 m below the roof surface to 0.5 m above it. The overlap leaves no
    // gap at its foot.
    const float t = 0.25f, ph = 0.6f;
    roof.box(f.at(0, h + ph * 0.5f - 0.1f, d * 0.5f - t * 0.5f), f.rot, {w, ph, t}, Color::white(),
             kRoofRepeat);
    roof.box(f.at(0, h + ph * 0.5f - 0.1f, -d * 0.5f + t * 0.5f), f.rot, {w, ph, t}, Color::white(),
             kRoofRepeat);
    // The side pieces are shortened by two thicknesses to fit between the front and back ones: a
    // 12 m deep roof gets 11.5 m sides. Their faces would otherwise overlap at the corners.
    roof.box(f.at(w * 0.5f - t * 0.5f, h + ph * 0.5f - 0.1f, 0), f.rot, {t, ph, d - 2 * t}, Color::white(),
             kRoofRepeat);
    roof.box(f.at(-w * 0.5f + t * 0.5f, h + ph * 0.5f - 0.1f, 0), f.rot, {t, ph, d - 2 * t}, Color::white(),
             kRoofRepeat);
}

// A board with lettering on its front face, the rest bare board.
void signBoard(Geometry& geo, const SignAtlas::Cell& cell, const Vector3& centre, const Quaternion& rot,
               const Vector3& size) {
    // The geometry may already hold other boards, so the start of this box's coordinates is noted
    // before it is added.
    const size_t first = geo.uvs.size();
    geo.solidBox(centre, rot, size, cell.plain);
    // The box's third face is its front (+z), corners from the viewer's bottom-left round.
    const Vector2 uv[4] = {
        cell.uvMin, {cell.uvMin.x, cell.uvMax.y}, cell.uvMax, {cell.uvMax.x, cell.uvMin.y}};
    // Each face has four coordinates, so the third face begins 8 after the start: a box added when
    // 24 were present has its front at 32 to 35. This depends on the face order that solidBox()
    // uses.
    for (int k = 0; k < 4; ++k) geo.uvs[first + 8 + k] = uv[k];
}

// Adds the lot's walls, roof and sign to the town's shared parts, in world coordinates, so
// buildings need no renderer of their own. The collider cannot be merged that way, and gets its
// own object placed at the lot.
void building(BuildContext& ctx, MeshParts& parts, const BuildingLot& lot, Transform* parent) {
    const Frame f{lot.centre, Quaternion::euler(0, lot.facing, 0)};
    const float w = lot.width, d = lot.depth, h = lot.height;
    // Scheme numbers from the layout are clamped, because they index the parts directly and a
    // stray one would land in another material's slot.
    const int facade = std::clamp(lot.facadeScheme, 0, kFacadeSchemes - 1);
    const int roof = std::clamp(lot.roofScheme, 0, kRoofSchemes - 1);
    Geometry& walls = parts[facade];
    wall(walls, f, {0, 0, d * 0.5f}, {0, 0, 1}, w, -kFoundation, h);
    wall(walls, f, {0, 0, -d * 0.5f}, {0, 0, -1}, w, -kFoundation, h);
    wall(walls, f, {w * 0.5f, 0, 0}, {1, 0, 0}, d, -kFoundation, h);
    wall(walls, f, {-w * 0.5f, 0, 0}, {-1, 0, 0}, d, -kFoundation, h);
    Geometry& top = parts[kRoofSlot + roof];
    // Scheme 0 is a steep gable, 1 is flat, and the rest are shallow gables. A gable also needs
    // the wall geometry, for the triangles under its ridge.
    if (roof == 0)
        gableRoof(top, walls, f, w, d, h, 28.0f);
    else if (roof == 1)
        flatRoof(top, f, w, d, h);
    else
        gableRoof(top, walls, f, w, d, h, 12.0f);

    if (!lot.shopSign.empty()) {
        // The colour is clamped just as it was when the atlas was painted, so both sides look up
        // the same key. If no cell matches, the building simply has no board.
        if (const SignAtlas::Cell* cell =
                ctx.signs.find(lot.shopSign, std::clamp(lot.signColour, 0, kSignColours - 1))) {
            // The board leaves 0.6 m free at each side and keeps the atlas cell's eight to one
            // shape within limits. A 6 m front gives 4.8 x 0.6 m and a 10 m front 7 x 0.875 m,
            // while a 3 m front gives 1.8 m wide and the minimum 0.5 m high.
            const float bw = std::min(w - 1.2f, 7.0f), bh = math::clamp(bw / 8.0f, 0.5f, 0.9f);
            // The centre stands half the board's thickness out from the wall, so its back lies on
            // the wall face.
            signBoard(parts[kSignSlot], *cell, f.at(0, kStoreyHeight - 0.3f, d * 0.5f + 0.09f), f.rot,
                      {bw, bh, 0.18f});
        }
    }
    if (ctx.options.colliders) {
        SceneObject* o = ctx.object("Building", parent);
        o->transform().setPositionAndRotation(lot.centre, f.rot);
        auto* box = o->addComponent<BoxCollider>();
        // The box covers the foundation as well: with h = 6 its centre is at 2.7 and its height
        // 6.6, so it spans -0.6 to 6, just like the walls.
        box->setCenter({0, (h - kFoundation) * 0.5f, 0});
        box->setSize({w, h + kFoundation, d});
    }
}

bool lotUsable(const BuildingLot& lot) {
    // NaN fails every > comparison, so the size tests reject it. The sum then catches an infinite
    // size or a bad facing in a single test, as either one carries through the addition. The roof
    // and wall code relies on this having passed.
    return std::isfinite(lot.centre.x) && std::isfinite(lot.centre.y) && std::isfinite(lot.centre.z) &&
           lot.width > 0.5f && lot.depth > 0.5f && lot.height > 0.5f &&
           std::isfinite(lot.width + lot.depth + lot.height + lot.facing);
}

// Facades, roofs, signs, then detail, to match the slot constants. buildDepot() appends its own
// two materials after these.
std::vector<MaterialPtr> townMaterials(const WorldMaterials& m) {
    std::vector<MaterialPtr> out(m.facade, m.facade + kFacadeSchemes);
    out.insert(out.end(), m.roof, m.roof + kRoofSchemes);
    out.push_back(m.signs);
    out.push_back(m.detail);
    return out;
}

struct LampModel {
    // The glowing glass is a separate mesh, so it can have its own material and be switched off
    // while the post stays visible.
    MeshPtr post, glow;
};

LampModel lampModel() {
    const Color metal(0.32f, 0.34f, 0.36f);
    Geometry post;
    post.append(*MeshBuilder::cylinder(0.09f, 7.0f, 8), Matrix4x4::translate({0, 3.3f, 0}), metal);
    post.append(*MeshBuilder::cylinder(0.16f, 0.8f, 8), Matrix4x4::translate({0, 0.2f, 0}), metal);
    // The arm ends at z = 1.85 and the lamp head starts at 1.64, so the two overlap and no gap
    // shows between them.
    post.box({0, 6.62f, 0.9f}, Quaternion::identity(), {0.08f, 0.08f, 1.9f}, metal);
    post.box({0, 6.6f, 1.95f}, Quaternion::identity(), {0.34f, 0.14f, 0.62f}, metal);
    Geometry glow;
    // Modelled around its own origin, because the "Shape" object moves it into place under the
    // head.
    glow.box({0, 0, 0}, Quaternion::identity(), {0.26f, 0.05f, 0.5f});
    MeshParts a, b;
    a[0] = post;
    b[0] = glow;
    return {a.build("Street lamp"), b.build("Street lamp glow")};
}

void streetLamp(BuildContext& ctx, const LampModel& model, const StreetLamp& lamp, Transform* parent) {
    SceneObject* o = ctx.object("StreetLamp", parent);
    o->transform().setPositionAndRotation(lamp.position, Quaternion::euler(0, lamp.facing, 0));
    o->addComponent<MeshRenderer>(model.post, ctx.mats.detail);
    if (ctx.options.colliders) {
        // Only the post is solid, from the ground to 6.4 m. The arm and head stick out over the
        // street without a collider.
        auto* box = o->addComponent<BoxCollider>();
        box->setCenter({0, 3.2f, 0});
        box->setSize({0.3f, 6.4f, 0.3f});
    }
    // The glass and the point light both hang under this one object, so making it active or
    // inactive switches the whole lamp.
    SceneObject* shape = ctx.object("Shape", &o->transform());
    // At 6.51 the glass spans 6.485 to 6.535, while the underside of the head is at 6.53, so it
    // shows just below the head.
    shape->transform().setLocalPosition({0, 6.51f, 1.95f});
    auto* r = shape->addComponent<MeshRenderer>(model.glow, ctx.mats.lampGlow);
    r->castShadows = false;
    SceneObject* bulb = ctx.object("Light", &shape->transform());
    bulb->transform().setLocalPosition({0, -0.25f, 0});
    auto* l = bulb->addComponent<Light>();
    l->type = LightType::Point;
    l->color = Color(1.0f, 0.84f, 0.6f);
    l->intensity = 1.4f;
    l->range = 16.0f;
    // Done once the children are in place. The shape is recorded below even when it starts unlit,
    // so that it can still be found and lit later.
    shape->setActive(ctx.options.lampsLit);
    ctx.out.lampShapes.push_back(shape);
}

}  // namespace

SceneObject* addShelter(BuildContext& ctx, Transform* parent, const Vector3& position, float facing,
                        const std::string& name) {
    // The first call builds the mesh and its material list in the context, and later calls reuse
    // both. A change that should affect a single shelter therefore cannot be made to this mesh.
    if (!ctx.shelterMesh) {
        MeshParts parts(2);
        const Color frame(0.62f, 0.64f, 0.66f);
        // Back wall: the picture on its front, frame grey elsewhere.
        Geometry& pic = parts[0];
        const size_t first = pic.uvs.size();
        pic.solidBox({0, 1.35f, -1.55f}, Quaternion::identity(), {4.0f, 2.7f, 0.1f}, kShelterFrame);
        // The whole picture goes on the front face, written over the plain frame texel that
        // solidBox() gave every face.
        const Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (int k = 0; k < 4; ++k) pic.uvs[first + 8 + k] = uv[k];
        Geometry& grey = parts[1];
        grey.box({0, 2.78f, -0.7f}, Quaternion::identity(), {4.4f, 0.12f, 2.1f}, frame);
        for (float x : {-1.95f, 1.95f}) {
            // The posts reach 2.72 m, exactly the underside of the roof slab, whose centre is at
            // 2.78 and thickness 0.12.
            grey.box({x, 1.36f, 0.15f}, Quaternion::identity(), {0.1f, 2.72f, 0.1f}, frame);
            grey.box({x, 1.36f, -0.7f}, Quaternion::identity(), {0.04f, 2.0f, 1.6f},
                     Color(0.55f, 0.65f, 0.72f));
        }
        grey.box({0, 0.45f, -1.25f}, Quaternion::identity(), {3.2f, 0.07f, 0.42f},
                 Color(0.55f, 0.38f, 0.22f));
        // The floor slab reaches 3 cm below the shelter's foot, which hides small unevenness in
        // the ground.
        grey.box({0, 0.05f, -0.7f}, Quaternion::identity(), {4.4f, 0.16f, 2.2f}, Color(0.7f, 0.7f, 0.68f));
        std::vector<int> used;
        // The build reports the slots it used, and the material list is made from that report, so
        // materials and submeshes stay in step.
        ctx.shelterMesh = parts.build("Bus shelter", &used);
        ctx.shelterMaterials = materialsFor(used, {ctx.mats.shelter, ctx.mats.detail});
    }
    SceneObject* o = ctx.object(name, parent);
    o->transform().setPositionAndRotation(position, Quaternion::euler(0, facing, 0));
    auto* r = o->addComponent<MeshRenderer>();
    r->mesh = ctx.shelterMesh;
    r->sharedMaterials = ctx.shelterMaterials;
    if (ctx.options.colliders) {
        // The back wall only: people wait under the roof.
        auto* box = o->addComponent<BoxCollider>();
        box->setCenter({0, 1.35f, -1.55f});
        box->setSize({4.0f, 2.7f, 0.12f});
    }
    return o;
}

void buildDepot(BuildContext& ctx) {
    const Depot& dp = ctx.layout.depot;
    SceneObject* depot = ctx.object("Depot");
    ctx.out.depot = depot;
    const Quaternion rot = Quaternion::euler(0, dp.heading, 0);
    const Vector3 dir = directionOf(dp.heading), left = leftOf(dp.heading);
    const HeightGrid& g = ctx.layout.terrain;
    // The yard is one level slab, so its height comes from the highest terrain found: the centre
    // and a 5 x 5 grid over the whole yard. For a 40 m length the samples lie at -20, -10, 0, 10
    // and 20 m. The shelter and gate sign stand at this height too, not on the terrain.
    float top = dp.centre.y;
    for (int j = -2; j <= 2; ++j)
        for (int i = -2; i <= 2; ++i) {
            const Vector3 p =
                dp.centre + dir * (dp.length * 0.5f * j / 2.0f) + left * (dp.width * 0.5f * i / 2.0f);
            top = std::max(top, terrainSurfaceHeight(g, p.x, p.z));
        }
    top += 0.05f;
    const Frame f{{dp.centre.x, top, dp.centre.z}, rot};

    MeshParts parts(kDetailSlot + 3);
    const int yardSlot = kDetailSlot + 1, paintSlot = kDetailSlot + 2;
    // The slab is 0.6 m thick and centred 0.3 m down, so its upper face is at the frame's zero and
    // its edges reach down towards lower ground.
    parts[yardSlot].box(f.at(0, -0.3f, 0), rot, {dp.width, 0.6f, dp.length}, Color::white(), 8.0f);
    // Bays to the right of the way out, their lines painted on the slab.
    for (int k = 0; k <= 5; ++k) {
        const float x = 8.0f + 4.2f * k;
        // Centred 12 mm up and 20 mm thick, so the paint lies from 2 to 22 mm above the slab and
        // does not share its surface.
        parts[paintSlot].box(f.at(x, 0.012f, -6.0f), rot, {0.15f, 0.02f, 13.0f});
    }
    // The line across the end of the bays is centred at x = 18.5. The extra 0.15 m is one line
    // width, so it covers the outer lines' full thickness at both ends.
    parts[paintSlot].box(f.at(8.0f + 4.2f * 2.5f, 0.012f, 0.5f), rot, {4.2f * 5 + 0.15f, 0.02f, 0.15f});

    // The station at the back, its front toward the gate, with a canopy and its name on top.
    const float sw = 32.0f, sd = 12.0f, sh = 2 * kStoreyHeight;
    // Puts the back wall 1 m inside the yard's rear edge. In a yard 60 m long the station's centre
    // is at z = -23 and its back at -29.
    const Frame sf{f.at(0, 0, -dp.length * 0.5f + sd * 0.5f + 1.0f), rot};
    // The station always uses facade scheme 5 and the flat roof's scheme 1, so there must be at
    // least six facade schemes.
    Geometry& walls = parts[5];
    wall(walls, sf, {0, 0, sd * 0.5f}, {0, 0, 1}, sw, -kFoundation, sh);
    wall(walls, sf, {0, 0, -sd * 0.5f}, {0, 0, -1}, sw, -kFoundation, sh);
    wall(walls, sf, {sw * 0.5f, 0, 0}, {1, 0, 0}, sd, -kFoundation, sh);
    wall(walls, sf, {-sw * 0.5f, 0, 0}, {-1, 0, 0}, sd, -kFoundation, sh);
    flatRoof(parts[kRoofSlot + 1], sf, sw, sd, sh);
    const Color canopy(0.85f, 0.86f, 0.88f), post(0.45f, 0.47f, 0.5f);
    // The canopy starts at the front wall and reaches 4.8 m out, and its underside is at 3.55 m.
    parts[kDetailSlot].box(sf.at(0, 3.7f, sd * 0.5f + 2.4f), rot, {sw, 0.3f, 4.8f}, canopy);
    // Five posts at x = -15, -7.5, 0, 7.5 and 15, near the canopy's outer edge. They are 3.6 m
    // high, so their tops end inside the canopy.
    for (int k = 0; k < 5; ++k)
        parts[kDetailSlot].box(sf.at(-sw * 0.5f + 1 + (sw - 2) * k / 4.0f, 1.8f, sd * 0.5f + 4.5f), rot,
                               {0.2f, 3.6f, 0.2f}, post);
    // The text must be the same string that buildWorld() hands to paintSignAtlas(), with -1 for an
    // extra board, or the lookup fails and no name is shown. The board's 12 x 1.5 m keeps the
    // cell's eight to one shape.
    if (const SignAtlas::Cell* cell = ctx.signs.find("Terminal Antarkota", -1))
        signBoard(parts[kSignSlot], *cell, sf.at(0, 4.55f, sd * 0.5f + 4.6f), rot, {12.0f, 1.5f, 0.2f});
    std::vector<MaterialPtr> mats = townMaterials(ctx.mats);
    // Asphalt and then paint, in the order of yardSlot and paintSlot, which follow the town slots.
    mats.push_back(ctx.mats.asphalt);
    mats.push_back(ctx.mats.paint);
    // The parts are already in world coordinates, so this object keeps its default transform.
    SceneObject* yard = ctx.object("Yard", &depot->transform());
    attachParts(*yard, parts, mats, "Depot");
    if (ctx.options.colliders) {
        SceneObject* o = ctx.object("Station", &depot->transform());
        o->transform().setPositionAndRotation(sf.origin, rot);
        auto* box = o->addComponent<BoxCollider>();
        box->setCenter({0, (sh - kFoundation) * 0.5f, 0});
        box->setSize({sw, sh + kFoundation, sd});
    }

    // A shelter beside the bus's door side, open toward it; the walker starts between the two.
    // Far enough back that the walker's chase camera (4.5 m behind, about 3 m up) starts clear
    // in front of its roof: from just above it, the near plane cut the roof into a grey strip.
    const Vector3 shelterAt = dp.busSpawn + left * 10.5f + dir * 4.0f;
    // The shelter's open side is its local +z, so it is turned against the left direction to look
    // back at the bus.
    addShelter(ctx, &depot->transform(), {shelterAt.x, top, shelterAt.z}, headingOf(-left.x, -left.z),
               "Shelter");

    // The way-out sign on the left verge inside the gate, facing the bus as it leaves.
    SceneObject* sign = ctx.object("GateSign", &depot->transform());
    const Vector3 signAt = dp.centre + dir * (dp.length * 0.5f - 3.0f) + left * (kRoadWidth * 0.5f + 2.5f);
    // The sign's picture is also on local +z, so half a turn from the depot's heading makes it
    // face into the yard. Unlike the yard, its parts are modelled around the object's own origin.
    sign->transform().setPositionAndRotation({signAt.x, top, signAt.z},
                                             Quaternion::euler(0, dp.heading + 180.0f, 0));
    MeshParts sp(2);
    // The picture on the front; its grey border on the back and edges.
    const size_t first = sp[0].uvs.size();
    // Set forward so that the picture's face, at z = 0.08, stands in front of the pole, whose
    // radius is 0.06.
    sp[0].solidBox({0, 2.6f, 0.06f}, Quaternion::identity(), {1.6f, 1.6f, 0.04f}, {0.02f, 0.5f});
    const Vector2 signUv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int k = 0; k < 4; ++k) sp[0].uvs[first + 8 + k] = signUv[k];
    sp[1].append(*MeshBuilder::cylinder(0.06f, 3.4f, 6), Matrix4x4::translate({0, 1.7f, 0}),
                 Color(0.6f, 0.62f, 0.64f));
    attachParts(*sign, sp, {ctx.mats.roadSign, ctx.mats.detail}, "Gate sign");
}

void buildTowns(BuildContext& ctx) {
    const LampModel lamp = lampModel();
    const std::vector<MaterialPtr> mats = townMaterials(ctx.mats);
    for (size_t ti = 0; ti < ctx.layout.towns.size(); ++ti) {
        const Town& t = ctx.layout.towns[ti];
        SceneObject* town = ctx.object("Town " + t.code);
        BuiltTown bt;
        bt.code = t.code;
        bt.name = t.name;
        bt.centre = t.centre;
        bt.root = town;
        // Towns and routes are paired by index. A town with no route at its index keeps the
        // default marker and a heading of 0.
        if (ti < ctx.layout.routes.size()) {
            bt.marker = ctx.layout.routes[ti].destination;
            bt.markerHeading = ctx.layout.routes[ti].destinationHeading;
        }
        ctx.out.towns.push_back(bt);
        MeshParts parts(kDetailSlot + 1);
        for (const BuildingLot& lot : t.lots) {
            // Only the bad lot is left out and the rest of the town is still built. One non-finite
            // corner would otherwise end up in the mesh shared by the whole town.
            if (!lotUsable(lot)) {
                log::warning("World builder: a lot in {} has a bad size or place; left out", t.code);
                continue;
            }
            building(ctx, parts, lot, &town->transform());
            ++ctx.out.buildings;
        }
        // Attached once all lots have been added, so the town's walls, roofs and signs are drawn
        // by material and not by building.
        SceneObject* blocks = ctx.object("Buildings", &town->transform());
        attachParts(*blocks, parts, mats, "Town " + t.code);
        // This skips to the next town, so anything placed after it in the loop would also be lost
        // when lamps are off.
        if (!ctx.options.lamps) continue;
        for (const StreetLamp& l : t.lamps) streetLamp(ctx, lamp, l, &town->transform());
    }
}

// Works through the routes that buildWorld() has already copied into the output, and writes each
// stop's shelter back into them.
void buildStops(BuildContext& ctx) {
    SceneObject* stops = ctx.object("Stops");
    std::vector<std::pair<Vector3, Ref<SceneObject>>> made;
    for (BuiltRoute& r : ctx.out.routes)
        for (size_t k = 0; k < r.stops.size(); ++k) {
            BuiltStop& s = r.stops[k];
            const Vector3 p = s.point.position;
            // Routes that share a stretch share its stops, at exactly the same place.
            const auto same = std::find_if(made.begin(), made.end(), [&](const auto& m) {
                // Half a metre of tolerance treats two stops as the same place. The first route to
                // reach a place decides the name and facing of its shelter, and later routes only
                // take a reference to it.
                return Vector3::distance(m.first, p) < 0.5f;
            });
            if (same != made.end()) {
                s.shelter = same->second;
                continue;
            }
            const float y = terrainSurfaceHeight(ctx.layout.terrain, p.x, p.z);
            // Stands on the terrain surface, not at the stop's own y. Stops are numbered from 1 in
            // the name, so a route's third stop ends in 3.
            SceneObject* o = addShelter(ctx, &stops->transform(), {p.x, y, p.z}, s.point.facing,
                                        "Shelter " + r.code + " " + std::to_string(k + 1));
            s.shelter = o;
            made.push_back({p, o});
        }
}

}  // namespace ak::content::detail
