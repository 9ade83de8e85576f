// Tiny scenes drawn off-screen on the software rasteriser and checked on their pixels.
#include <gtest/gtest.h>

#include <cstdio>

#include "RenderFixture.h"
#include "platform/core/Log.h"
#include "platform/render/Texture.h"
#include "platform/render/gl/GlShaders.h"

namespace ak::test {

using SceneRender = RenderScene;

// The camera looks level, so the horizon lies near row 60 of 120. Rows count from the bottom: 110
// is sky and 10 is ground.
TEST_F(SceneRender, SkyAboveTheHorizonAndGroundBelow) {
    addCamera({0, 1.5f, 0}, {0, 0, 0});
    addSun({50, 30, 0});
    SceneObject* ground = world->createObject("Ground");
    ground->addComponent<MeshRenderer>(MeshBuilder::plane(400, 400),
                                       Material::create("Lit", Color(0.45f, 0.4f, 0.3f)));
    frame();
    save("sky-ground");
    const Rgba sky = pixel(80, 110), below = pixel(80, 10);
    EXPECT_GT(sky.b, sky.r + 30) << "sky should be blue";
    EXPECT_GT(below.r, below.b + 10) << "ground should be brown";
    // The sky gets paler towards the horizon.
    EXPECT_LT(pixel(80, 115).r, pixel(80, 65).r);
}

TEST_F(SceneRender, RedCubeStraightAheadIsRedAtTheCentre) {
    addCamera({0, 1, -5}, {0, 0, 0});
    addSun({50, 30, 0});
    addBox({0, 1, 0}, {1, 1, 1}, Color::red());
    frame();
    save("red-cube");
    EXPECT_TRUE(isRed(pixel(80, 60)));
    EXPECT_GT(pixel(5, 115).b, pixel(5, 115).r) << "sky around the cube";
    // The cube spans about 1 / (2 * 4.5 * tan 30) of the height: about 23 pixels, no more.
    EXPECT_FALSE(isRed(pixel(80, 60 + 16)));
    EXPECT_FALSE(isRed(pixel(80 + 16, 60)));
}

TEST_F(SceneRender, RenderTextureShowsWhatItsCameraSees) {
    // A camera far off to the side sees a green box with a red one above it.
    auto rt = RenderTexture::create(64, 64, 16, "view");
    SceneObject* rc = addCamera({100, 1, -4}, {0, 0, 0});
    // addCamera tags every camera as the main one, and this one must not pass for it.
    rc->setTag("Untagged");
    Camera* rtCam = rc->getComponent<Camera>();
    rtCam->targetTexture = rt;
    // Drawn before the main camera, so the texture is filled by the time the square shows it.
    rtCam->depth = -1;
    rtCam->clearFlags = CameraClearFlags::SolidColor;
    rtCam->backgroundColor = Color::black();
    addBox({100, 1, 0}, {1, 1, 1}, Color::green(), "Unlit");
    addBox({100, 2.2f, 0}, {1, 1, 1}, Color::red(), "Unlit");
    // The main camera looks at a square showing that texture.
    Camera* main = addCamera({0, 1, -3}, {0, 0, 0})->getComponent<Camera>();
    auto shown = Material::create("Unlit");
    shown->mainTexture = rt;
    addQuad({0, 1, 0}, 3, shown);
    frame();
    save("render-texture");
    EXPECT_EQ(rt->renderCount(), 1u);
    EXPECT_TRUE(isGreen(pixelAt(*main, {0, 1, 0})));
    // The square is 3 m high, so 0.6 above its centre is 0.4 of the way to the top. In the far
    // view that is a height of about 1.81, inside the red box that spans 1.7 to 2.7.
    EXPECT_TRUE(isRed(pixelAt(*main, {0, 1.6f, 0}))) << "the picture is upside down";
    // Copies the picture from the GPU to the texture's own pixels; getPixel reads those.
    ASSERT_TRUE(renderer->readPixels(*rt));
    EXPECT_EQ(rt->getPixel(32, 32).g, 1.0f);
    EXPECT_EQ(rt->getPixel(32, 32).r, 0.0f);
}

TEST_F(SceneRender, InvertedCullingShowsBackFacesAndHidesFrontFaces) {
    struct Case {
        // The quad is drawn when exactly one of facingCamera and invert is true.
        bool facingCamera, invert, drawn;
    } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}, {false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "facing " << c.facingCamera << " invert " << c.invert);
        // A new world takes the previous case's quad and camera away with the old one, and
        // renderer has to follow it.
        world = std::make_unique<World>();
        renderer = &world->addSystem(std::make_unique<RenderSystem>(*world, display));
        Camera* cam = addCamera({0, 0, -3}, {0, 0, 0})->getComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color::black();
        SceneObject* q = addQuad({0, 0, 0}, 2, Material::create("Unlit", Color::red()));
        // addQuad pitches by -90 to face the camera; +90 turns the face to +z, away from it.
        if (!c.facingCamera) q->transform().setRotation(Quaternion::euler(90, 0, 0));
        renderer->setInvertCulling(c.invert);
        frame();
        EXPECT_EQ(isRed(pixel(80, 60)), c.drawn);
    }
}

