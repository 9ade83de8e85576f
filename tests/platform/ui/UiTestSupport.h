// A world with input and the interface, a canvas one pixel to the unit, and widgets placed by
// their screen rectangle.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/input/InputSystem.h"
#include "platform/input/InputTypes.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"

namespace ak::test {

// What a button can be bound to.
class Target : public Component {
public:
    int hits = 0;
    std::vector<int> paid;
    std::vector<float> levels;
    void Hit() { ++hits; }
    void Pay(int n) { paid.push_back(n); }
    void Level(float v) { levels.push_back(v); }
    static void reflect(TypeBuilder<Target>& t) {
        t.op("Hit", &Target::Hit).opArg("Pay", &Target::Pay).opArg("Level", &Target::Level);
    }
};

struct UiFixture : ::testing::Test {
    World world;
    InputSystem& input;
    UiSystem& ui;
    SceneObject* canvas;

    UiFixture()
        : input(world.addSystem(std::make_unique<InputSystem>())),
          ui(world.addSystem(std::make_unique<UiSystem>(world, AK_ASSET_DIR "/fonts"))) {
        registerInputTypes();
        registerUiTypes();
        registerComponent<Target>("Target");
        input.setScreenSize(1280, 720);
        ui.setScreenSize(1280, 720);
        canvas = world.createObject("Canvas");
        Canvas* c = canvas->addComponent<Canvas>();
        c->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    }

    // A widget whose rectangle is r in its parent's space (the screen, under the canvas).
    SceneObject* widget(const std::string& name, Rect r, SceneObject* parent = nullptr, bool image = true) {
        SceneObject* o = world.createObject(name, &(parent ? parent : canvas)->transform());
        RectTransform* rt = o->addComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        if (image) o->addComponent<Image>();
        return o;
    }
    void play(const std::string& script) { input.play(InputScript::parse(script)); }
    void step(int n = 1) { world.runFrames(n, 0.1); }
    // Touch down in frame 0 at a point, up in frame 1 at another (a click when they are the same).
    void tap(Vector2 down, Vector2 up) {
        play("0 touch down 1 " + std::to_string(down.x) + " " + std::to_string(down.y) + "\n1 touch move 1 " +
             std::to_string(up.x) + " " + std::to_string(up.y) + "\n2 touch up 1\n");
        step(3);
    }
    void tap(Vector2 p) { tap(p, p); }
};

}  // namespace ak::test
