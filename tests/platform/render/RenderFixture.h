// Shared pieces of the render tests: one off-screen display for the whole run (EGL set-up costs
// up to 150 ms), a world with a renderer, small scene builders and pixel reads.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/World.h"

namespace ak::test {

Display* sharedDisplay();

struct Rgba {
    int r, g, b, a;
};

class RenderScene : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    SceneObject* addCamera(const Vector3& pos, const Vector3& euler, float fov = 60.0f);
    SceneObject* addBox(const Vector3& pos, const Vector3& size, const Color& c, const char* shader = "Lit");
    // A flat square facing -z (towards a camera behind it), for showing textures.
    SceneObject* addQuad(const Vector3& pos, float size, MaterialPtr material);
    SceneObject* addSun(const Vector3& euler, float intensity = 1.0f,
                        LightShadows shadows = LightShadows::None);
    // Renders one frame and reads the screen back.
    void frame();
    Rgba pixel(int x, int y) const;
    // The pixel where a world point lands for this camera.
    Rgba pixelAt(const Camera& cam, const Vector3& world) const;
    static bool isRed(const Rgba& c) { return c.r > 150 && c.g < 70 && c.b < 70; }
    static bool isGreen(const Rgba& c) { return c.g > 150 && c.r < 70 && c.b < 70; }
    static bool isBlue(const Rgba& c) { return c.b > 150 && c.r < 70 && c.g < 70; }
    static int brightness(const Rgba& c) { return c.r + c.g + c.b; }
    // The frame as a PNG next to the test binary, for looking at.
    void save(const std::string& name) const;

    std::unique_ptr<World> world;
    RenderSystem* renderer = nullptr;
    Display* display = nullptr;
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
};

}  // namespace ak::test
