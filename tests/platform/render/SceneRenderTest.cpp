// Tiny scenes drawn off-screen on the software rasteriser and checked on their pixels.
#include <gtest/gtest.h>

#include "RenderFixture.h"

namespace ak::test {

using SceneRender = RenderScene;

TEST_F(SceneRender, SkyAboveTheHorizonAndGroundBelow) {
    addCamera({0, 1.5f, 0}, {0, 0, 0});
    addSun({50, 30, 0});
    SceneObject* ground = world->createObject("Ground");
    ground->addComponent<MeshRenderer>(MeshBuilder::plane(400, 400), Material::create("Lit", Color(0.45f, 0.4f, 0.3f)));
    frame();
    save("sky-ground");
    const Rgba sky = pixel(80, 110), ground_ = pixel(80, 10);
    EXPECT_GT(sky.b, sky.r + 30) << "sky should be blue";
    EXPECT_GT(ground_.r, ground_.b) << "ground should be brown";
}

TEST_F(SceneRender, RedCubeStraightAheadIsRedAtTheCentre) {
    addCamera({0, 1, -5}, {0, 0, 0});
    addSun({50, 30, 0});
    addBox({0, 1, 0}, {1, 1, 1}, Color::red());
    frame();
    save("red-cube");
    const Rgba c = pixel(80, 60);
    EXPECT_GT(c.r, 120);
    EXPECT_LT(c.g, 60);
    EXPECT_LT(c.b, 60);
    // Well outside the cube: sky.
    const Rgba corner = pixel(5, 115);
    EXPECT_GT(corner.b, corner.r);
}

}  // namespace ak::test
