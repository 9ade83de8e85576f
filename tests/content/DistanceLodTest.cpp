// The level follows the drawing camera's eye and the renderer's box: both are kept between
// frames, so a move of either must still change the level.
#include <gtest/gtest.h>

#include "content/DistanceLod.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/World.h"

using namespace ak;
using content::DistanceLod;

TEST(DistanceLod, FollowsMovesOfTheRendererTheEyeAndACopy) {
    World world;
    RenderSystem& render = world.addSystem(std::make_unique<RenderSystem>(world, nullptr));
    Camera* cam = world.createObject("Eye")->addComponent<Camera>();  // at the origin, along +z

    SceneObject* tree = world.createObject("Tree");
    tree->transform().setPosition({0, 0, 10});
    tree->addComponent<MeshRenderer>(MeshBuilder::box(), Material::create("Lit"));
    auto* lod = tree->addComponent<DistanceLod>();
    lod->levels = {{MeshBuilder::box({1, 1, 1}), {}, 30.0f}, {MeshBuilder::box({2, 2, 2}), {}, 0.0f}};

    render.renderCamera(*cam);
    EXPECT_EQ(lod->currentLevel(), 0);

    tree->transform().setPosition({0, 0, 100});
    render.renderCamera(*cam);
    EXPECT_EQ(lod->currentLevel(), 1) << "the renderer moved away";
    EXPECT_EQ(tree->getComponent<MeshRenderer>()->mesh, lod->levels[1].mesh);

    // A view set by hand (as mirrors do) puts the eye 5 m before the tree.
    cam->setWorldToCameraMatrix(Matrix4x4::scale({1, 1, -1}) *
                                Matrix4x4::trs({0, 0, 95}, Quaternion::identity(), Vector3::one()).inverse());
    render.renderCamera(*cam);
    EXPECT_EQ(lod->currentLevel(), 0) << "the eye of the view set by hand";
    cam->resetWorldToCameraMatrix();
    render.renderCamera(*cam);
    EXPECT_EQ(lod->currentLevel(), 1);

    // A copy near the eye chooses for itself, whatever its original had worked out.
    SceneObject* copy = world.instantiate(*tree, Vector3{0, 0, 20}, Quaternion::identity());
    render.renderCamera(*cam);
    EXPECT_EQ(copy->getComponent<DistanceLod>()->currentLevel(), 0);
    EXPECT_EQ(lod->currentLevel(), 1);

    // The renderer replaced: the level goes to the new one.
    world.destroy(tree->getComponent<MeshRenderer>());
    world.frame(1.0 / 60.0);
    auto* again = tree->addComponent<MeshRenderer>(MeshBuilder::box(), Material::create("Lit"));
    render.renderCamera(*cam);
    EXPECT_EQ(again->mesh, lod->levels[1].mesh);
}
