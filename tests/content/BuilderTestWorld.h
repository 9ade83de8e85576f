// Shared by the builder tests: the default layout generated once, an off-screen display shared by
// the whole run, and small geometry checks against built meshes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/WorldLayout.h"
#include "platform/render/Display.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneObject.h"

namespace ak::content::testing {

inline const WorldLayout& defaultLayout() {
    static const WorldLayout layout = WorldLayout::generate();
    return layout;
}

// One display for every test of the run (EGL set-up takes up to 150 ms); null GL when the
// machine has no surfaceless Mesa.
inline Display* sharedDisplay() {
    static std::unique_ptr<Display> display = [] {
        DisplayOptions o;
        o.headless = true;
        o.offscreen = true;
        o.width = 1280;
        o.height = 720;
        return Display::create(o);
    }();
    return display.get();
}

// Distance along the ray (origin, dir) to the nearest front- or back-facing triangle of `mesh`
// placed by `model`; negative when none is hit within maxDistance.
inline float rayMesh(const Mesh& mesh, const Matrix4x4& model, const Vector3& origin, const Vector3& dir,
                     float maxDistance = 1e9f, int subMesh = -1) {
    float best = -1.0f;
    const int first = subMesh < 0 ? 0 : subMesh, last = subMesh < 0 ? mesh.subMeshCount() - 1 : subMesh;
    for (int s = first; s <= last; ++s) {
        const Mesh::SubMesh sm = mesh.subMesh(s);
        for (uint32_t i = sm.firstIndex; i + 2 < sm.firstIndex + sm.indexCount; i += 3) {
            const Vector3 a = model.multiplyPoint3x4(mesh.vertices[mesh.triangles[i]]);
            const Vector3 b = model.multiplyPoint3x4(mesh.vertices[mesh.triangles[i + 1]]);
            const Vector3 c = model.multiplyPoint3x4(mesh.vertices[mesh.triangles[i + 2]]);
            // Möller-Trumbore.
            const Vector3 e1 = b - a, e2 = c - a, p = Vector3::cross(dir, e2);
            const float det = Vector3::dot(e1, p);
            if (std::fabs(det) < 1e-9f) continue;
            const float inv = 1.0f / det;
            const Vector3 tv = origin - a;
            const float u = Vector3::dot(tv, p) * inv;
            if (u < 0 || u > 1) continue;
            const Vector3 q = Vector3::cross(tv, e1);
            const float v = Vector3::dot(dir, q) * inv;
            if (v < 0 || u + v > 1) continue;
            const float t = Vector3::dot(e2, q) * inv;
            if (t >= 0 && t <= maxDistance && (best < 0 || t < best)) best = t;
        }
    }
    return best;
}

// Whether (x, z) lies inside the box seen from above.
inline bool overXZ(const Bounds& b, float x, float z) {
    return x >= b.min().x && x <= b.max().x && z >= b.min().z && z <= b.max().z;
}

// Every mesh renderer in and below `root`.
inline std::vector<MeshRenderer*> renderersUnder(SceneObject& root) {
    return root.getComponentsInChildren<MeshRenderer>(true);
}

}  // namespace ak::content::testing
