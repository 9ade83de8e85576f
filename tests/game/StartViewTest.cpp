// The first view of a drive, on foot at the depot: nothing of the scenery may come within the
// main camera's near plane, or the plane cuts it into a strip across the whole picture (the
// chase camera once started 16 cm above the depot shelter's roof).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "HeadlessGame.h"
#include "app/Engine.h"
#include "app/GameScenes.h"
#include "career/Keuangan.h"
#include "controls/CameraController.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"

using namespace ak;

namespace {

// Closest point of triangle abc to p (the region tests of the usual construction).
Vector3 closestOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    const Vector3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = Vector3::dot(ab, ap), d2 = Vector3::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const Vector3 bp = p - b;
    const float d3 = Vector3::dot(ab, bp), d4 = Vector3::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const Vector3 cp = p - c;
    const float d5 = Vector3::dot(ab, cp), d6 = Vector3::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

struct Nearest {
    float distance = 1e30f;
    std::string name;
};

// The surface of any drawn mesh nearest to p, looked at only where its box comes within reach.
Nearest nearestSurface(World& world, const Vector3& p, float reach) {
    Nearest best;
    for (MeshRenderer* r : world.findObjectsOfType<MeshRenderer>()) {
        if (!r->mesh || !r->isActiveAndEnabled()) continue;
        Bounds b = r->bounds();
        b.extents = b.extents + Vector3{reach, reach, reach};
        if (!b.contains(p)) continue;
        const Matrix4x4 m = r->transform().localToWorldMatrix();
        const Mesh& mesh = *r->mesh;
        for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
            const Vector3 q = closestOnTriangle(p, m.multiplyPoint3x4(mesh.vertices[mesh.triangles[t]]),
                                                m.multiplyPoint3x4(mesh.vertices[mesh.triangles[t + 1]]),
                                                m.multiplyPoint3x4(mesh.vertices[mesh.triangles[t + 2]]));
            const float d = Vector3::distance(p, q);
            if (d < best.distance) best = {d, r->object().name()};
        }
    }
    return best;
}

struct StartView : ::testing::Test {
    test::HeadlessGame game{"ak_game_start_view"};
    World& world = game.world;
};

}  // namespace

TEST_F(StartView, TheWalkersCameraStartsClearOfTheScenery) {
    ASSERT_TRUE(world.loadSceneNow("GamePlay"));
    // The camera snaps behind the walker, then eases; the reported picture was frame 240.
    int done = 0;
    for (int frames : {2, 60, 240}) {
        world.runFrames(frames - done, 1.0 / 60.0);
        done = frames;
        Camera* cam = Camera::main(world);
        ASSERT_NE(cam, nullptr);
        // The near plane's corners lie this far from the eye.
        const float halfH = cam->nearClipPlane * std::tan(cam->fieldOfView * 0.5f * kDeg2Rad);
        const float reach =
            std::sqrt(cam->nearClipPlane * cam->nearClipPlane + halfH * halfH * (1 + 16.0f / 9 * 16.0f / 9));
        const Nearest n = nearestSurface(world, cam->transform().position(), reach);
        EXPECT_GT(n.distance, reach) << "frame " << frames << ": \"" << n.name << "\" is " << n.distance
                                     << " m from the camera";
    }
}

TEST_F(StartView, TheDriversViewOnFootLooksOutOfTheWalkersEyes) {
    ASSERT_TRUE(world.loadSceneNow("GamePlay"));
    world.runFrames(30, 1.0 / 60.0);
    auto* control = world.findObjectOfType<CameraController>();
    ASSERT_NE(control, nullptr);
    control->CameraSopir();
    world.runFrames(5, 1.0 / 60.0);
    SceneObject* walker = world.findWithTag("Player");
    ASSERT_NE(walker, nullptr);
    ASSERT_EQ(walker->name(), "Sopir");
    Camera* cam = Camera::main(world);
    ASSERT_NE(cam, nullptr);
    // It once attached to the walker's root, which is at his feet: the view came from the ground.
    const Vector3 eye = cam->transform().position() - walker->transform().position();
    EXPECT_NEAR(eye.y, 1.65f, 0.1f);
    EXPECT_LT(std::hypot(eye.x, eye.z), 0.3f);
}
