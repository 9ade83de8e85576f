// The widgets drawn for real, off-screen on the software rasteriser: a panel, a button, a label
// and two filled bars land where they were laid out. The frame is kept as ui_widgets.png in the
// build folder to look at.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include "UiTestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Text.h"

namespace ak::test {
namespace {

TEST(OverlayRenderTest, WidgetsAppearWhereTheyWereLaidOut) {
    DisplayOptions o;
    o.headless = true;
    o.offscreen = true;
    o.width = 320;
    o.height = 200;
    auto display = Display::create(o);
    if (!display->hasGL()) GTEST_SKIP() << "no EGL context on this machine";
    World world;
    RenderSystem& render = world.addSystem(std::make_unique<RenderSystem>(world, display.get()));
    world.addSystem(std::make_unique<InputSystem>());
    UiSystem& ui = world.addSystem(std::make_unique<UiSystem>(world, AK_ASSET_DIR "/fonts"));
    SceneObject* cam = world.createObject("Camera");
    Camera* c = cam->addComponent<Camera>();
    c->clearFlags = CameraClearFlags::SolidColor;
    c->backgroundColor = Color::black();

    SceneObject* canvas = world.createObject("Canvas");
    Canvas* cv = canvas->addComponent<Canvas>();
    cv->referenceResolution = {160, 100};  // twice the size on this screen
    auto widget = [&](SceneObject* parent, Rect r, Color col) {
        SceneObject* w = world.createObject("W", &parent->transform());
        RectTransform* rt = w->addComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        w->addComponent<Image>()->color = col;
        return w;
    };
    SceneObject* panel = widget(canvas, {5, 5, 150, 90}, {0.15f, 0.15f, 0.2f, 1});
    widget(panel, {10, 50, 60, 30}, {0.1f, 0.7f, 0.2f, 1});  // a button
    Image* bar = widget(panel, {10, 10, 100, 10}, {1, 0.5f, 0, 1})->getComponent<Image>();
    bar->type = Image::Type::Filled;
    bar->fillAmount = 0.6f;
    Image* gauge = widget(panel, {120, 50, 25, 25}, {0.2f, 0.6f, 1, 1})->getComponent<Image>();
    gauge->type = Image::Type::Filled;
    gauge->fillMethod = Image::FillMethod::Radial360;
    gauge->fillOrigin = Image::RadialTop;
    gauge->fillAmount = 0.75f;
    SceneObject* labelObj = world.createObject("Label", &panel->transform());
    RectTransform* lr = labelObj->addComponent<RectTransform>();
    lr->anchorMin = lr->anchorMax = lr->pivot = {0, 0};
    lr->anchoredPosition = {10, 25};
    lr->sizeDelta = {140, 20};
    Text* label = labelObj->addComponent<Text>();
    label->text = "Tiket 12.500";
    label->fontSize = 14;

    world.frame(1.0 / 30);
    display->present();
    EXPECT_TRUE(ui.attached());
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(display->readFrame(px, w, h));
    ASSERT_EQ(w, 320);
    stbi_flip_vertically_on_write(1);
    stbi_write_png(AK_BINARY_DIR "/ui_widgets.png", w, h, 4, px.data(), w * 4);
    auto at = [&](int x, int y) {
        const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        return Color::fromBytes(p[0], p[1], p[2]);
    };
    auto near = [](Color a, Color b) {
        return std::fabs(a.r - b.r) < 0.05f && std::fabs(a.g - b.g) < 0.05f && std::fabs(a.b - b.b) < 0.05f;
    };
    // Canvas units are two pixels here.
    EXPECT_TRUE(near(at(2, 2), Color::black()));
    EXPECT_TRUE(near(at(50, 140), {0.1f, 0.7f, 0.2f}));    // the button
    EXPECT_TRUE(near(at(40, 40), {1, 0.5f, 0}));           // the bar, inside its 60 %
    EXPECT_TRUE(near(at(200, 40), {0.15f, 0.15f, 0.2f}));  // past it: the panel
    // Three quarters of the gauge, clockwise from the top: all but its upper-left quarter.
    EXPECT_TRUE(near(at(285, 150), {0.2f, 0.6f, 1}));
    EXPECT_TRUE(near(at(285, 120), {0.2f, 0.6f, 1}));
    EXPECT_TRUE(near(at(260, 120), {0.2f, 0.6f, 1}));
    EXPECT_TRUE(near(at(260, 150), {0.15f, 0.15f, 0.2f}));
    int bright = 0;
    for (int y = 60; y < 100; ++y)
        for (int x = 30; x < 300; ++x) bright += at(x, y).r > 0.8f && at(x, y).b > 0.8f;
    EXPECT_GT(bright, 100);  // the label's white glyphs
    EXPECT_EQ(render.lastOverlay().screenWidth, 320);
}

}  // namespace
}  // namespace ak::test
