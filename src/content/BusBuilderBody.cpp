// The buses' meshes: the shell with its wheel arches and doorway cut out, the interior seen from
// the driver's seat, the door leaf, wheels, steering wheel, wipers, mirrors and lamp glasses.
// The livery covers the sides, reading left to right on both (the painted window band hides the
// interior from outside, while from inside the shell's back faces are culled and the glass behind
// the band lets the eye out).
#include <algorithm>
#include <cmath>

#include "content/BusBuilderInternal.h"
#include "platform/render/MeshBuilder.h"

namespace ak::content::detail {

namespace {

const Color kDark(0.06f, 0.06f, 0.07f);
const Color kTrimGrey(0.24f, 0.25f, 0.27f);
const Color kLining(0.56f, 0.56f, 0.55f);
const Color kCeiling(0.86f, 0.85f, 0.81f);
const Color kFloor(0.24f, 0.25f, 0.29f);
const Color kDash(0.24f, 0.24f, 0.26f);
const Quaternion kNone = Quaternion::identity();

struct Hole {
    float z0, z1, top;
};

// A face in the plane x = const or z = const, given by its two opposite corners.
void faceX(Geometry& g, float x, float z0, float z1, float y0, float y1, const Vector3& n, const Color& c,
           const Vector2& uv0, const Vector2& uv1) {
    const Vector3 p[4] = {{x, y0, z0}, {x, y1, z0}, {x, y1, z1}, {x, y0, z1}};
    const Vector2 uv[4] = {uv0, {uv0.x, uv1.y}, uv1, {uv1.x, uv0.y}};
    g.quad(p, uv, n, c);
}
void faceZ(Geometry& g, float z, float x0, float x1, float y0, float y1, const Vector3& n, const Color& c,
           const Vector2& uv0, const Vector2& uv1) {
    const Vector3 p[4] = {{x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}};
    const Vector2 uv[4] = {uv0, {uv0.x, uv1.y}, uv1, {uv1.x, uv0.y}};
    g.quad(p, uv, n, c);
}
void faceY(Geometry& g, float y, float x0, float x1, float z0, float z1, const Vector3& n, const Color& c,
           const Vector2& uv) {
    const Vector3 p[4] = {{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}};
    const Vector2 uvs[4] = {uv, uv, uv, uv};
    g.quad(p, uvs, n, c);
}

std::vector<Hole> merged(std::vector<Hole> holes) {
    std::sort(holes.begin(), holes.end(), [](const Hole& a, const Hole& b) { return a.z0 < b.z0; });
    std::vector<Hole> out;
    for (const Hole& h : holes) {
        if (!out.empty() && h.z0 <= out.back().z1) {
            out.back().z1 = std::max(out.back().z1, h.z1);
            out.back().top = std::max(out.back().top, h.top);
        } else {
            out.push_back(h);
        }
    }
    return out;
}

// One side of the shell in livery, with the arches (and on the left the doorway) left open.
void side(Geometry& g, const BusShape& b, float x, const std::vector<Hole>& holes) {
    const Vector3 n{x < 0 ? -1.0f : 1.0f, 0, 0};
    auto panel = [&](float za, float zb, float ya, float yb) {
        if (zb - za < 1e-3f || yb - ya < 1e-3f) return;
        const float ua = x < 0 ? b.doorSideU(za) : b.U(za), ub = x < 0 ? b.doorSideU(zb) : b.U(zb);
        faceX(g, x, za, zb, ya, yb, n, Color::white(), {ua, b.V(ya)}, {ub, b.V(yb)});
    };
    float z = b.zr;
    for (const Hole& h : holes) {
        panel(z, h.z0, b.y0, b.H);
        panel(h.z0, h.z1, h.top, b.H);
        z = h.z1;
    }
    panel(z, b.zf, b.y0, b.H);
}

// A dark box behind an arch, so the opening shows a wheel well and not the empty shell.
void wheelWell(Geometry& g, const BusShape& b, float x, const Hole& h) {
    const float s = x < 0 ? -1.0f : 1.0f, inner = x - s * 0.5f;
    const Vector2 uv{0.5f, 0.5f};
    faceX(g, inner, h.z0, h.z1, b.y0, h.top, {s, 0, 0}, kDark, uv, uv);
    const Vector3 p[4] = {{inner, h.top, h.z0}, {inner, h.top, h.z1}, {x, h.top, h.z1}, {x, h.top, h.z0}};
    const Vector2 uvs[4] = {uv, uv, uv, uv};
    g.quad(p, uvs, {0, -1, 0}, kDark);
    faceZ(g, h.z0, std::min(inner, x), std::max(inner, x), b.y0, h.top, {0, 0, 1}, kDark, uv, uv);
    faceZ(g, h.z1, std::min(inner, x), std::max(inner, x), b.y0, h.top, {0, 0, -1}, kDark, uv, uv);
}

std::vector<Hole> arches(const BusShape& b) {
    std::vector<Hole> out;
    for (float z : b.model.axles)
        out.push_back({z - b.model.wheelRadius - 0.08f, z + b.model.wheelRadius + 0.08f,
                       2.0f * b.model.wheelRadius + 0.1f});
    return merged(out);
}

}  // namespace

BusShape::BusShape(const BusModel& s) : model(s) {
    L = s.length;
    W = s.width;
    H = s.height;
    y0 = s.bottom;
    floor = s.floor;
    zf = L * 0.5f;
    zr = -L * 0.5f;
    xl = -W * 0.5f;
    xr = W * 0.5f;
    winLo = y0 + 0.56f * (H - y0);
    winHi = y0 + 0.88f * (H - y0);
    wsLo = floor + 0.8f;
    wsHi = H - 0.3f;
    rwLo = winLo + 0.1f;
    rwHi = winHi;
    // The door goes ahead of the front wheels when the overhang has room for it, else behind.
    const float front = s.axles.empty() ? 0.0f : s.axles.front();
    const float ahead = zf - 0.25f - (front + s.wheelRadius + 0.12f);
    if (ahead >= 0.8f) {
        doorRear = front + s.wheelRadius + 0.12f;
        doorFront = doorRear + std::min(1.0f, ahead);
    } else {
        doorFront = front - s.wheelRadius - 0.12f;
        doorRear = doorFront - 0.95f;
    }
    doorTop = winHi;
    seatX = xr - 0.55f;
    seatZ = zf - 1.4f;
    wheelTop = s.wheelRadius + s.travel * 0.5f;
}

MeshParts busBody(const BusShape& b) {
    MeshParts parts(kBusSlots);
    Geometry& liv = parts[kLivery];
    Geometry& glass = parts[kGlass];
    Geometry& trim = parts[kTrim];
    const std::vector<Hole> wheelHoles = arches(b);
    std::vector<Hole> leftHoles = wheelHoles;
    leftHoles.push_back({b.doorRear, b.doorFront, b.doorTop});
    side(liv, b, b.xr, wheelHoles);
    side(liv, b, b.xl, merged(leftHoles));
    for (const Hole& h : wheelHoles) {
        wheelWell(trim, b, b.xl, h);
        wheelWell(trim, b, b.xr, h);
    }
    const Vector2 top{0.5f, kLiveryTopV};
    faceY(liv, b.H, b.xl, b.xr, b.zr, b.zf, {0, 1, 0}, Color::white(), top);
    faceY(trim, b.y0, b.xl, b.xr, b.zr, b.zf, {0, -1, 0}, kDark, top);

    // Front: the livery's front end below the windscreen, dark pillars, a plain header.
    const float pillar = 0.12f;
    faceZ(liv, b.zf, b.xl, b.xr, b.y0, b.wsLo, {0, 0, 1}, Color::white(), {0.998f, b.V(b.y0)},
          {0.962f, b.V(b.wsLo)});
    faceZ(liv, b.zf, b.xl, b.xr, b.wsHi, b.H, {0, 0, 1}, Color::white(), {0.97f, kLiveryTopV},
          {0.97f, kLiveryTopV});
    faceZ(trim, b.zf, b.xl, b.xl + pillar, b.wsLo, b.wsHi, {0, 0, 1}, kDark, top, top);
    faceZ(trim, b.zf, b.xr - pillar, b.xr, b.wsLo, b.wsHi, {0, 0, 1}, kDark, top, top);
    faceZ(glass, b.zf - 0.02f, b.xl + pillar, b.xr - pillar, b.wsLo, b.wsHi, {0, 0, 1}, Color::white(),
          {0, 0}, {1, 1});
    trim.box({0, b.wsHi + 0.15f, b.zf + 0.02f}, kNone, {b.W - 0.5f, 0.22f, 0.04f}, kDark);
    trim.box({0, b.y0 + 0.1f, b.zf + 0.06f}, kNone, {b.W + 0.06f, 0.3f, 0.16f}, kTrimGrey);
    trim.box({0, b.y0 + 0.45f, b.zf + 0.01f}, kNone, {b.W * 0.4f, 0.2f, 0.02f}, kDark);

    // Rear: the livery's tail below the window, the window, and the bumper.
    const float rp = 0.18f;
    faceZ(liv, b.zr, b.xr, b.xl, b.y0, b.rwLo, {0, 0, -1}, Color::white(), {0.004f, b.V(b.y0)},
          {0.03f, b.V(b.rwLo)});
    faceZ(liv, b.zr, b.xr, b.xl, b.rwHi, b.H, {0, 0, -1}, Color::white(), {0.02f, kLiveryTopV},
          {0.02f, kLiveryTopV});
    faceZ(trim, b.zr, b.xl, b.xl + rp, b.rwLo, b.rwHi, {0, 0, -1}, kDark, top, top);
    faceZ(trim, b.zr, b.xr - rp, b.xr, b.rwLo, b.rwHi, {0, 0, -1}, kDark, top, top);
    faceZ(glass, b.zr + 0.02f, b.xr - rp, b.xl + rp, b.rwLo, b.rwHi, {0, 0, -1}, Color::white(), {0, 0},
          {1, 1});
    trim.box({0, b.y0 + 0.1f, b.zr - 0.06f}, kNone, {b.W + 0.06f, 0.3f, 0.16f}, kTrimGrey);
    trim.box({0, b.y0 + 0.5f, b.zr - 0.01f}, kNone, {b.W * 0.5f, 0.3f, 0.02f}, kDark);

    // Glass just inside the window band: hidden behind the painted band from outside, it tints
    // the view out from inside.
    const float gi = 0.03f;
    faceX(glass, b.xr - gi, b.zr + 0.2f, b.zf - 0.2f, b.winLo, b.winHi, {1, 0, 0}, Color::white(), {0, 0},
          {1, 1});
    faceX(glass, b.xl + gi, b.zr + 0.2f, b.doorRear, b.winLo, b.winHi, {-1, 0, 0}, Color::white(), {0, 0},
          {1, 1});
    faceX(glass, b.xl + gi, b.doorFront, b.zf - 0.2f, b.winLo, b.winHi, {-1, 0, 0}, Color::white(), {0, 0},
          {1, 1});

    // Housings the lamp glasses sit in; seen when a lamp group is switched off.
    for (float s : {-1.0f, 1.0f}) {
        trim.box({s * (b.W * 0.5f - 0.33f), b.y0 + 0.42f, b.zf}, kNone, {0.46f, 0.24f, 0.02f}, kTrimGrey);
        trim.box({s * (b.W * 0.5f - 0.68f), b.y0 + 0.42f, b.zf}, kNone, {0.2f, 0.2f, 0.02f}, kTrimGrey);
        trim.box({s * (b.W * 0.5f - 0.06f), b.y0 + 0.42f, b.zf}, kNone, {0.11f, 0.22f, 0.02f},
                 Color(0.45f, 0.3f, 0.05f));
        trim.box({s * (b.W * 0.5f - 0.12f), b.y0 + 1.1f, b.zr}, kNone, {0.17f, 0.2f, 0.02f},
                 Color(0.45f, 0.3f, 0.05f));
        trim.box({s * b.W * 0.5f, b.y0 + 0.25f, b.doorRear - 0.4f}, kNone, {0.02f, 0.08f, 0.2f},
                 Color(0.45f, 0.3f, 0.05f));
    }
    if (b.model.roofUnit)
        trim.box({0, b.H + 0.14f, -b.L * 0.1f}, kNone, {1.7f, 0.28f, 3.0f}, Color(0.8f, 0.81f, 0.82f));
    trim.box({0, b.H + 0.06f, b.zf - 0.6f}, kNone, {1.3f, 0.12f, 0.26f}, kTrimGrey);
    return parts;
}

MeshParts busInterior(const BusShape& b) {
    MeshParts parts(1);
    Geometry& g = parts[0];
    const Vector2 uv{0.5f, 0.5f};
    const float in = 0.04f;
    faceY(g, b.floor, b.xl + in, b.xr - in, b.zr + in, b.zf - in, {0, 1, 0}, kFloor, uv);
    faceY(g, b.H - in, b.xl + in, b.xr - in, b.zr + in, b.zf - in, {0, -1, 0}, kCeiling, uv);
    // Linings below and above the windows, facing in; the doorway stays open.
    faceX(g, b.xr - in, b.zr, b.zf, b.floor, b.winLo, {-1, 0, 0}, kLining, uv, uv);
    faceX(g, b.xl + in, b.zr, b.doorRear, b.floor, b.winLo, {1, 0, 0}, kLining, uv, uv);
    faceX(g, b.xl + in, b.doorFront, b.zf, b.floor, b.winLo, {1, 0, 0}, kLining, uv, uv);
    faceX(g, b.xr - in, b.zr, b.zf, b.winHi, b.H, {-1, 0, 0}, kCeiling, uv, uv);
    faceX(g, b.xl + in, b.zr, b.zf, b.winHi, b.H, {1, 0, 0}, kCeiling, uv, uv);
    faceZ(g, b.zr + in, b.xl, b.xr, b.floor, b.rwLo, {0, 0, 1}, kLining, uv, uv);
    faceZ(g, b.zr + in, b.xl, b.xr, b.rwHi, b.H, {0, 0, 1}, kCeiling, uv, uv);
    faceZ(g, b.zf - in, b.xl, b.xr, b.wsHi, b.H, {0, 0, -1}, kDark, uv, uv);
    faceZ(g, b.zf - in, b.xl, b.xl + 0.12f, b.wsLo, b.wsHi, {0, 0, -1}, kDark, uv, uv);
    faceZ(g, b.zf - in, b.xr - 0.12f, b.xr, b.wsLo, b.wsHi, {0, 0, -1}, kDark, uv, uv);

    // The stairwell: two steps up from the road to the floor, walled at both ends.
    const float rise = b.floor - b.y0, dz = b.doorFront - b.doorRear, dzc = (b.doorFront + b.doorRear) * 0.5f;
    g.box({b.xl + 0.3f, b.y0 + rise * 0.25f, dzc}, kNone, {0.5f, rise * 0.5f, dz}, kTrimGrey);
    g.box({b.xl + 0.65f, b.y0 + rise * 0.5f, dzc}, kNone, {0.3f, rise, dz}, kTrimGrey);
    faceZ(g, b.doorRear, b.xl, b.xl + 0.8f, b.y0, b.floor, {0, 0, 1}, kLining, uv, uv);
    faceZ(g, b.doorFront, b.xl, b.xl + 0.8f, b.y0, b.floor, {0, 0, -1}, kLining, uv, uv);

    // The driver's place: dashboard, instruments, column and seat.
    g.box({0, b.floor + 0.425f, b.zf - 0.35f}, kNone, {b.W - 0.1f, 0.85f, 0.6f}, kDash);
    g.box({b.seatX, b.floor + 0.93f, b.zf - 0.62f}, Quaternion::euler(-30, 0, 0), {0.58f, 0.22f, 0.08f},
          kDark);
    for (float dx : {-0.13f, 0.13f})
        g.box({b.seatX + dx, b.floor + 0.95f, b.zf - 0.665f}, Quaternion::euler(-30, 0, 0),
              {0.14f, 0.14f, 0.01f}, Color(0.85f, 0.86f, 0.8f));
    g.box({b.seatX, b.floor + 0.82f, b.zf - 0.68f}, Quaternion::euler(55, 0, 0), {0.07f, 0.07f, 0.34f},
          kDark);
    const Color driverSeat(0.2f, 0.2f, 0.22f);
    g.box({b.seatX, b.floor + 0.2f, b.seatZ}, kNone, {0.3f, 0.4f, 0.3f}, kDark);
    g.box({b.seatX, b.floor + 0.45f, b.seatZ}, kNone, {0.52f, 0.12f, 0.5f}, driverSeat);
    g.box({b.seatX, b.floor + 0.9f, b.seatZ - 0.28f}, Quaternion::euler(-10, 0, 0), {0.52f, 0.78f, 0.1f},
          driverSeat);

    // Double seats either side of the aisle, clear of the driver and the door, with room for
    // luggage at the back. A pair is one cushion and one back: a coach holds a hundred seats.
    const float half = b.W * 0.5f - 0.06f, aisle = 0.25f;
    const float pair = half - aisle, cx = aisle + pair * 0.5f;
    const Color cloth = b.model.seatColour, back = b.model.seatColour * 0.85f;
    for (float z = std::min(b.doorRear, b.seatZ) - 0.75f; z > b.zr + 1.4f; z -= 0.82f)
        for (float s : {-1.0f, 1.0f}) {
            g.box({s * cx, b.floor + 0.3f, z}, kNone, {pair, 0.4f, 0.45f}, cloth);
            g.box({s * cx, b.floor + 0.85f, z - 0.24f}, Quaternion::euler(-12, 0, 0), {pair, 0.7f, 0.09f},
                  back);
            // A seam between the two seats of the pair.
            g.box({s * cx, b.floor + 0.505f, z + 0.02f}, kNone, {0.02f, 0.01f, 0.4f}, back * 0.7f);
        }
    return parts;
}

MeshParts doorLeaf(const BusShape& b) {
    MeshParts parts(kBusSlots);
    const float w = b.doorFront - b.doorRear, hw = b.winLo - b.y0, ht = b.doorTop - b.y0;
    const float x = -0.005f;  // just proud of the shell's side plane
    // Lower panel in the livery where the doorway cut it out; glass above.
    faceX(parts[kLivery], x, 0, w, 0, hw, {-1, 0, 0}, Color::white(), {b.doorSideU(b.doorRear), b.V(b.y0)},
          {b.doorSideU(b.doorFront), b.V(b.winLo)});
    faceX(parts[kGlass], x, 0.04f, w - 0.04f, hw, ht - 0.04f, {-1, 0, 0}, Color::white(), {0, 0}, {1, 1});
    const Vector2 uv{0.5f, 0.5f};
    faceX(parts[kTrim], x + 0.04f, 0, w, 0, hw, {1, 0, 0}, kLining, uv, uv);
    // The frame round the glass.
    Geometry& t = parts[kTrim];
    t.box({x + 0.02f, hw + (ht - hw) * 0.5f, 0.02f}, kNone, {0.04f, ht - hw, 0.04f}, kDark);
    t.box({x + 0.02f, hw + (ht - hw) * 0.5f, w - 0.02f}, kNone, {0.04f, ht - hw, 0.04f}, kDark);
    t.box({x + 0.02f, ht - 0.02f, w * 0.5f}, kNone, {0.04f, 0.04f, w}, kDark);
    t.box({x + 0.02f, hw, w * 0.5f}, kNone, {0.04f, 0.05f, w}, kDark);
    t.box({x - 0.02f, 1.1f - b.y0, w - 0.12f}, kNone, {0.03f, 0.04f, 0.16f}, Color(0.7f, 0.7f, 0.72f));
    return parts;
}

MeshPtr busWheel(const BusShape& b) {
    const float r = b.model.wheelRadius, w = b.model.wheelWidth;
    const Quaternion onSide = Quaternion::euler(0, 0, -90);  // the cylinders' y onto x
    Geometry g;
    g.append(*MeshBuilder::cylinder(r, w, 14), Matrix4x4::rotate(onSide), Color(0.09f, 0.09f, 0.1f));
    g.append(*MeshBuilder::cylinder(r * 0.58f, 0.02f, 14),
             Matrix4x4::trs({w * 0.5f + 0.005f, 0, 0}, onSide, {1, 1, 1}), Color(0.74f, 0.75f, 0.77f));
    g.append(*MeshBuilder::cone(r * 0.18f, 0.07f, 8),
             Matrix4x4::trs({w * 0.5f + 0.045f, 0, 0}, onSide, {1, 1, 1}), Color(0.6f, 0.6f, 0.62f));
    MeshParts p;
    p[0] = g;
    return p.build("Bus wheel");
}

MeshPtr steeringWheelMesh() {
    Geometry g;
    constexpr int kSegments = 14;
    constexpr float kRadius = 0.24f;
    const Color c(0.07f, 0.07f, 0.08f);
    for (int i = 0; i < kSegments; ++i) {
        const float a = 2 * kPi * (i + 0.5f) / kSegments;
        const Vector3 p{std::cos(a) * kRadius, std::sin(a) * kRadius, 0};
        g.box(p, Quaternion::euler(0, 0, a * kRad2Deg + 90.0f),
              {2 * kPi * kRadius / kSegments + 0.012f, 0.035f, 0.035f}, c);
    }
    for (float a : {-90.0f, 30.0f, 150.0f})
        g.box(Vector3(std::cos(a * kDeg2Rad), std::sin(a * kDeg2Rad), 0) * (kRadius * 0.5f),
              Quaternion::euler(0, 0, a), {kRadius, 0.03f, 0.02f}, c);
    g.box({0, 0, 0.02f}, kNone, {0.09f, 0.09f, 0.05f}, c);
    MeshParts p;
    p[0] = g;
    return p.build("Steering wheel");
}

MeshPtr wiperMesh(float length) {
    Geometry g;
    g.box({length * 0.5f, 0, 0.01f}, kNone, {length, 0.022f, 0.02f}, kDark);
    g.box({length * 0.55f, 0.018f, 0.005f}, kNone, {length * 0.85f, 0.02f, 0.025f}, kDark);
    g.box({0, 0, 0.015f}, kNone, {0.05f, 0.05f, 0.03f}, kDark);
    MeshParts p;
    p[0] = g;
    return p.build("Wiper");
}

MeshPtr mirrorHousing(const Vector3& armFrom) {
    Geometry g;
    g.box({0, 0, 0}, kNone, {0.26f, 0.42f, 0.08f}, kDark);
    const Vector3 to{0, 0.2f, 0};
    const Vector3 d = armFrom - to;
    g.box((armFrom + to) * 0.5f, Quaternion::lookRotation(d.normalized()), {0.04f, 0.04f, d.magnitude()},
          kDark);
    MeshParts p;
    p[0] = g;
    return p.build("Mirror");
}

MeshPtr lensMesh(const std::vector<Vector3>& centres, const std::vector<Vector3>& sizes) {
    Geometry g;
    for (size_t i = 0; i < centres.size() && i < sizes.size(); ++i) g.box(centres[i], kNone, sizes[i]);
    MeshParts p;
    p[0] = g;
    return p.build("Lamp glass");
}

}  // namespace ak::content::detail
