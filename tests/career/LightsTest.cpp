// The bus's lights and wipers from the heads-up buttons: indicators and hazard with their separate
// flags, main lights with their lamp looks and road lights, the blinkers' periods and the relay
// tick, street lamps by the sky's hour, and wipers that swing only while switched on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameManagerTestScene.h"
#include "career/Blinking.h"
#include "career/LampuKota.h"
#include "career/LampuReting.h"
#include "career/LampuStrobo.h"
#include "career/WarningBBM.h"
#include "career/wiper.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/MechanismClips.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/kits/SkyTime.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

using namespace ak;
using ak::test::DriveScene;

namespace {

// The state's length repeats the clip's 1.2 s and must change with it, since the wiper test counts
// its frames as part of that sweep.
std::shared_ptr<AnimatorController> swinging() {
    auto c = std::make_shared<AnimatorController>();
    AnimatorLayer layer;
    layer.name = "Base";
    AnimatorState s;
    s.name = "Swing";
    s.clip = wiperClip("wiper", "", 80.0f, 1.2f);
    s.length = 1.2f;
    s.loop = true;
    layer.states.push_back(s);
    c->layers.push_back(layer);
    c->finalize();
    return c;
}

// The bus's lamps and wipers as its light record lists them.
class LightScene : public DriveScene {
public:
    SceneObject *kiri = nullptr, *kanan = nullptr, *utama = nullptr, *jauh = nullptr, *strobo = nullptr;
    SceneObject *wiperKiri = nullptr, *wiperKanan = nullptr, *suara = nullptr;
    Light* headlight = nullptr;
    MaterialPtr mati = Material::create("Lit", Color{0.2f, 0.2f, 0.2f}, "mati");
    MaterialPtr putih = Material::create("Lit", Color::white(), "putih");
    MaterialPtr merah = Material::create("Lit", Color::red(), "merah");
    MaterialPtr kuning = Material::create("Lit", Color::yellow(), "kuning");

    // Both systems go in before buildLights creates the objects that use them. Headless output
    // lets an AudioSource report isPlaying() without a sound device.
    LightScene() {
        AudioOptions audio;
        audio.output = AudioOptions::Output::Headless;
        world.addSystem(std::make_unique<AudioSystem>(audio));
        AnimationSystem::install(world);
    }

    // The group starts off and its lamp on, so switching the group on shows the lamp at once. The
    // buttons own the group's active flag and the blinker owns the lamp's, so neither overwrites
    // the other.
    SceneObject* blinkingGroup(const std::string& name) {
        SceneObject* g = object(name, false, bus);
        auto* blink = g->addComponent<LampuReting>();
        blink->flashing_Label = object(name + " lamp", true, g);
        g->addComponent<AudioSource>();
        return g;
    }
    SceneObject* wiperArm(const std::string& name) {
        SceneObject* arm = object(name, true, bus);
        auto* a = arm->addComponent<Animator>();
        a->controller = swinging();
        a->setEnabled(false);
        return arm;
    }

