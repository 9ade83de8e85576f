// The display: focus and minimise pause the game clock, resizes reach the cameras, and the
// screenshot of the last frame is written the right way up.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdio>

#include "RenderFixture.h"
#include "platform/core/Log.h"

namespace ak::test {

namespace {
// Checks a Display without opening a window, by injecting SDL events and by reading back pixels.
// Injected events wait until pollEvents, which updates the display's state, tells its listeners
// and passes events to the caller's handler; the effect then shows in the world's clock or a
// camera's aspect. The offscreen tests draw a real frame through a RenderSystem built on the
// display, and skip themselves where no GL can be had. Display and World are also torn down in
// both orders, since either may go first.
SDL_Event windowEvent(Uint8 what, int a = 0, int b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = a;
    e.window.data2 = b;
    return e;
}
}  // namespace

TEST(DisplayNull, HeadlessWithoutScreenshotNeedsNoGL) {
    DisplayOptions o;
    o.headless = true;
    auto d = Display::create(o);
    // Headless alone gives the Null kind; a screenshot path, as in the last test, turns the same
    // request into an offscreen display.
    EXPECT_EQ(d->kind(), DisplayKind::Null);
    EXPECT_FALSE(d->hasGL());
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_FALSE(d->readFrame(px, w, h));
    World world;
    RenderSystem& rs = world.addSystem(std::make_unique<RenderSystem>(world, d.get()));
    EXPECT_FALSE(rs.requestScreenshot("/tmp/never.png"));
    world.runFrames(3, 0.02);
    d->present();
    // A size is still reported without GL, so cameras have an aspect to work with.
    EXPECT_EQ(rs.screenWidth(), 1280);
}

TEST(DisplayNull, FocusAndMinimisePauseTheClockAndResumeCleanly) {
    DisplayOptions o;
    o.headless = true;
    auto d = Display::create(o);
    World world;
    world.addSystem(std::make_unique<RenderSystem>(world, d.get()));
    std::vector<bool> heard;
    // The display counts as active only while it is focused and not minimised, and listeners hear
    // changes of that state, not single events.
    d->addActiveListener([&](bool active) { heard.push_back(active); });
    int forwarded = 0;
    auto poll = [&] { d->pollEvents([&](const SDL_Event&) { ++forwarded; }); };

    world.frame(0.1);
    d->injectEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    poll();
    EXPECT_TRUE(world.clock().paused());
    const float t = world.clock().time();
    world.frame(0.1);
    EXPECT_EQ(world.clock().time(), t) << "no game time passes in the background";
    // Already inactive, so this brings no second notice. Focus then returns while the window is
    // still minimised, which must not resume the clock; only the restore below does.
    d->injectEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    d->injectEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    poll();
    EXPECT_TRUE(world.clock().paused()) << "still minimised";
    d->injectEvent(windowEvent(SDL_WINDOWEVENT_RESTORED));
    poll();
    EXPECT_FALSE(world.clock().paused());
    world.frame(0.1);
    EXPECT_GT(world.clock().time(), t);
    // Four events, two changes: false at the focus loss, true at the restore. The handler still
    // gets all four.
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    EXPECT_EQ(forwarded, 4);

    // A pause the game made itself is not undone by coming back.
    world.clock().setPaused(true);
    // The clock is already paused when focus goes, so the return of focus must leave it as the
    // game set it.
    d->injectEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    d->injectEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    poll();
    EXPECT_TRUE(world.clock().paused());
}

TEST(DisplayNull, ResizeReachesListenersAndCameraAspect) {
    DisplayOptions o;
    o.headless = true;
    auto d = Display::create(o);
    World world;
    world.addSystem(std::make_unique<RenderSystem>(world, d.get()));
    Camera* cam = world.createObject("Cam")->addComponent<Camera>();
    int w = 0, h = 0;
    d->addResizeListener([&](int a, int b) {
        w = a;
        h = b;
    });
    // The camera was made before this event, so an aspect of 800 / 400 = 2 shows that it follows
    // the display's size.
    d->injectEvent(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 400));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    d->injectEvent(quit);
    // The quit makes the poll return false, but the resize queued ahead of it must still be
    // delivered.
    EXPECT_FALSE(d->pollEvents());
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 400);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    EXPECT_TRUE(d->quitRequested());
}