TEST_F(SceneRender, ObliqueNearPlaneClipsWhatLiesBehindTheMirrorPlane) {
    Camera* cam = addCamera({0, 1, -10}, {0, 0, 0})->getComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::black();
    addBox({0, 1, -4}, {1, 1, 1}, Color::red(), "Unlit");     // between the camera and the plane
    addBox({0, 1, 5}, {10, 10, 1}, Color::blue(), "Unlit");   // beyond the plane
    addBox({0, 1, 8}, {20, 20, 1}, Color::green(), "Unlit");  // farther still, hidden by blue
    frame();
    EXPECT_TRUE(isRed(pixel(80, 60)));
    // The plane z = 0, keeping z > 0, in camera space.
    const Matrix4x4 v = cam->worldToCameraMatrix();
    const Vector3 p = v.multiplyPoint3x4({0, 0, 0});
    const Vector3 n = v.multiplyVector({0, 0, 1}).normalized();
    // The last component is the negated distance of the plane along its normal, which makes the
    // sum zero on the plane and positive on the side that is kept, z > 0.
    cam->setProjectionMatrix(cam->calculateObliqueMatrix({n.x, n.y, n.z, -Vector3::dot(p, n)}));
    frame();
    save("oblique");
    EXPECT_TRUE(isBlue(pixel(80, 60)))
        << "the red box in front of the plane must be clipped; depth must still work";
    // The set projection stays in force until it is reset; afterwards the red box is in view
    // again.
    cam->resetProjectionMatrix();
    frame();
    EXPECT_TRUE(isRed(pixel(80, 60)));
}

TEST_F(SceneRender, ShadowDarkensTheGroundUnderABox) {
    // Sun pitched 60 degrees down towards +z: the shadow of a box 3 m up falls 1.7 m towards +z.
    addSun({60, 0, 0}, 1.0f, LightShadows::Hard);
    Camera* cam = addCamera({0, 20, 0}, {90, 0, 0})->getComponent<Camera>();
    SceneObject* ground = world->createObject("Ground");
    ground->addComponent<MeshRenderer>(MeshBuilder::plane(60, 60),
                                       Material::create("Lit", Color(0.8f, 0.8f, 0.8f)));
    addBox({0, 3, 0}, {2, 0.5f, 2}, Color::red());
    // The shadow runs from about z = 0.7 to 2.7 on the ground. 2.3 lies inside it and clear of the
    // box as seen from above, where the box hides the ground to about 1.2; -4 is in full sun.
    const Vector3 inShadow{0, 0, 2.3f}, inSun{0, 0, -4.0f};
    int shaded = 0, lit = 0;
    // The same scene is drawn with shadows at level 2 and without them at level 0. The second pass
    // shows that the dark spot comes from the shadow and not from the lighting of the ground.
    for (int level : {2, 0}) {
        renderer->quality().setLevel(level);
        frame();
        if (level == 2) save("shadow");
        const int a = brightness(pixelAt(*cam, inShadow)), b = brightness(pixelAt(*cam, inSun));
        if (level == 2) {
            shaded = a;
            lit = b;
        } else {
            EXPECT_NEAR(a, b, 6) << "without shadows both spots are lit alike";
        }
    }
    // The shaded spot must keep less than 70 percent of the sunlit brightness.
    EXPECT_LT(shaded, lit * 7 / 10) << "shadow " << shaded << " sun " << lit;
}

