// Inside the renderer: its retained entries, the frame's shared lighting and small geometry helpers,
// shared by RenderSystem.cpp (the frame), RenderShadows.cpp and RenderView.cpp (one camera).
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/render/RenderSystem.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/scene/TypeRegistry.h"

namespace ak {

void setCurrentCamera(Camera* c);

inline Bounds transformBounds(const Bounds& local, const Matrix4x4& m) {
    const Vector3 c = m.multiplyPoint3x4(local.center);
    Vector3 e;
    for (int r = 0; r < 3; ++r)
        e[r] = std::fabs(m.at(r, 0)) * local.extents.x + std::fabs(m.at(r, 1)) * local.extents.y +
               std::fabs(m.at(r, 2)) * local.extents.z;
    return {c, e};
}

namespace renderdetail {

constexpr int kMaxRenderDepth = 8;

struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4x4& m) {
        const Vector4 r0 = m.row(0), r1 = m.row(1), r2 = m.row(2), r3 = m.row(3);
        auto add = [](const Vector4& a, const Vector4& b, float s) {
            return Vector4(a.x + b.x * s, a.y + b.y * s, a.z + b.z * s, a.w + b.w * s);
        };
        planes[0] = add(r3, r0, 1);
        planes[1] = add(r3, r0, -1);
        planes[2] = add(r3, r1, 1);
        planes[3] = add(r3, r1, -1);
        planes[4] = add(r3, r2, 1);
        planes[5] = add(r3, r2, -1);
    }
    bool intersects(const Bounds& b) const {
        for (const Vector4& p : planes) {
            const float d = p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w;
            const float r =
                std::fabs(p.x) * b.extents.x + std::fabs(p.y) * b.extents.y + std::fabs(p.z) * b.extents.z;
            if (d + r < 0) return false;
        }
        return true;
    }
    bool intersectsSphere(const Vector3& c, float radius) const {
        for (const Vector4& p : planes) {
            const float len = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
            if (len < 1e-12f) continue;
            if ((p.x * c.x + p.y * c.y + p.z * c.z + p.w) / len < -radius) return false;
        }
        return true;
    }
};

inline float sqrDistanceToBox(const Vector3& p, const Bounds& b) {
    float d = 0;
    for (int i = 0; i < 3; ++i) {
        const float lo = b.center[i] - b.extents[i], hi = b.center[i] + b.extents[i];
        if (p[i] < lo)
            d += (lo - p[i]) * (lo - p[i]);
        else if (p[i] > hi)
            d += (p[i] - hi) * (p[i] - hi);
    }
    return d;
}

inline float smoothstep(float a, float b, float x) {
    const float t = math::clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}

template <typename F>
void callComponents(World& world, SceneObject& o, F&& fn) {
    // Those there when the call began, by place: a callback may add components (a mirror adding
    // its camera's helpers), which only grows the list until the end of the frame. Types that
    // answer none of the renderer's calls are passed over.
    const auto& list = o.components();
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i].get();
        const TypeInfo* type = c->typeInfo();
        if (type && !(type->tickFlags & kTickRenderCalls)) continue;
        if (!c->isDestroyed() && c->enabled()) world.guard(c, Phase::Callback, [&] { fn(*c); });
    }
}

}  // namespace renderdetail

using namespace renderdetail;

struct RenderSystem::RendererEntry {
    MeshRenderer* renderer = nullptr;
    uint64_t transformVersion = 0;
    uint64_t meshId = 0, meshVersion = 0;
    Matrix4x4 model;
    Bounds bounds;
    uint64_t lastMoved = 0;  // frame of the last move after it was first placed
    bool inStillShadow = false;
};

// Shadows come from two maps along the same sun direction and depth range: one of the casters
// that stand still, drawn again only when the view leaves it, the sun turns or one of them
// moves; and a small one each frame around the casters that move (the bus, traffic).
struct RenderSystem::FrameLighting {
    LightingParams params;
    std::vector<DrawItem> casters;
    bool stillValid = false;
    bool stillDirty = false;
    Vector3 stillSun;
    Vector3 stillCentre;  // world
    float stillRadius = 0;
    int stillRes = 0;
    float stillDistance = 0;
    uint64_t stillBuilt = 0;
    Matrix4x4 lightView, lightProj;
};

// Frames a caster must stand still before it joins the still map.
inline constexpr uint64_t kStillFrames = 30;

}  // namespace ak
