// How an executable drives the renderer: make the display, give the world a RenderSystem on it,
// then each frame poll events, run the world, present. Runs headless here (no GL needed); with
// a screenshot path the last frame is saved when the display goes.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTypes.h"

namespace ak::test {

TEST(MainLoopExample, PollRunPresentUntilTheUserQuits) {
    registerRenderTypes();
    DisplayOptions options;
    options.headless = true;  // --headless; set screenshotPath for --screenshot FILE
    std::unique_ptr<Display> display = Display::create(options);
    {
        World world;  // declared after the display, so it goes first
        world.addSystem(std::make_unique<RenderSystem>(world, display.get()));
        SceneObject* cam = world.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<Camera>();
        world.createObject("Box")->addComponent<MeshRenderer>(MeshBuilder::box(), Material::create("Lit"));

        int frames = 0, events = 0;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        while (display->pollEvents([&](const SDL_Event&) { ++events; })) {
            world.frame(1.0 / 60);  // the real loop measures the last frame's duration
            display->present();
            if (++frames == 3) display->injectEvent(quit);  // stands in for the window's close button
        }
        EXPECT_EQ(frames, 3);
        EXPECT_EQ(events, 1);
        EXPECT_EQ(world.system<RenderSystem>()->stats().visibleRenderers, 1);
    }
    display->destroy();
}

}  // namespace ak::test
