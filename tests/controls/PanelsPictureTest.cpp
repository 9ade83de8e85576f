// The control panels drawn for real, off-screen on the software rasteriser, on a 960 x 540 phone
// screen: the wheel panel for each hand, the button panel, and the tilt panel in reverse. The four
// frames are kept, one above the other, as controls_panels.png in the build folder to look at.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <vector>

#include "controls/CarInput.h"
#include "controls/ControlPanels.h"
#include "controls/ControlsTypes.h"
#include "controls/Setir.h"
#include "platform/input/AxisTouchButton.h"
#include "platform/input/InputSystem.h"
#include "platform/input/InputTypes.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/RenderSystem.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"

namespace ak::test {
namespace {

constexpr int kW = 960, kH = 540;
const Color kSky{0.45f, 0.58f, 0.68f, 1};

struct Frame {
    std::vector<uint8_t> px;
    Color at(Vector2 p) const {
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        const uint8_t* c = &px[(static_cast<size_t>(y) * kW + x) * 4];
        return Color::fromBytes(c[0], c[1], c[2]);
    }
};

bool near(const Color& a, const Color& b, float tol = 0.04f) {
    return std::fabs(a.r - b.r) < tol && std::fabs(a.g - b.g) < tol && std::fabs(a.b - b.b) < tol;
}
Vector2 centreOf(const Component* c) {
    const Rect r = c->object().getComponent<RectTransform>()->screenBounds();
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

TEST(PanelsPictureTest, ThePanelsLookRightOnAPhoneScreen) {
    DisplayOptions o;
    o.headless = true;
    o.offscreen = true;
    o.width = kW;
    o.height = kH;
    auto display = Display::create(o);
    if (!display->hasGL()) GTEST_SKIP() << "no EGL context on this machine";
    World world;
    world.addSystem(std::make_unique<RenderSystem>(world, display.get()));
    world.addSystem(std::make_unique<InputSystem>());
    UiSystem& ui = world.addSystem(std::make_unique<UiSystem>(world, AK_ASSET_DIR "/fonts"));
    SettingsStore& settings = world.provide(std::make_shared<SettingsStore>());
    registerInputTypes();
    registerUiTypes();
    registerControlsTypes();
    Camera* cam = world.createObject("Camera")->addComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = kSky;
    SceneObject* canvas = world.createObject("Canvas");
    Canvas* cv = canvas->addComponent<Canvas>();
    cv->referenceResolution = {1280, 720};
    cv->matchWidthOrHeight = 1.0f;
    ControlPanels p = buildControlPanels(*canvas);
    p.setir->wheelFreeSpeed = 0.0f;  // keep the turn put for the picture

    std::vector<Frame> frames;
    auto shoot = [&](SceneObject* panel) {
        for (SceneObject* r : {p.wheel.root, p.buttons.root, p.tilt.root}) r->setActive(r == panel);
        world.frame(1.0 / 30);
        display->present();
        Frame f;
        int w = 0, h = 0;
        EXPECT_TRUE(display->readFrame(f.px, w, h));
        EXPECT_EQ(w, kW);
        EXPECT_EQ(h, kH);
        frames.push_back(std::move(f));
    };
    settings.setString("Setir", "Kiri");
    p.wheel.root->setActive(true);
    p.setir->wheelAngle = 40.0f;
    shoot(p.wheel.root);
    ui.layoutNow();
    const Vector2 leftHub = centreOf(p.setir), leftGas = centreOf(p.wheel.gas);
    settings.setString("Setir", "Kanan");
    p.setir->wheelAngle = -90.0f;
    world.frame(1.0 / 30);  // the panel changes hands in this frame's update
    shoot(p.wheel.root);
    ui.layoutNow();
    const Vector2 rightHub = centreOf(p.setir);
    shoot(p.buttons.root);
    const Vector2 arrow = centreOf(p.steerRight);
    p.tilt.gear->ToggleReverse();
    shoot(p.tilt.root);
    ui.layoutNow();
    const Vector2 gear = centreOf(p.tilt.gear);
    ASSERT_EQ(frames.size(), 4u);

    // One picture, the first frame on top.
    std::vector<uint8_t> all;
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        all.insert(all.end(), it->px.begin(), it->px.end());
    stbi_flip_vertically_on_write(1);
    stbi_write_png(AK_BINARY_DIR "/controls_panels.png", kW, kH * 4, 4, all.data(), kW * 4);

    for (const Frame& f : frames)
        EXPECT_TRUE(near(f.at({kW * 0.5f, kH * 0.6f}), kSky)) << "the road ahead is clear";
    // The half-transparent wheel darkens the sky at its hub (beside the badge), on the hand chosen.
    const Vector2 cap{0.1f * 225.0f, 0.0f};
    EXPECT_LT(leftHub.x, kW * 0.3f);
    EXPECT_GT(rightHub.x, kW * 0.7f);
    EXPECT_LT(frames[0].at(leftHub + cap).r, kSky.r * 0.75f);
    EXPECT_LT(frames[1].at(rightHub + cap).r, kSky.r * 0.75f);
    // The pedals are drawn opaque: grey metal and dark rubber, not sky.
    EXPECT_FALSE(near(frames[0].at(leftGas), kSky, 0.1f));
    EXPECT_FALSE(near(frames[2].at(centreOf(p.buttons.brake)), kSky, 0.1f));
    // The arrow's white chevron sits in the middle of its button.
    EXPECT_GT(frames[2].at(arrow + Vector2{0.1f * 112.5f, 0}).g, 0.85f);
    // Reverse shows the orange "R": its face at the side of the letter.
    const Color face = frames[3].at(gear + Vector2{-0.3f * 75, 0});
    EXPECT_GT(face.r, face.g + 0.2f);
    EXPECT_GT(face.g, face.b);
}

}  // namespace
}  // namespace ak::test
