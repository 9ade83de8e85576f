// Painting the route maps and the minimap base from the layout.
#include "content/MapPictures.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "content/Canvas.h"
#include "content/Noise.h"
#include "content/Parallel.h"

namespace ak::content {

namespace {

// Paints top-down pictures of the world on the CPU. A ground pass samples height, normal and noise
// at the centre of each pixel; roads, trees, buildings, the depot and towns are then laid over it,
// so the order of the draw calls decides what stays visible. Features reach the canvas through
// worldToMapPixel, and its inverse mapPixelToWorld tells the ground pass which point to sample.
// The batch of route maps shares one painted ground, and each job draws on its own copy.
const Color kRoadEdge = fromHex(0x3b3f44);
const Color kRoadFill = fromHex(0x9aa0a6);
const Color kTownDot = fromHex(0xfafafa);
const Color kTownRing = fromHex(0x22262b);
const Color kDepotMark = fromHex(0x1f5fd6);

// Neighbouring height bands share their end colour, so there is no step at 25 or 55. Height 40
// gives (40 - 25) / 30 = 0.5, halfway from mid to high; from 80 up the colour stays at top.
Color landColour(float h, float inlandShade, float n) {
    const Color low = fromHex(0x7fb35a), mid = fromHex(0x5d9842), high = fromHex(0x7a8a4c),
                top = fromHex(0x9a9275);
    Color c = h < 25 ? mix(low, mid, h / 25.0f)
                     : (h < 55 ? mix(mid, high, (h - 25) / 30.0f)
                               : mix(high, top, math::clamp01((h - 55) / 25.0f)));
    // Noise moves the brightness by 6% either way: a factor of 0.94 at n = 0 and 1.06 at n = 1.
    return shade(c, inlandShade * (0.94f + 0.12f * n));
}

// Land, beach and sea with hill shading lit from the north-west.
Canvas groundPicture(const WorldLayout& w, int size, uint32_t seed) {
    Canvas c(size, size);
    const Vector3 light = Vector3(-0.5f, 0.75f, 0.45f).normalized();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The half pixel samples the pixel's centre; without it the ground would sit half a
            // pixel off the shapes drawn over it.
            const Vector2 p = mapPixelToWorld(x + 0.5f, y + 0.5f, size);
            const float h = w.height(p.x, p.y);
            // Noise is looked up in world metres, with lattice cells 25 m across, so patches stay
            // at the same places whatever the picture size.
            const float n = valueNoise(p.x / 25.0f, p.y / 25.0f, seed);
            Color col;
            if (h < kSeaLevel) {
                // The square root makes the colour deepen fastest near the shore: h = -3.5 gives
                // depth 0.25 and a mix of 0.5. From -14 down it is the full deep colour.
                const float depth = math::clamp01(-h / 14.0f);
                col = mix(fromHex(0x5cc3d6), fromHex(0x1d4f8f), std::sqrt(depth));
                col = shade(col, 0.97f + 0.06f * n);
            } else {
                // Slopes turned away from the light give a negative dot product; clamped to 0,
                // they all get the darkest shade, 0.72, while a slope facing it squarely gets
                // 1.10.
                const float lit = math::clamp01(Vector3::dot(w.normal(p.x, p.y), light));
                const float hill = 0.72f + 0.38f * lit;
                // Sand below 1.3 takes only the noise and no hill shading.
                col = h < 1.3f ? shade(fromHex(0xe3d3a0), 0.95f + 0.08f * n) : landColour(h, hill, n);
            }
            c.set(x, y, col);
        }
    return c;
}

std::vector<Vector2> toPixels(const std::vector<Vector3>& pts, int size) {
    std::vector<Vector2> out;
    out.reserve(pts.size());
    for (const Vector3& p : pts) out.push_back(worldToMapPixel(p.x, p.z, size));
    return out;
}

// All edges are stroked before any fill, so at a junction no road's dark rim cuts across another's
// surface. The extra 1.6 is in pixels and does not grow with the picture.
void drawRoads(Canvas& c, const WorldLayout& w, int size, float width) {
    for (const RoadEdge& e : w.roads.edges)
        c.strokePolyline(toPixels(e.points, size), width + 1.6f, kRoadEdge);
    for (const RoadEdge& e : w.roads.edges) c.strokePolyline(toPixels(e.points, size), width, kRoadFill);
}

// The white box is 1.5 * scale larger than the blue one in both extents, which leaves an even
// border. Both are turned to the depot's heading.
void drawDepot(Canvas& c, const WorldLayout& w, int size, float scale) {
    const Vector2 p = worldToMapPixel(w.depot.centre.x, w.depot.centre.z, size);
    const Vector3 d = directionOf(w.depot.heading);
    c.fillBox(p, {d.x, d.z}, 7.0f * scale, 5.5f * scale, Color::white());
    c.fillBox(p, {d.x, d.z}, 5.5f * scale, 4.0f * scale, kDepotMark);
}

}  // namespace

// Shifts the world's corner to 0, then scales. At size 512, x = 0 gives 1200 * 512 / 2400 = 256.
// Nothing is clamped: a point outside the world lands outside the picture.
Vector2 worldToMapPixel(float x, float z, int size) {
    const float s = size / (2.0f * kWorldHalfSize);
    return {(x + kWorldHalfSize) * s, (z + kWorldHalfSize) * s};
}

