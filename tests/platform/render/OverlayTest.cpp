// The overlay quads and the debug buttons, drawn after the cameras.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/render/DebugGui.h"

namespace ak::test {

using Overlay = RenderScene;

// Places four quads and probes pixels inside and just outside them. Both the quads and pixel()
// count from the bottom-left corner, so the rectangle {10, 20, 30, 40} covers x 10 to 40 and y 20
// to 60.
TEST_F(Overlay, QuadsLandOnTheirPixelsWithRotationAndClipping) {
    Camera* cam = addCamera({0, 0, 0}, {0, 0, 0})->getComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::black();
    // Left half of a two-pixel texture: green.
    auto tex = Texture::generate(2, 1, [](int x, int) { return x == 0 ? Color::green() : Color::blue(); });
    // Point sampling keeps the two texels apart; blending would mix blue into the green half.
    tex->filterMode = FilterMode::Point;
    renderer->addOverlay([&](UiBatch& b) {
        EXPECT_EQ(b.screenWidth, 160);
        b.rect({10, 20, 30, 40}, Color::red());
        b.image({120, 80, 20, 20}, tex, Color::white(), {0, 0, 0.5f, 1});
        UiQuad tall;  // 4 x 40 stood on its side: 40 wide, 4 high, centred on (80, 60)
        tall.rect = {78, 40, 4, 40};
        tall.color = Color::blue();
        // Turned about its centre, the quad covers x 60 to 100 and y 58 to 62. The probe at (80,
        // 75) would hit it if the rotation were ignored.
        tall.rotation = 90;
        b.add(tall);
        UiQuad clipped;
        clipped.rect = {100, 10, 40, 20};
        clipped.color = Color::red();
        clipped.clipped = true;
        // The clip ends at x = 120, so (110, 20) stays red while (130, 20), still inside the quad,
        // is cut.
        clipped.clip = {100, 10, 20, 20};
        b.add(clipped);
    });
    frame();
    save("overlay");
    EXPECT_TRUE(isRed(pixel(12, 22)));
    EXPECT_TRUE(isRed(pixel(38, 58)));
    EXPECT_FALSE(isRed(pixel(42, 30)));
    EXPECT_FALSE(isRed(pixel(20, 62)));
    EXPECT_TRUE(isGreen(pixel(130, 90)));
    EXPECT_TRUE(isBlue(pixel(65, 60)));
    EXPECT_TRUE(isBlue(pixel(95, 60)));
    EXPECT_FALSE(isBlue(pixel(80, 75)));
    EXPECT_TRUE(isRed(pixel(110, 20)));
    EXPECT_FALSE(isRed(pixel(130, 20)));
    EXPECT_EQ(renderer->lastOverlay().size(), 4u);
}

TEST_F(Overlay, HalfTransparentQuadsBlendOverTheScene) {
    Camera* cam = addCamera({0, 0, 0}, {0, 0, 0})->getComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::blue();
    // Half of red over half of the blue background gives about 127.5 in both channels.
    renderer->addOverlay([](UiBatch& b) { b.rect({0, 0, 160, 120}, Color(1, 0, 0, 0.5f)); });
    frame();
    const Rgba c = pixel(80, 60);
    EXPECT_NEAR(c.r, 128, 3);
    EXPECT_NEAR(c.b, 127, 3);
}

TEST_F(Overlay, DebugButtonReportsTheClickThatEndsOnIt) {
    addCamera({0, 0, 0}, {0, 0, 0});
    int clicks = 0, frames = 0;
    renderer->debugGui().addPanel([&](DebugGui& gui) {
        ++frames;
        if (gui.button({20, 10, 100, 60}, "Show Banner")) ++clicks;
        gui.button({20, 80, 100, 30}, "Other");
    });
    frame();
    // The click is given between frames and must be reported once, although the panel asks for the
    // button again in each of the four frames that follow.
    renderer->debugGui().click({50, 30});  // top-left pixels, inside the first button
    for (int i = 0; i < 4; ++i) frame();
    save("debug-gui");
    EXPECT_EQ(clicks, 1);
    // The panel ran in the frame before the click and in the four after it.
    EXPECT_EQ(frames, 5);
    // The button is drawn: its pixels differ from the sky around it (y flips: top-left origin).
    EXPECT_NE(pixel(70, 120 - 40).b, pixel(150, 120 - 40).b);
}

TEST(OverlayHeadless, PanelsRunButButtonsReportFalse) {
    World world;
    // No display, so this test needs no GL and runs where the drawing tests are skipped. Panels
    // still run once per frame, 4 in all, and the button answers false despite the click.
    RenderSystem& rs = world.addSystem(std::make_unique<RenderSystem>(world, nullptr));
    int frames = 0, clicks = 0;
    rs.debugGui().addPanel([&](DebugGui& g) {
        ++frames;
        if (g.button("Load Full")) ++clicks;
    });
    rs.debugGui().click({10, 10});
    world.runFrames(4, 0.02);
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(rs.debugGui().drawable());
    EXPECT_FALSE(rs.hasGL());
}

}  // namespace ak::test
