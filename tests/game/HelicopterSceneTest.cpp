// The helicopters by the depot as a player meets them: the tour "heli" from the menu to getting
// out after a flight, rotors that clear their own helicopter at full engine, and a long rotor strike
// that ends the drive on the crash panel and in the menu, paying nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "HeadlessGame.h"
#include "aircraft_boats/HeliController.h"
#include "aircraft_boats/HeliPropeller.h"
#include "app/Autoplay.h"
#include "career/Keuangan.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Display.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

using namespace ak;

namespace {
constexpr double kDt = 1.0 / 60.0;

bool shown(World& w, const char* name) {
    SceneObject* o = w.find(name);
    return o && o->activeInHierarchy();
}
}  // namespace

TEST(Helicopters, TourHeliBoardsClimbsFliesLandsAndGetsOut) {
    test::HeadlessGame game("ak_autoplay_heli");
    World& world = game.world;
    ASSERT_TRUE(world.loadSceneNow("GameMenu"));
    app::Autoplay tour(world, "heli");
    tour.print = false;
    for (int i = 0; i < 60 * 60 * 6 && tour.step(kDt) == app::Autoplay::State::Running; ++i) world.frame(kDt);
    std::string all;
    for (const auto& l : tour.lines()) all += l + "\n";
    ASSERT_EQ(tour.state(), app::Autoplay::State::Done) << tour.failure() << "\n" << all;
    float climbed = 0, off = 0, flown = 0;
    const size_t c = all.find("climbed to"), l = all.find("landed");
    ASSERT_NE(c, std::string::npos) << all;
    ASSERT_NE(l, std::string::npos) << all;
    ASSERT_EQ(std::sscanf(all.c_str() + c, "climbed to %f", &climbed), 1);
    ASSERT_EQ(
        std::sscanf(all.c_str() + l, "landed %f m from the pad's centre after %f m flown", &off, &flown), 2);
    EXPECT_GT(climbed, 30.0f);
    EXPECT_GE(flown, 300.0f);
    EXPECT_LT(off, 15.0f);
    EXPECT_NE(all.find("got out"), std::string::npos) << all;
    SceneObject* heli = world.find("Helikopter");
    ASSERT_NE(heli, nullptr);
    EXPECT_EQ(heli->tag(), "Untagged");
}

TEST(Helicopters, FullEngineOnThePadStrikesNothingAndALongStrikeCrashesToTheMenu) {
    test::HeadlessGame game("ak_heli_strike");
    World& world = game.world;
    ASSERT_TRUE(world.loadSceneNow("GamePlay"));
    world.runFrames(30, kDt);
    const auto helis = world.findObjectsOfType<HeliController>(true);
    ASSERT_EQ(helis.size(), 2u);
    // Parked with the flight model off, the engine force stays where it is put.
    for (HeliController* h : helis) h->CurEngineForce = h->MaxEngineForce;
    world.runFrames(120, kDt);
    for (HeliController* h : helis) EXPECT_FALSE(h->HeliBladesHitting) << h->object().name();
    for (HeliPropeller* p : world.findObjectsOfType<HeliPropeller>(true)) {
        EXPECT_FALSE(p->_hit) << p->object().name();
        EXPECT_NEAR(p->_heliEngineForceValue, 1.0f, 1e-6f);
    }
    EXPECT_FALSE(shown(world, "PanelCrash"));

    // A post in the light one's main rotor.
    const int balance = Keuangan::currency;
    Transform* rotorAt = world.find("Helikopter")->transform().find("MainRotor");
    ASSERT_NE(rotorAt, nullptr);
    SceneObject* rotor = &rotorAt->object();
    ASSERT_NE(rotor, nullptr);
    SceneObject* post = world.createObject("Post");
    post->transform().setPosition(rotor->transform().position() + rotor->transform().right() * 4.0f);
    post->addComponent<BoxCollider>()->setSize({0.3f, 3.0f, 0.3f});
    world.runFrames(60 * 3 + 6, kDt);
    EXPECT_TRUE(shown(world, "PanelCrash"));
    EXPECT_FALSE(shown(world, "PanelFinish")) << "the arrival panel pays; a crash does not";
    EXPECT_EQ(world.activeSceneName(), "GamePlay");
    world.runFrames(60 * 4 + 6, kDt);
    EXPECT_EQ(world.activeSceneName(), "GameMenu");
    EXPECT_EQ(Keuangan::currency, balance);
}
