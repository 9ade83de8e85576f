// The loading screen's bar, the world streamer behind it, and the banner fitting.
#include <gtest/gtest.h>

#include "career/BannerFit.h"
#include "career/BatasAtas.h"
#include "career/Tinggi.h"
#include "career/UILoadingStreamer.h"
#include "platform/core/Log.h"
#include "platform/device/Screen.h"
#include "platform/kits/WorldStreamer.h"
#include "platform/scene/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using namespace ak;

namespace {
// A streamer whose progress the test sets, to check the bar's arithmetic on its own.
struct FixedStreamer : WorldStreamer {
    void update() override {}
};
}  // namespace

// Streamer a loads its tiles in one frame and stays at 1, while b adds one tile a frame, so the
// bar can be read in mid course: with b at 0.4 it would stand at (1 + 0.4) / 2 = 0.7.
TEST(Loading, BarShowsTheMeanAndTurnsOffAfterTheWait) {
    World w;
    SceneObject* screen = w.createObject("Loading");
    Image* bar = w.createObject("Bar", &screen->transform())->addComponent<Image>();
    SceneObject* tiles = w.createObject("Streamers");
    SceneObject* player = w.createObject("Player");
    player->setTag("Player");
    auto* a = tiles->addComponent<WorldStreamer>();
    auto* b = tiles->addComponent<WorldStreamer>();
    a->tileSize = 100;
    a->loadRadius = 120;
    a->tilesPerFrame = 100;  // all at once
    b->tileSize = 100;
    b->loadRadius = 220;
    b->tilesPerFrame = 1;  // one a frame: takes a while
    {
        World::Batch batch(w);
        auto* ls = screen->addComponent<UILoadingStreamer>();
        ls->streamers = {a, b};
        ls->progressImg = bar;
        ls->waitTime = 0.5f;
    }
    EXPECT_TRUE(a->showLoadingScreen);
    w.frame(0.02);
    EXPECT_FLOAT_EQ(a->loadingProgress(), 1.0f);
    EXPECT_GT(b->loadingProgress(), 0.0f);
    EXPECT_LT(b->loadingProgress(), 1.0f);
    // The bar lags the streamers by the update order; within a frame it is their mean.
    w.frame(0.02);
    EXPECT_NEAR(bar->fillAmount, (1.0f + b->loadingProgress()) / 2.0f, 0.05f);
    // At most 400 frames, 8 s of world time, so a screen that never leaves fails the check below
    // instead of hanging the test.
    int frames = 0;
    while (screen->activeSelf() && frames++ < 400) w.frame(0.02);
    EXPECT_TRUE(b->initialized());
    EXPECT_FALSE(screen->activeSelf());
    EXPECT_TRUE(b->tilesReadyAt(player->transform().position()));
}

// Counts of streamers whose shares of the mean add up, in floats, to a hair below 1.
TEST(Loading, AnyNumberOfStreamersAllInLeavesAfterTheWait) {
    for (int count : {1, 2, 12, 19, 31}) {
        World w;
        SceneObject* screen = w.createObject("Loading");
        Image* bar = w.createObject("Bar", &screen->transform())->addComponent<Image>();
        w.createObject("Player")->setTag("Player");
        SceneObject* tiles = w.createObject("Streamers");
        std::vector<Ref<WorldStreamer>> streamers;
        for (int i = 0; i < count; ++i) {
            auto* s = tiles->addComponent<WorldStreamer>();
            s->tileSize = 100;
            s->loadRadius = 60;
            s->tilesPerFrame = 100;
            streamers.emplace_back(s);
        }
        int done = 0;
        {
            World::Batch batch(w);
            auto* ls = screen->addComponent<UILoadingStreamer>();
            ls->streamers = streamers;
            ls->progressImg = bar;
            ls->waitTime = 0.5f;
            ls->onDone.push_back([&done] { ++done; });
        }
        // 3 frames of 0.02 s are 0.06 s, well inside waitTime; the 30 below bring it to 0.66 s,
        // past the 0.5.
        w.runFrames(3, 0.02);
        for (auto& s : streamers) ASSERT_TRUE(s->initialized() && s->loadingProgress() == 1.0f) << count;
        EXPECT_FLOAT_EQ(bar->fillAmount, 1.0f) << count;
        // onDone runs while the screen is still up, and the test accepts more than one call.
        EXPECT_GT(done, 0) << count;
        EXPECT_TRUE(screen->activeSelf()) << count << " streamers: it waits before it goes";
        w.runFrames(30, 0.02);
        EXPECT_FALSE(screen->activeSelf()) << count << " streamers all at 1 never left";
    }
}