// A soft sun on Good filters the shadow's edge: along it lie pixels between shade and sun that a
// hard sun's stair steps do not have.
TEST_F(SceneRender, SoftShadowEdgesAreFilteredOnGood) {
    // More pixels give the shadow's edge enough length to count. SetUp returns the display to 160
    // by 120 for the next test.
    display->resize(640, 480);
    auto between = [&](LightShadows kind) {
        // A world of its own for each sun: the shadow map is made for the light it serves.
        world = std::make_unique<World>();
        renderer = &world->addSystem(std::make_unique<RenderSystem>(*world, display));
        renderer->settings().fog = false;
        renderer->quality().setLevel(2);
        Camera* cam = addCamera({0, 12, 0}, {90, 0, 0})->getComponent<Camera>();
        SceneObject* ground = world->createObject("Ground");
        ground->addComponent<MeshRenderer>(MeshBuilder::plane(60, 60),
                                           Material::create("Lit", Color(0.8f, 0.8f, 0.8f)));
        // Turned so that its edges cross the map's texels at a slant, where steps would show.
        addBox({0, 3, 0}, {3, 0.5f, 3}, Color::red())->transform().setRotation(Quaternion::euler(0, 20, 0));
        addSun({60, 0, 0}, 1.0f, kind);
        frame();
        // Both references come from the same frame: 2.6 lies well inside the shadow and -5 far
        // from it.
        const int shade = brightness(pixelAt(*cam, {0, 0, 2.6f})),
                  light = brightness(pixelAt(*cam, {0, 0, -5}));
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Rgba c = pixel(x, y);
                // The box is not part of the ground, and its brightness could fall between the two
                // levels.
                if (isRed(c)) continue;
                const int b = brightness(c);
                // The margin of 20 on both sides leaves out small variations in full shade or full
                // sun.
                if (b > shade + 20 && b < light - 20) ++n;
            }
        std::printf("[ shadow ] %s: shade %d, sun %d, %d pixels between\n",
                    kind == LightShadows::Soft ? "soft" : "hard", shade, light, n);
        return n;
    };
    // The hard sun comes first, so the picture saved below is that of the soft one.
    const int hard = between(LightShadows::Hard);
    const int soft = between(LightShadows::Soft);
    save("soft-shadow");
    EXPECT_GT(soft, 40) << "hard " << hard;
    // Compared with the hard edge as well as a fixed number: if the hard sun gives 20 such pixels,
    // the soft one must give more than 50.
    EXPECT_GT(soft, 2 * hard + 10) << "hard " << hard;
}

TEST_F(SceneRender, MissingOrBrokenTextureGivesThePlaceholderAndALogLine) {
    // Capturing starts before the loads, so both of their warnings are counted.
    log::Capture capture;
    TexturePtr missing = Texture::load("/nonexistent/bus-livery.png");
    EXPECT_TRUE(missing->isPlaceholder());
    EXPECT_TRUE(capture.contains("bus-livery.png"));
    const std::vector<uint8_t> junk(300, 0x5A);
    TexturePtr broken = Texture::decode(junk.data(), junk.size(), "junk.png");
    EXPECT_TRUE(broken->isPlaceholder());
    EXPECT_EQ(capture.count(log::Level::Warning), 2);

    addCamera({0, 0, -2}, {0, 0, 0});
    auto m = Material::create("Unlit");
    m->mainTexture = missing;
    addQuad({0, 0, 0}, 2, m);
    frame();
    save("placeholder");
    // Magenta and black squares across the quad.
    int magenta = 0, black = 0;
    // The square is about 104 pixels wide, from column 28 to 132, so these 40 columns stay inside
    // it and see no sky.
    for (int x = 60; x < 100; ++x) {
        const Rgba p = pixel(x, 60);
        if (p.r > 200 && p.b > 200 && p.g < 40) ++magenta;
        if (p.r < 30 && p.g < 30 && p.b < 30) ++black;
    }
    EXPECT_GT(magenta, 8);
    EXPECT_GT(black, 8);
}