    // The references go to the bus's CarManager, yet the tests read them back through the
    // GameManager's own fields, such as gm->LampuDepan. Only the strobe is set on the GameManager
    // directly.
    void buildLights() {
        build([&](GameManager& m) {
            CarManager* cm = bus->getComponent<CarManager>();
            cm->LampuUtama = utama = object("LampuUtama", false, bus);
            SceneObject* beam = object("Head beam", true, utama);
            headlight = beam->addComponent<Light>();
            headlight->type = LightType::Spot;
            headlight->range = 40.0f;
            cm->LampuJauh = jauh = object("LampuJauh", false, bus);
            cm->LampuRetingKiri = kiri = blinkingGroup("LampuRetingKiri");
            cm->LampuRetingKanan = kanan = blinkingGroup("LampuRetingKanan");
            auto surface = [&](const std::string& n) {
                auto* r = object(n, true, bus)->addComponent<MeshRenderer>();
                // Starts with a look that neither switching on nor switching off gives, so a later
                // match with another material shows that the button set it.
                r->setSharedMaterial(kuning);
                return r;
            };
            cm->LampuDepan = surface("Head lamps");
            cm->LampuBelakang = surface("Tail lamps");
            cm->LampuMati = mati;
            cm->LampuPutih = putih;
            cm->LampuMerah = merah;
            cm->LampuKuning = kuning;
            cm->WiperKiri = wiperKiri = wiperArm("WiperKiri");
            cm->WiperKanan = wiperKanan = wiperArm("WiperKanan");
            cm->SuaraWiper = suara = object("SuaraWiper", false, bus);
            m.LampuStrobo = strobo = object("Strobo", false);
        });
        frames(1);
    }
};

// A press of L or R flips that side's flag, sets its group to the flag and turns the other group
// off without touching the other flag. So L, R, L ends dark: the second L clears isKiri and
// switches the right group off, while isKanan stays true. The hazard button sets both groups from
// isHazard and leaves isKiri and isKanan alone, so L, H, H ends dark with isKiri still true.
TEST(Lights, IndicatorsAndHazardKeepSeparateFlags) {
    struct Case {
        const char* presses;  // L left, R right, H hazard
        bool left, right, isKiri, isKanan, isHazard;
    };
    const Case cases[] = {
        {"L", true, false, true, false, false},    {"LR", false, true, true, true, false},
        {"LRL", false, false, false, true, false}, {"LRLL", true, false, true, true, false},
        {"LH", true, true, true, false, true},     {"LHH", false, false, true, false, false},
        {"HL", true, false, true, false, true},    {"RR", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        // A new scene for each row, since flags left by one sequence would change the next.
        LightScene s;
        s.buildLights();
        for (const char* p = c.presses; *p; ++p) {
            if (*p == 'L') s.gm->TombolLampuKiri();
            if (*p == 'R') s.gm->TombolLampuKanan();
            if (*p == 'H') s.gm->TombolLampuHazard();
        }
        EXPECT_EQ(s.kiri->activeSelf(), c.left) << c.presses;
        EXPECT_EQ(s.kanan->activeSelf(), c.right) << c.presses;
        EXPECT_EQ(s.gm->isKiri, c.isKiri) << c.presses;
        EXPECT_EQ(s.gm->isKanan, c.isKanan) << c.presses;
        EXPECT_EQ(s.gm->isHazard, c.isHazard) << c.presses;
    }
}

TEST(Lights, MainLightsSwitchTheRoadLightsAndTheLampLooks) {
    LightScene s;
    s.buildLights();
    EXPECT_FALSE(s.headlight->isActiveAndEnabled());
    s.gm->TombolLampuUtama();
    EXPECT_TRUE(s.gm->isShowing);
    EXPECT_TRUE(s.utama->activeSelf());
    EXPECT_TRUE(s.headlight->isActiveAndEnabled()) << "the spot light under the main lights lights the road";
    EXPECT_EQ(s.gm->LampuDepan->sharedMaterial(), s.putih);
    EXPECT_EQ(s.gm->LampuBelakang->sharedMaterial(), s.merah);
    s.gm->TombolLampuUtama();
    EXPECT_FALSE(s.utama->activeSelf());
    EXPECT_FALSE(s.headlight->isActiveAndEnabled());
    EXPECT_EQ(s.gm->LampuDepan->sharedMaterial(), s.mati);
    EXPECT_EQ(s.gm->LampuBelakang->sharedMaterial(), s.mati);

    // This lamp has one button for on and another for off, so a repeated on press changes nothing,
    // unlike the strobe's single button below, which toggles.
    s.gm->TombolLampuJauh();
    EXPECT_TRUE(s.jauh->activeSelf());
    s.gm->TombolLampuJauh();
    EXPECT_TRUE(s.jauh->activeSelf()) << "on is on";
    s.gm->TombolLampuJauhMati();
    EXPECT_FALSE(s.jauh->activeSelf());

    s.gm->TombolLampuStrobo();
    EXPECT_TRUE(s.strobo->activeSelf());
    s.gm->TombolLampuStrobo();
    EXPECT_FALSE(s.strobo->activeSelf());
}

// Only LampuStrobo is given its period. The other three rows state the periods those blinkers keep
// by themselves, so a change to one of them has to be made here too.
TEST(Lights, BlinkersFlipAtTheirPeriods) {
    struct Case {
        const char* kind;
        float period;
    };
    const Case cases[] = {
        {"LampuReting", 0.2f}, {"Blinking", 0.5f}, {"WarningBBM", 1.0f}, {"LampuStrobo", 0.25f}};
    for (const Case& c : cases) {
        World world;
        registerCareerTypes();
        SceneObject* lamp;
        {
            World::Batch batch(world);
            SceneObject* holder = world.createObject("Blinker");
            lamp = world.createObject("Lamp");
            const std::string kind = c.kind;
            if (kind == "LampuReting") holder->addComponent<LampuReting>()->flashing_Label = lamp;
            if (kind == "Blinking") holder->addComponent<Blinking>()->flashing_Label = lamp;
            if (kind == "WarningBBM") holder->addComponent<WarningBBM>()->flashing_Label = lamp;
            if (kind == "LampuStrobo") {
                auto* strobe = holder->addComponent<LampuStrobo>();
                strobe->flashing_Label = lamp;
                strobe->interval = c.period;
            }
        }
        int flips = 0;
        bool was = lamp->activeSelf();
        for (int i = 0; i < 60; ++i) {  // 3 s
            world.runFrames(1, 0.05);
            // At most one flip a frame can be seen, so the step must stay below the shortest
            // period: 0.2 s spans four steps of 0.05 s.
            if (lamp->activeSelf() != was) ++flips;
            was = lamp->activeSelf();
        }
        // No first delay: a flip at once, then one each period.
        const int expected = static_cast<int>(std::floor(3.0f / c.period + 1e-3f)) + 1;
        // For 0.2 s, 3.0 / 0.2 gives 15 and the flip at once makes 16; for 1.0 s it is 4. The 1e-3
        // keeps a quotient a hair under a whole number from losing a flip, and the margin of 1
        // covers a last flip that falls right at the final frame.
        EXPECT_NEAR(flips, expected, 1) << c.kind;
    }
}

// The strobe logs and leaves its lamp lit, and neither bad setup counts as a fault. The 40 frames
// cover 2 s, four of Blinking's 0.5 s periods, so a count of 1 means the missing label is not
// logged again at each period.
TEST(Lights, StrobeWithoutAPositiveIntervalStaysAsItIs) {
    World world;
    registerCareerTypes();
    log::Capture cap;
    SceneObject* lamp;
    {
        World::Batch batch(world);
        lamp = world.createObject("Lamp");
        auto* strobe = world.createObject("Strobe")->addComponent<LampuStrobo>();
        strobe->flashing_Label = lamp;
        strobe->interval = 0.0f;
        world.createObject("Unset")->addComponent<Blinking>();  // no label at all
    }
    world.runFrames(40, 0.05);
    EXPECT_TRUE(lamp->activeSelf());
    EXPECT_TRUE(cap.contains("interval 0 is not above 0"));
    EXPECT_EQ(cap.countContaining("flashing_Label is not set"), 1);
    EXPECT_EQ(world.faultCount(), 0u);
}

// The source sits on the group that the button switches, so the sound follows the group's active
// state, while the blinker flips only the lamp below it.
TEST(Lights, IndicatorRelayTicksOnlyWhileItsGroupIsOn) {
    LightScene s;
    s.buildLights();
    auto* source = s.kiri->getComponent<AudioSource>();
    s.frames(3, 0.05);
    EXPECT_FALSE(source->isPlaying());
    s.gm->TombolLampuKiri();
    s.frames(1, 0.05);
    EXPECT_TRUE(source->isPlaying());
    ASSERT_TRUE(s.kiri->getComponent<LampuReting>()->tick);
    EXPECT_EQ(s.kiri->getComponent<LampuReting>()->tick->name(), "indicatorTick");
    // The lamp inside the group blinks on its own.
    SceneObject* lamp = s.kiri->getComponent<LampuReting>()->flashing_Label.get();
    int flips = 0;
    bool was = lamp->activeSelf();
    for (int i = 0; i < 20; ++i) {
        s.frames(1, 0.05);
        flips += lamp->activeSelf() != was;
        was = lamp->activeSelf();
    }
    // 20 frames of 0.05 s make 1 s, about five flips at the 0.2 s period; asking for 4 leaves room
    // for where in the period the count begins.
    EXPECT_GE(flips, 4);
    s.gm->TombolLampuKiri();
    s.frames(10, 0.05);
    EXPECT_FALSE(source->isPlaying()) << "off means silent";
}

// The lit span runs over midnight, so an hour is lit when it is 18 or later, or below 6. The rows
// at 5.99, 6, 17.99 and 18 pin both edges: 6 itself is dark, 18 itself is lit.
TEST(Lights, StreetLampIsLitFromSixInTheEveningUntilSixInTheMorning) {
    World world;
    registerCareerTypes();
    SceneObject* shape;
    SkyTime* sky;
    {
        World::Batch batch(world);
        sky = world.createObject("Sky")->addComponent<SkyTime>();
        sky->dayLengthMinutes = 0.0f;  // the clock stands: each hour is set by hand
        SceneObject* lamp = world.createObject("Lamp post");
        shape = world.createObject("Shape", &lamp->transform());
        // The component sits on the post, not on the Shape it switches, so it stays active when
        // the Shape goes dark and can light it again.
        lamp->addComponent<LampuKota>()->Shape = shape;
    }
    const std::pair<float, bool> cases[] = {{5.0f, true},  {6.0f, false}, {17.99f, false}, {18.0f, true},
                                            {23.5f, true}, {0.0f, true},  {12.0f, false},  {5.99f, true}};
    for (const auto& [hour, lit] : cases) {
        // The hours jump back and forth and the lamp gets one frame to follow, so its state must
        // come from the current hour, not from the clock passing 6 or 18.
        sky->setHour(hour);
        world.runFrames(1, 0.1);
        EXPECT_EQ(shape->activeSelf(), lit) << hour;
    }
}

TEST(Lights, StreetLampWithoutASkyIsLeftAsItIs) {
    World world;
    registerCareerTypes();
    log::Capture cap;
    SceneObject* shape;
    {
        World::Batch batch(world);
        shape = world.createObject("Shape");
        // Dark at the start, so a lamp that took a missing sky for night would show here.
        shape->setActive(false);
        world.createObject("Lamp post")->addComponent<LampuKota>()->Shape = shape;
    }
    world.runFrames(30, 0.1);
    EXPECT_FALSE(shape->activeSelf());
    EXPECT_EQ(cap.countContaining("no SkyTime"), 1);
}

TEST(Lights, WipersSwingOnlyWhileSwitchedOn) {
    LightScene s;
    s.buildLights();
    auto angle = [](SceneObject* arm) { return arm->transform().localEulerAngles().z; };
    s.frames(5, 0.05);
    EXPECT_NEAR(angle(s.wiperKiri), 0.0f, 1e-3f);

    s.gm->TombolWiper();
    EXPECT_TRUE(s.gm->isWiper);
    EXPECT_TRUE(s.suara->activeSelf());
    EXPECT_TRUE(s.gm->animWiperKiri->enabled());
    EXPECT_TRUE(s.gm->animWiperKanan->enabled());
    s.frames(6, 0.05);  // 0.3 s into a 1.2 s sweep
    EXPECT_GT(angle(s.wiperKiri), 20.0f);
    EXPECT_GT(angle(s.wiperKanan), 20.0f);

    s.gm->TombolWiper();
    EXPECT_FALSE(s.suara->activeSelf());
    EXPECT_FALSE(s.gm->animWiperKiri->enabled());
    // Read right after switching off: disabling the Animator must freeze the arm in mid sweep, not
    // return it to rest.
    const float held = angle(s.wiperKiri);
    s.frames(6, 0.05);
    EXPECT_FLOAT_EQ(angle(s.wiperKiri), held) << "a switched-off wiper stays where it is";

    // The separate wiper switch does the same with references of its own.
    wiper* sw;
    {
        // The switch shares the arms and the sound with the GameManager, which has just turned
        // them off. It keeps an isWiper of its own, so its first press turns them on.
        World::Batch batch(s.world);
        sw = s.object("Wiper switch")->addComponent<wiper>();
        sw->Wiper1 = s.wiperKiri;
        sw->Wiper2 = s.wiperKanan;
        sw->Suara = s.suara;
    }
    // sapi1 and sapi2 are not set by the test: the switch finds them itself, from the Animators on
    // Wiper1 and Wiper2.
    s.frames(1, 0.05);
    EXPECT_EQ(sw->sapi1.get(), s.wiperKiri->getComponent<Animator>());
    sw->TombolWiper();
    EXPECT_TRUE(sw->isWiper);
    EXPECT_TRUE(sw->sapi1->enabled());
    EXPECT_TRUE(sw->sapi2->enabled());
    EXPECT_TRUE(s.suara->activeSelf());
    sw->TombolWiper();
    EXPECT_FALSE(sw->sapi2->enabled());
    EXPECT_FALSE(s.suara->activeSelf());
}

}  // namespace