TEST(Loading, WithoutStreamersItLogsAndNeverTurnsOff) {
    log::Capture cap;
    World w;
    SceneObject* screen = w.createObject("Loading");
    screen->addComponent<UILoadingStreamer>();
    w.runFrames(3, 0.5);
    // One message a frame, not one in all: three frames, three messages.
    EXPECT_EQ(cap.countContaining("No streamer Attached"), 3);
    EXPECT_TRUE(screen->activeSelf());
}

// The jump of 2000 is far past unloadRadius, so no old tile is kept. It is also exactly 20 tiles,
// so the player stands at the same place within a tile and the count comes out equal.
// tilesPerFrame must let all tiles in reach load in one frame, or first would hold only a part of
// them.
TEST(Loading, StreamerDropsFarTilesAsThePlayerMoves) {
    World w;
    SceneObject* player = w.createObject("Bus");
    player->setTag("Player");
    auto* s = w.createObject("Streamer")->addComponent<WorldStreamer>();
    s->tileSize = 100;
    s->loadRadius = 150;
    s->unloadRadius = 250;
    s->tilesPerFrame = 50;
    int built = 0;
    // Set before the first frame, or the tiles built in it would be missing from the count.
    s->setTileBuilder([&](int, int, SceneObject&) { ++built; });
    w.frame(0.02);
    const int first = s->loadedTileCount();
    EXPECT_EQ(built, first);
    player->transform().setPosition({2000, 0, 0});
    w.runFrames(2, 0.02);
    EXPECT_EQ(s->loadedTileCount(), first);  // the same number of tiles, all new
    EXPECT_EQ(built, 2 * first);
    EXPECT_TRUE(s->tilesReadyAt({2000, 0, 0}));
    EXPECT_FALSE(s->tilesReadyAt({0, 0, 0}));
}

// The rows fit a strip of 32, 50 or 90 units, chosen by height / scale, then multiplied by the
// scale. 1080 / 3 = 360 gives 32 and so 96; 1440 / 2 = 720 still gives 50 and so 100; 800 / 1
// gives 90. A dpi of 400 is 2.5 times 160 and counts as scale 2.
TEST(DisplayFit, BannerHeightsByScreen) {
    struct Case {
        float dpi;
        int height, scale, banner;
    } cases[] = {{480, 1080, 3, 96}, {320, 1440, 2, 100}, {400, 1000, 2, 100},
                 {400, 700, 2, 64},  {160, 800, 1, 90},   {160, 300, 1, 32}};
    for (const Case& c : cases) {
        BannerFit b = bannerFit(c.dpi, c.height);
        EXPECT_EQ(b.scale, c.scale) << c.dpi;
        EXPECT_EQ(b.height, c.banner) << c.dpi << " " << c.height;
    }
    World w;
    // Provided before the components are added, since their results are checked at once, without a
    // frame. This is the table's first row: scale 3 and banner 96.
    w.provide(std::make_shared<Screen>(Screen{1920, 1080, 480.0f}));
    SceneObject* strip = w.createObject("Strip");
    auto* rt = strip->addComponent<RectTransform>();
    auto* t = strip->addComponent<Tinggi>();
    EXPECT_EQ(t->TinggiAds, 3);
    EXPECT_FLOAT_EQ(rt->sizeDelta.x, 960.0f);
    EXPECT_FLOAT_EQ(rt->sizeDelta.y, 96.0f);
    SceneObject* panel = w.createObject("Panel");
    auto* prt = panel->addComponent<RectTransform>();
    prt->anchorMin = {0, 0};
    prt->anchorMax = {1, 1};
    panel->addComponent<BatasAtas>();
    // The anchors stretch the panel over its parent, so offsetMax.y is the gap at the top: the
    // banner's 96 and 10 more, negative because it goes down.
    EXPECT_FLOAT_EQ(prt->offsetMax().y, -106.0f);
}