TEST_F(SceneRender, CamerasDrawInDepthOrderIntoTheirViewports) {
    struct Case {
        // The camera with the higher depth draws later. If that is the full-screen one, its clear
        // paints over the right half that was drawn before.
        float fullDepth, halfDepth;
        bool rightHalfBlue;
    } cases[] = {{0, 1, true}, {1, 0, false}};
    for (const Case& c : cases) {
        world = std::make_unique<World>();
        renderer = &world->addSystem(std::make_unique<RenderSystem>(*world, display));
        Camera* full = addCamera({0, 0, 0}, {0, 0, 0})->getComponent<Camera>();
        full->clearFlags = CameraClearFlags::SolidColor;
        full->backgroundColor = Color::red();
        full->depth = c.fullDepth;
        Camera* half = addCamera({0, 0, 0}, {0, 0, 0})->getComponent<Camera>();
        half->clearFlags = CameraClearFlags::SolidColor;
        half->backgroundColor = Color::blue();
        half->rect = {0.5f, 0, 0.5f, 1};
        half->depth = c.halfDepth;
        frame();
        EXPECT_TRUE(isRed(pixel(20, 60)));
        EXPECT_EQ(isBlue(pixel(140, 60)), c.rightHalfBlue);
        // Half of 160 pixels, starting in the middle: x 80, width 80, full height. The aspect
        // follows this viewport, 80 / 120, and not the screen.
        EXPECT_EQ(half->pixelRect(), (Rect{80, 0, 80, 120}));
        EXPECT_FLOAT_EQ(half->aspect(), 80.0f / 120.0f);
    }
}

TEST_F(SceneRender, MaterialWritesGoToTheRenderersOwnCopy) {
    Camera* cam = addCamera({0, 0, -6}, {0, 0, 0})->getComponent<Camera>();
    auto shared = Material::create("Unlit", Color::red());
    SceneObject* a = addQuad({-1.5f, 0, 0}, 1.5f, shared);
    SceneObject* b = addQuad({1.5f, 0, 0}, 1.5f, shared);
    auto* ra = a->getComponent<MeshRenderer>();
    // The first call to material() makes this renderer's own copy and later calls return it.
    // Writes to it leave the shared material, and so the other square, red.
    MaterialPtr own = ra->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(ra->material(), own) << "the copy is made once";
    own->color = Color::blue();
    frame();
    EXPECT_TRUE(isBlue(pixelAt(*cam, {-1.5f, 0, 0})));
    EXPECT_TRUE(isRed(pixelAt(*cam, {1.5f, 0, 0})));
    EXPECT_EQ(b->getComponent<MeshRenderer>()->sharedMaterial(), shared);
    EXPECT_EQ(shared->color, Color::red());
}

