// The driving scene's maps as a player meets them: the large map opens onto the world seen from
// above, and the player's pin and the compass points ride with the player on the minimap.
#include <gtest/gtest.h>

#include <cmath>

#include "HeadlessGame.h"
#include "career/GameManager.h"
#include "maps/CamMap.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/scene/World.h"

using namespace ak;

TEST(DrivingMaps, TheLargeMapLooksDownOnTheWorldWhileOpenAndThePinsRideWithThePlayer) {
    test::HeadlessGame game{"ak_driving_maps"};
    World& world = game.world;
    ASSERT_TRUE(world.loadSceneNow("GamePlay"));
    world.runFrames(10, 1.0 / 60.0);
    auto* rig = world.findObjectOfType<CamMap>();
    ASSERT_NE(rig, nullptr);
    SceneObject* largeCam = rig->targetPanCam.get();
    ASSERT_NE(largeCam, nullptr);
    EXPECT_FALSE(largeCam->activeInHierarchy()) << "closed, the map draws nothing";

    auto* gm = world.findObjectOfType<GameManager>();
    ASSERT_NE(gm, nullptr);
    gm->TampilMap();
    world.runFrames(2, 1.0 / 60.0);
    EXPECT_TRUE(largeCam->activeInHierarchy());
    EXPECT_NEAR(Vector3::dot(largeCam->transform().forward(), Vector3::down()), 1.0f, 1e-3f)
        << "it looks straight down, not at the sky";
    Camera* cam = largeCam->getComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    // The world's middle lies in its picture.
    const Vector3 vp = cam->worldToViewportPoint({0, 0, 0});
    EXPECT_GT(vp.x, 0.0f);
    EXPECT_LT(vp.x, 1.0f);
    EXPECT_GT(vp.y, 0.0f);
    EXPECT_LT(vp.y, 1.0f);
    EXPECT_GT(vp.z, 0.0f);
    gm->TutupMap();
    world.runFrames(1, 1.0 / 60.0);
    EXPECT_FALSE(largeCam->activeInHierarchy());

    SceneObject* player = world.findWithTag("Player");
    ASSERT_NE(player, nullptr);
    for (const char* name : {"PenandaPemain", "Kompas"}) {
        SceneObject* pin = world.find(name);
        ASSERT_NE(pin, nullptr) << name;
        const Vector3 a = pin->transform().position(), b = player->transform().position();
        EXPECT_LT(std::hypot(a.x - b.x, a.z - b.z), 0.01f) << name;
    }
}
