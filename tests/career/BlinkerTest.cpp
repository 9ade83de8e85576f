// The shared blinker behind Blinking and WarningBBM: made by their registered names (and copied
// from a template) each keeps its own period and lamp, and a period or lamp it cannot use is said
// once under the kind's name while nothing blinks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "career/Blinking.h"
#include "career/CareerTypes.h"
#include "career/WarningBBM.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/World.h"

namespace ak {
namespace {

// Flips of each lamp over `seconds` of 0.05 s frames.
std::vector<int> flipsOver(World& world, const std::vector<SceneObject*>& lamps, double seconds) {
    std::vector<int> flips(lamps.size(), 0);
    std::vector<bool> was;
    for (SceneObject* l : lamps) was.push_back(l->activeSelf());
    for (int f = 0; f < static_cast<int>(std::lround(seconds / 0.05)); ++f) {
        world.runFrames(1, 0.05);
        for (size_t i = 0; i < lamps.size(); ++i) {
            if (lamps[i]->activeSelf() != was[i]) ++flips[i];
            was[i] = lamps[i]->activeSelf();
        }
    }
    return flips;
}

TEST(Blinker, KindsMadeByNameInEachCopyFlipTheirOwnLampAtTheirPeriod) {
    World world;
    registerCareerTypes();
    constexpr const char* text = R"({
      "format": "antarkota-scene", "version": 1,
      "templates": [{"name": "Sign", "root": {"id": "s", "children": [
        {"name": "Slow", "components": [{"type": "Blinking", "fields": {"flashing_Label": {"ref": "s", "path": "SlowLamp"}}}]},
        {"name": "Fuel", "components": [{"type": "WarningBBM", "fields": {"flashing_Label": {"ref": "s", "path": "FuelLamp"}}}]},
        {"name": "SlowLamp"}, {"name": "FuelLamp"}]}}],
      "objects": [{"instance": "Sign", "name": "A"}, {"instance": "Sign", "name": "B"}]
    })";
    SceneLoadResult r = loadSceneText(world, text, "signs.json");
    ASSERT_TRUE(r.read);
    EXPECT_EQ(r.faults, 0);
    ASSERT_EQ(r.roots.size(), 2u);
    std::vector<SceneObject*> lamps;
    for (SceneObject* root : r.roots)
        for (const char* lamp : {"SlowLamp", "FuelLamp"})
            lamps.push_back(&root->transform().find(lamp)->object());
    // No first delay: a flip at once, then one each period of 0.5 s and 1 s, up to 3 s.
    const std::vector<int> flips = flipsOver(world, lamps, 3.2);
    EXPECT_EQ(flips, (std::vector<int>{7, 4, 7, 4}));

    // The operation the scene binds reaches the lamp of its own copy.
    Component* fuelB = r.roots[1]->transform().find("Fuel")->object().getComponent<WarningBBM>();
    const bool fuelA = lamps[1]->activeSelf(), fuelBLamp = lamps[3]->activeSelf();
    ASSERT_TRUE(fuelB->call("FlashLabel"));
    EXPECT_NE(lamps[3]->activeSelf(), fuelBLamp);
    EXPECT_EQ(lamps[1]->activeSelf(), fuelA);
}

TEST(Blinker, WhatItCannotUseIsSaidOnceUnderTheKindsNameAndNothingBlinks) {
    struct Case {
        const char* name;
        bool warning;                 // a WarningBBM, else a Blinking
        std::optional<float> period;  // unset: the kind's own
        bool withLamp;
        const char* said;
    };
    const Case cases[] = {
        {"no lamp", true, std::nullopt, false,
         "WarningBBM on \"Holder\": flashing_Label is not set; nothing blinks"},
        {"zero period", false, 0.0f, true, "Blinking on \"Holder\": period 0 is not a finite time above 0"},
        {"negative period", true, -1.0f, true,
         "WarningBBM on \"Holder\": period -1 is not a finite time above 0"},
        {"endless period", false, std::numeric_limits<float>::infinity(), true,
         "Blinking on \"Holder\": period inf is not a finite time above 0"},
        {"no number", true, std::numeric_limits<float>::quiet_NaN(), true,
         "period nan is not a finite time above 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        registerCareerTypes();
        log::Capture cap;
        SceneObject* lamp;
        {
            World::Batch batch(world);  // the values are in place before the blinker starts
            lamp = world.createObject("Lamp");
            SceneObject* holder = world.createObject("Holder");
            Blinker* b = c.warning ? static_cast<Blinker*>(holder->addComponent<WarningBBM>())
                                   : holder->addComponent<Blinking>();
            if (c.period) b->period = *c.period;
            if (c.withLamp) b->flashing_Label = lamp;
        }
        EXPECT_EQ(flipsOver(world, {lamp}, 3.0), std::vector<int>{0});
        EXPECT_EQ(cap.countContaining(c.said), 1);
        EXPECT_EQ(world.faultCount(), 0u);
    }
}

}  // namespace
}  // namespace ak