TEST_F(SceneRender, PointLightsCountAgainstThePixelBudget) {
    addCamera({0, 10, 0}, {90, 0, 0});
    SceneObject* ground = world->createObject("Ground");
    ground->addComponent<MeshRenderer>(MeshBuilder::plane(30, 30), Material::create("Lit", Color::white()));
    SceneObject* lamp = world->createObject("Lamp");
    lamp->transform().setPosition({0, 1, 0});
    Light* l = lamp->addComponent<Light>();
    l->type = LightType::Point;
    // Seen from 10 m up, the corner pixel shows ground about 9 m from the middle, well outside
    // this range, so it serves as the unlit reference.
    l->range = 4;
    l->intensity = 2;
    l->color = Color(1, 0.8f, 0.3f);
    renderer->settings().ambientMode = AmbientMode::Flat;
    // The same dim grey from above and below, and no sun, so a bright spot can come from the lamp
    // alone.
    renderer->settings().ambientSky = renderer->settings().ambientGround = Color(0.1f, 0.1f, 0.1f);
    struct Case {
        // The two light budgets, per pixel and per vertex; lit tells whether the ground under the
        // lamp should stand out.
        int pixel, vertex;
        bool lit;
    } cases[] = {{1, 0, true}, {0, 4, false}, {0, 0, false}};
    // The ground is one big quad: a light added per vertex lands on its far corners and
    // brightens nothing under the lamp, which is why the budget matters.
    for (const Case& c : cases) {
        renderer->quality().pixelLightCount = c.pixel;
        renderer->quality().vertexLightCount = c.vertex;
        frame();
        const Rgba under = pixel(80, 60), far = pixel(5, 5);
        // Brightness is the sum of three channels, up to 765, so 150 is a clear difference and not
        // rounding.
        EXPECT_EQ(brightness(under) > brightness(far) + 150, c.lit)
            << c.pixel << " pixel, " << c.vertex << " vertex";
    }
}

TEST_F(SceneRender, AtNightHeadLampsLightTheRoadAndLampsGlow) {
    addSun({-40, 0, 0});  // below the horizon
    Camera* cam = addCamera({0, 4, -6}, {30, 0, 0})->getComponent<Camera>();
    SceneObject* road = world->createObject("Road");
    road->addComponent<MeshRenderer>(MeshBuilder::plane(20, 40, 20, 40),
                                     Material::create("Lit", Color(0.5f, 0.5f, 0.5f)));
    SceneObject* lamp = world->createObject("HeadLamp");
    lamp->transform().setPosition({0, 1, -2});
    // Pitched 20 degrees down from a height of 1 m, the beam's middle meets the road about 2.7 m
    // ahead, near z = 0.7.
    lamp->transform().setRotation(Quaternion::euler(20, 0, 0));
    Light* l = lamp->addComponent<Light>();
    l->type = LightType::Spot;
    l->range = 15;
    // The full angle, 20 degrees to each side. The point at z = 3 is about 9 degrees off the
    // beam's middle, while the one at x = -6 lies far outside.
    l->spotAngle = 40;
    l->intensity = 2;
    auto glow = Material::create("Lamp", Color(0.2f, 0.2f, 0.2f));
    // Emission is the lamp material's own light: the bulb is bright though the spot light does not
    // point at it.
    glow->emissionColor = Color(1.0f, 0.9f, 0.6f);
    SceneObject* bulb = world->createObject("Bulb");
    bulb->transform().setPosition({3, 1, 1});
    bulb->addComponent<MeshRenderer>(MeshBuilder::sphere(0.3f), glow);
    frame();
    save("night");
    const int inBeam = brightness(pixelAt(*cam, {0, 0, 3})), aside = brightness(pixelAt(*cam, {-6, 0, 3}));
    EXPECT_GT(inBeam, aside + 120) << "beam " << inBeam << " aside " << aside;
    EXPECT_LT(aside, 60) << "night";
    const Rgba bulbPx = pixelAt(*cam, {3, 1, 1});
    EXPECT_GT(bulbPx.r, 230);
    EXPECT_GT(bulbPx.g, 200);
    // Past its range the lamp lights nothing.
    EXPECT_LT(brightness(pixelAt(*cam, {0, 0, 16})), 60);
}

