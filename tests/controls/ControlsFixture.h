// A world for the control tests: input, the interface on a 1280 x 720 screen, a canvas one pixel
// to the unit, the stored settings in memory, and input scripts built from positions.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "controls/ControlsTypes.h"
#include "platform/input/InputSystem.h"
#include "platform/input/InputTypes.h"
#include "platform/scene/World.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"

namespace ak::test {

struct ControlsWorld : ::testing::Test {
    World world;
    InputSystem& input;
    UiSystem& ui;
    SettingsStore& settings;
    SceneObject* canvas;

    ControlsWorld()
        : input(world.addSystem(std::make_unique<InputSystem>())),
          ui(world.addSystem(std::make_unique<UiSystem>(world, AK_ASSET_DIR "/fonts"))),
          settings(world.provide(std::make_shared<SettingsStore>())) {
        registerInputTypes();
        registerUiTypes();
        registerControlsTypes();
        input.setScreenSize(1280, 720);
        ui.setScreenSize(1280, 720);
        canvas = world.createObject("Canvas");
        Canvas* c = canvas->addComponent<Canvas>();
        c->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    }

    void play(const std::string& script) { input.play(InputScript::parse(script)); }
    void step(int n = 1) { world.runFrames(n, 1.0 / 30.0); }
};

// "<frame> touch <what> 1 x y" for a point at a clock position (degrees clockwise from the top)
// on a circle around a centre.
inline std::string touchAt(int frame, const char* what, Vector2 centre, float radius, float clockDegrees) {
    const float a = clockDegrees * kDeg2Rad;
    return std::to_string(frame) + " touch " + what + " 1 " +
           std::to_string(centre.x + radius * std::sin(a)) + " " +
           std::to_string(centre.y + radius * std::cos(a)) + "\n";
}

}  // namespace ak::test