TEST(DisplayOffscreen, EveryShaderBuildsForDesktopGLAndForGLES) {
    for (bool gles : {false, true}) {
        SCOPED_TRACE(gles ? "GLES 3" : "GL 3.3 core");
        DisplayOptions o;
        o.headless = true;
        o.offscreen = true;
        o.gles = gles;
        o.width = 32;
        o.height = 32;
        auto d = Display::create(o);
        // GTEST_SKIP returns from the whole test, so failing to get GL on the first pass leaves
        // out the GLES pass too.
        if (!d->hasGL()) GTEST_SKIP() << "no EGL on this machine";
        EXPECT_EQ(d->isGles(), gles);
        // Must exist before the RenderSystem, so that errors logged while it is set up are counted
        // too.
        log::Capture capture;
        World world;
        RenderSystem& rs = world.addSystem(std::make_unique<RenderSystem>(world, d.get()));
        EXPECT_EQ(rs.warmUp(), 0);
        EXPECT_EQ(capture.count(log::Level::Error), 0);
        // And something drawn on it comes out.
        Camera* cam = world.createObject("Cam")->addComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color::black();
        // The camera looks along +z, so the box's near face is 1.5 m ahead and covers the middle
        // of the picture.
        cam->transform().setPosition({0, 0, -2});
        world.createObject("Box")->addComponent<MeshRenderer>(MeshBuilder::box(),
                                                              Material::create("Unlit", Color::red()));
        world.frame(0.02);
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(d->readFrame(px, w, h));
        // Row 16, column 16 of a 32-pixel-wide RGBA picture: (16 × 32 + 16) × 4 = byte 2112.
        const uint8_t* c = &px[(16 * 32 + 16) * 4];
        EXPECT_GT(c[0], 200);
        EXPECT_LT(c[1], 50);
    }
}

TEST(DisplayOffscreen, TheDisplayMayGoBeforeTheRenderer) {
    World world;
    DisplayOptions o;
    o.headless = true;
    o.offscreen = true;
    o.width = 32;
    o.height = 16;
    auto d = Display::create(o);
    if (!d->hasGL()) GTEST_SKIP() << "no EGL on this machine";
    RenderSystem& rs = world.addSystem(std::make_unique<RenderSystem>(world, d.get()));
    world.createObject("Cam")->addComponent<Camera>();
    world.createObject("Box")->addComponent<MeshRenderer>(MeshBuilder::box(), Material::create("Lit"));
    world.frame(0.02);
    EXPECT_TRUE(rs.hasGL());
    // The display goes while the renderer still lives. The renderer has to notice, report no GL
    // and get through another frame.
    d.reset();
    EXPECT_FALSE(rs.hasGL());
    world.frame(0.02);  // goes on drawing nothing
    // The size is kept from the display that is gone, and culling still runs, so the box is
    // counted as visible with nothing drawn.
    EXPECT_EQ(rs.screenWidth(), 32);
    EXPECT_EQ(rs.stats().visibleRenderers, 1);
}

TEST(DisplayOffscreen, ScreenshotOfTheLastFrameIsWrittenTheRightWayUp) {
    // Its own name per process: runs side by side must not read each other's picture.
    const std::string path =
        std::string(AK_BINARY_DIR) + "/render-screenshot-test-" + std::to_string(getpid()) + ".png";
    // Process ids get reused, so a picture left by an earlier run could otherwise be loaded and
    // pass.
    std::remove(path.c_str());
    {
        DisplayOptions o;
        o.headless = true;
        o.width = 64;
        o.height = 32;
        o.screenshotPath = path;
        auto d = Display::create(o);
        if (!d->hasGL()) GTEST_SKIP() << "no EGL on this machine";
        EXPECT_EQ(d->kind(), DisplayKind::Offscreen);
        World world;
        RenderSystem& rs = world.addSystem(std::make_unique<RenderSystem>(world, d.get()));
        Camera* cam = world.createObject("Cam")->addComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color::blue();
        // A red square in the top-left corner (overlay pixels run bottom to top).
        rs.addOverlay([](UiBatch& b) { b.rect({0, 24, 8, 8}, Color::red()); });
        world.frame(0.02);
        d->present();
        // Started after the frame, so the message it finds comes from destroy, which is what
        // writes the file.
        log::Capture capture;
        d->destroy();
        EXPECT_TRUE(capture.contains("Screenshot saved"));
    }
    int w = 0, h = 0, n = 0;
    // The final 4 forces RGBA whatever the file holds, which the byte offsets below rely on; n
    // receives the file's own channel count.
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);
    // File rows run top to bottom: the first pixel is the top-left one.
    EXPECT_GT(px[0], 200);
    // The overlay square covers y 24 to 32 of a 32-pixel-high frame, so it touches the top edge.
    // In an upside-down file this pixel would be the blue background.
    EXPECT_LT(px[2], 50);
    // The bottom-right pixel, byte (32 × 64 - 1) × 4 = 8188. It lies outside the square, so it
    // must be blue.
    const unsigned char* last = px + (static_cast<size_t>(h) * w - 1) * 4;
    EXPECT_LT(last[0], 50);
    EXPECT_GT(last[2], 200);
    stbi_image_free(px);
    std::remove(path.c_str());
}

}  // namespace ak::test