TEST_F(SceneRender, TextureOffsetAndScaleMoveThePicture) {
    Camera* cam = addCamera({0, 0, -2}, {0, 0, 0})->getComponent<Camera>();
    auto halves = Texture::generate(2, 1, [](int x, int) { return x == 0 ? Color::red() : Color::blue(); });
    // Without blending, the border between red and blue stays sharp.
    halves->filterMode = FilterMode::Point;
    auto m = Material::create("Unlit");
    m->mainTexture = halves;
    addQuad({0, 0, 0}, 2, m);
    struct Case {
        Vector2 offset, scale;
        bool leftRed;
    } cases[] = {{{0, 0}, {1, 1}, true}, {{0.5f, 0}, {1, 1}, false}, {{0, 0}, {-1, 1}, false}};
    for (const Case& c : cases) {
        // The material was given to the square before the loop, so the changes must show in the
        // next frame without adding it again.
        m->setTextureOffset("_MainTex", c.offset);
        m->setTextureScale("_MainTex", c.scale);
        frame();
        EXPECT_EQ(isRed(pixelAt(*cam, {-0.5f, 0, 0})), c.leftRed) << c.offset.x << " " << c.scale.x;
        EXPECT_EQ(isBlue(pixelAt(*cam, {0.5f, 0, 0})), c.leftRed) << c.offset.x << " " << c.scale.x;
    }
}

TEST_F(SceneRender, SkyFollowsTheSunFromDayToNight) {
    // Looks 60 degrees up, so the centre pixel is sky in all three frames and only the sun's angle
    // changes.
    addCamera({0, 1, 0}, {-60, 0, 0});
    SceneObject* sun = addSun({50, 0, 0});
    frame();
    const Rgba day = pixel(80, 60);
    // Turning the light is enough: the sky takes the sun's direction anew for each frame.
    sun->transform().setRotation(Quaternion::euler(-2, 0, 0));  // just below the horizon
    frame();
    const Rgba dusk = pixel(80, 60);
    sun->transform().setRotation(Quaternion::euler(-60, 0, 0));
    frame();
    const Rgba night = pixel(80, 60);
    EXPECT_GT(day.b, 180);
    EXPECT_LT(brightness(night), 60);
    EXPECT_LT(brightness(dusk), brightness(day));
    EXPECT_GT(brightness(dusk), brightness(night));
}

TEST_F(SceneRender, TheSunShinesWhereItIsAndNowhereElse) {
    // The sun shines along its forward: pitched 30 degrees down, heading +z. Facing back up its
    // rays, the camera looks straight at it.
    addSun({30, 0, 0});
    Camera* cam = addCamera({0, 1, 0}, {-30, 180, 0})->getComponent<Camera>();
    frame();
    save("sun");
    // Almost white, since the highest possible sum is 765.
    EXPECT_GT(brightness(pixel(80, 60)), 700);
    EXPECT_LT(brightness(pixel(5, 5)), 600) << "the glow fades well inside the view";
    // Turned 60 degrees aside at the same pitch, the view has open sky at its centre.
    cam->transform().setRotation(Quaternion::euler(-30, 120, 0));
    frame();
    EXPECT_LT(brightness(pixel(80, 60)), 600);
}

TEST_F(SceneRender, FogTurnsFarThingsToTheFogColour) {
    Camera* cam = addCamera({0, 1, 0}, {0, 0, 0})->getComponent<Camera>();
    // Keeps the box at 300 m in front of the far plane.
    cam->farClipPlane = 2000;
    renderer->settings().fog = true;
    // The fixed colour below is used in place of one taken from the sky, so the expected value is
    // known.
    renderer->settings().fogFromSky = false;
    renderer->settings().fogColor = Color(0.5f, 0.5f, 0.5f);
    // The near box at 5 m lies before the start and keeps its red. The far one at 300 m is past
    // the end and turns fully to the fog colour, 0.5 * 255 or about 128.
    renderer->settings().fogStart = 10;
    renderer->settings().fogEnd = 100;
    addBox({-2, 1, 5}, {1, 1, 1}, Color::red(), "Unlit");
    addBox({60, 1, 300}, {40, 40, 1}, Color::red(), "Unlit");
    frame();
    EXPECT_TRUE(isRed(pixelAt(*cam, {-2, 1, 5})));
    const Rgba far = pixelAt(*cam, {60, 1, 300});
    EXPECT_NEAR(far.r, 128, 4);
    EXPECT_NEAR(far.g, 128, 4);
}