Vector2 mapPixelToWorld(float px, float py, int size) {
    const float s = (2.0f * kWorldHalfSize) / size;
    return {px * s - kWorldHalfSize, py * s - kWorldHalfSize};
}

namespace {

// The land and roads every route map starts from.
Canvas routeMapGround(const WorldLayout& w, int size) {
    Canvas c = groundPicture(w, size, 0x6d6170u);
    // Widths are given for a 512 pixel map and scaled, so roads keep their proportion at other
    // sizes.
    drawRoads(c, w, size, 2.6f * (size / 512.0f));
    return c;
}

// The canvas is taken by value, so a caller's shared ground is left as it was. The route goes down
// before the depot and towns, which keeps the markers on top of it.
TexturePtr routeMapOn(Canvas c, const WorldLayout& w, std::string_view code, int size) {
    const float scale = size / 512.0f;
    const Route* route = w.route(code);
    if (route) {
        std::vector<Vector3> line;
        for (const RoutePoint& p : route->points) line.push_back(p.centre);
        const std::vector<Vector2> px = toPixels(line, size);
        // A dark stroke under a narrower bright one leaves a rim along the route.
        c.strokePolyline(px, 7.0f * scale, fromHex(0x5a1400));
        c.strokePolyline(px, 5.0f * scale, kRouteHighlight);
    }
    drawDepot(c, w, size, scale);
    for (const Town& t : w.towns) {
        const Vector2 p = worldToMapPixel(t.centre.x, t.centre.z, size);
        // The route is tested first because an unknown code leaves it null; route->town is an
        // index into w.towns.
        const bool goal = route && w.towns[route->town].code == t.code;
        c.fillDisc(p, (goal ? 9.0f : 7.0f) * scale, kTownRing);
        c.fillDisc(p, (goal ? 7.0f : 5.0f) * scale, goal ? kRouteHighlight : kTownDot);
        if (goal) c.fillDisc(p, 2.5f * scale, kTownDot);
    }
    // An unknown code is dropped from the name, so such maps all end up under the same one.
    return c.toTexture("gps/" + std::string(route ? code : ""));
}

}  // namespace

TexturePtr routeMapPicture(const WorldLayout& w, std::string_view code, int size) {
    return routeMapOn(routeMapGround(w, size), w, code, size);
}

std::vector<std::pair<std::string, TexturePtr>> routeMapPictures(const WorldLayout& w) {
    // The same ground under every map: painted once.
    const Canvas ground = routeMapGround(w, kRouteMapSize);
    std::vector<std::string> codes = routeCodes();
    codes.push_back("");
    std::vector<std::function<TexturePtr()>> jobs;
    // Each job keeps its own copy of the code. The ground and layout are held by reference and
    // only read; they outlive the jobs because runInParallel joins its threads before it returns.
    for (const std::string& code : codes)
        jobs.push_back([&, code] { return routeMapOn(ground, w, code, kRouteMapSize); });
    std::vector<TexturePtr> maps = runInParallel(jobs);
    std::vector<std::pair<std::string, TexturePtr>> out;
    for (size_t i = 0; i < codes.size(); ++i) out.push_back({"gps/" + codes[i], maps[i]});
    return out;
}

// Layers go down as ground, trees, buildings, roads, depot, so a road covers any tree or lot that
// overlaps it.
TexturePtr minimapPicture(const WorldLayout& w, int size) {
    Canvas c = groundPicture(w, size, 0x6d696eu);
    // Pixels per metre: 1024 / 2400 is about 0.43 at the default size.
    const float metre = size / (2.0f * kWorldHalfSize);
    for (const TreeInstance& t : w.trees) {
        const Vector2 p = worldToMapPixel(t.position.x, t.position.z, size);
        const Color leaf = t.kind == TreeKind::Conifer
                               ? fromHex(0x2f5a2c)
                               : (t.kind == TreeKind::Palm ? fromHex(0x4f8a3a) : fromHex(0x3b6e2e));
        // The lower limit keeps small trees visible: at scale 0.5 the size would be 3.2 * 0.5 *
        // 0.43 = 0.68 pixels and is raised to 1.
        c.fillDisc(p, std::max(1.0f, 3.2f * t.scale * metre), shade(leaf, 0.9f));
    }
    // Pavement and plazas under each town, then its buildings.
    for (const Town& t : w.towns) {
        for (const BuildingLot& lot : t.lots) {
            const Vector3 f = directionOf(lot.facing);
            const Vector2 p = worldToMapPixel(lot.centre.x, lot.centre.z, size);
            const Vector2 u(-f.z, f.x);  // along the street
            // The pavement box reaches 1 m beyond the building on each side and must be drawn
            // first, or it would hide the building.
            c.fillBox(p, u, (lot.width * 0.5f + 1.0f) * metre, (lot.depth * 0.5f + 1.0f) * metre,
                      fromHex(0x4a4440));
            // Taller buildings come out lighter: two storeys give 0.95, five give 1.10.
            const float tone = 0.85f + 0.05f * lot.storeys;
            c.fillBox(p, u, lot.width * 0.5f * metre, lot.depth * 0.5f * metre,
                      shade(fromHex(0xc9a98a), tone));
        }
    }
    // The added 1.2 pixels draw roads wider than true scale: 8 m is about 3.4 pixels at size 1024
    // and becomes 4.6.
    drawRoads(c, w, size, kRoadWidth * metre + 1.2f);
    drawDepot(c, w, size, size / 512.0f);
    return c.toTexture("minimap");
}

}  // namespace ak::content