TEST_F(SceneRender, ALostContextIsMadeAgainAndEverythingComesBack) {
    log::Capture capture;
    Camera* cam = addCamera({0, 0, -3}, {0, 0, 0})->getComponent<Camera>();
    auto tex = Texture::create(4, 4, Color::green());
    auto m = Material::create("Unlit");
    m->mainTexture = tex;
    addQuad({-1, 0, 0}, 1, m);
    addBox({1, 0, 0}, {1, 1, 1}, Color::red(), "Unlit");
    // The first frame puts the mesh and the texture on the GPU, so there is something to lose.
    frame();
    ASSERT_TRUE(isGreen(pixelAt(*cam, {-1, 0, 0})));
    // The GPU copies go with the old context. The next frame has to upload them again from the
    // data kept in the meshes and textures, with no help from the test.
    ASSERT_TRUE(display->recreateContext());
    frame();
    EXPECT_TRUE(isGreen(pixelAt(*cam, {-1, 0, 0})));
    // Aims at the middle of the box's front face, half a metre nearer than its centre.
    EXPECT_TRUE(isRed(pixelAt(*cam, {1, 0, -0.5f})));
    EXPECT_TRUE(capture.contains("uploading meshes and textures again"));
}

TEST_F(SceneRender, AShaderThatFailsToBuildDrawsMagentaWithALogLine) {
    log::Capture capture;
    // The override is global, not part of a world, so it would reach later tests too if it stayed
    // in place.
    glsl::overrideFragmentSource(glsl::Program::Unlit, "this is not GLSL");
    // SetUp made its renderer before the override; this one starts with the broken source in
    // place.
    world = std::make_unique<World>();
    renderer = &world->addSystem(std::make_unique<RenderSystem>(*world, display));
    addCamera({0, 0, -3}, {0, 0, 0});
    addBox({0, 0, 0}, {1, 1, 1}, Color::green(), "Unlit");
    frame();
    glsl::overrideFragmentSource(glsl::Program::Unlit, "");
    const Rgba c = pixel(80, 60);
    // The box is green, so strong red and blue with hardly any green can only be the error colour.
    EXPECT_GT(c.r, 200);
    EXPECT_GT(c.b, 200);
    EXPECT_LT(c.g, 40);
    EXPECT_TRUE(capture.contains("Shader Unlit failed to build"));
}

TEST_F(SceneRender, InstancedTreesTakeOneDrawCall) {
    addCamera({0, 5, -30}, {10, 0, 0});
    addSun({50, 30, 0});
    // Eight sides and eight base triangles make 16 per tree. All trees share this mesh and the
    // material below, which is what lets them be drawn together.
    MeshPtr tree = MeshBuilder::cone(1, 3, 8);
    auto leaves = Material::create("Lit", Color(0.2f, 0.5f, 0.2f));
    for (int i = 0; i < 100; ++i) {
        SceneObject* o = world->createObject("Tree");
        // Ten trees to a row, 3 m apart: number 37 has column 7 and row 3, so it stands at x = 6
        // and z = 9. Half the height of 3 puts its base on the ground.
        o->transform().setPosition(
            {static_cast<float>(i % 10) * 3 - 15, 1.5f, static_cast<float>(i / 10) * 3});
        o->addComponent<MeshRenderer>(tree, leaves);
    }
    frame();
    // One draw for the trees plus the sky; and each tree's triangles counted.
    EXPECT_LE(renderer->stats().drawCalls, 3);
    EXPECT_EQ(renderer->stats().visibleRenderers, 100);
    // Triangles drawn for shadows are part of the total, so they are taken off to leave 16 for
    // each of the 100 trees.
    EXPECT_EQ(renderer->stats().triangles - renderer->stats().shadowTriangles, 100 * 16);
}

}  // namespace ak::test
