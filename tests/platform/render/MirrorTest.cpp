// A planar mirror built the way the game's mirror component builds one, only from the engine's
// operations: a hidden camera drawn on demand with a reflected view, an oblique near plane and
// inverted culling, into a render texture that the mirror's material shows.
#include <gtest/gtest.h>

#include <map>

#include "RenderFixture.h"

namespace ak::test {

namespace {

// Draws the scene a second time from behind a plane and checks the result on screen. When a camera
// is about to draw the mirror's object, onWillRenderObject copies that camera's lens to a hidden
// one, reflects its view, clips at the plane, renders into the texture and hands the texture to
// the materials. The hidden cameras are kept per viewer, while the texture is shared. Settings
// changed on the render system for the inner pass are put back before the viewer's own drawing
// goes on.
class PlanarMirror : public Component {
public:
    RenderTexturePtr texture;
    std::map<Camera*, Camera*> cameras;
    uint32_t reflectLayers = ~0u;
    float clipOffset = 0.02f;
    int renders = 0;
    // Static, so one flag covers every mirror: the inner render can reach this callback again, for
    // this mirror or another, and must not start a further reflection.
    static inline bool insideRendering = false;

    void onWillRenderObject() override {
        MeshRenderer* r = getComponent<MeshRenderer>();
        Camera* current = Camera::current();
        if (!enabled() || !r || !r->enabled() || !r->sharedMaterial() || !current || insideRendering) return;
        insideRendering = true;
        if (!texture) texture = RenderTexture::create(256, 256, 16, "__MirrorReflection");
        // A reference into the map: a new viewer gets a null entry, and the assignment to rc below
        // stores its camera there.
        Camera*& rc = cameras[current];
        if (!rc) {
            SceneObject* o = world().createObject("Mirror Refl Camera");
            rc = o->addComponent<Camera>();
            // Disabled, so the frame loop passes it by; it draws when render() is called here.
            rc->setEnabled(false);
        }
        RenderSystem* rs = world().system<RenderSystem>();
        const int oldLights = rs->quality().pixelLightCount;
        rs->quality().pixelLightCount = 0;
        rc->clearFlags = current->clearFlags;
        rc->backgroundColor = current->backgroundColor;
        rc->farClipPlane = current->farClipPlane;
        rc->nearClipPlane = current->nearClipPlane;
        rc->fieldOfView = current->fieldOfView;
        // The target is square, but the picture must line up with the viewer's screen, so the
        // viewer's aspect is set explicitly.
        rc->setAspect(current->aspect());

        const Vector3 pos = transform().position(), normal = transform().up();
        // The plane is normal . x + d = 0, raised by clipOffset. For a floor at y = 0, d is -0.02
        // and the reflection maps y to 0.04 - y, so a point at 1 goes to -0.96.
        const float d = -Vector3::dot(normal, pos) - clipOffset;
        const Matrix4x4 reflection = reflectionMatrix({normal.x, normal.y, normal.z, d});
        rc->setWorldToCameraMatrix(current->worldToCameraMatrix() * reflection);
        // The plane is taken into the hidden camera's space, so its reflected view must be set
        // first. Making it the near plane cuts away what lies below the mirror.
        rc->setProjectionMatrix(current->calculateObliqueMatrix(cameraSpacePlane(*rc, pos, normal)));
        // Clears bit 4, so objects on layer 4 are left out whatever reflectLayers says.
        rc->cullingMask = reflectLayers & ~0x10u;
        rc->targetTexture = texture;
        // A reflection reverses the winding of triangles, so front faces would be culled without
        // this. It is undone right after the inner render because the viewer's pass needs normal
        // culling.
        rs->setInvertCulling(true);
        rc->render();
        rs->setInvertCulling(false);
        ++renders;
        for (const MaterialPtr& m : r->sharedMaterials)
            if (m->hasProperty("_ReflectionTex")) m->setTexture("_ReflectionTex", texture);
        rs->quality().pixelLightCount = oldLights;
        insideRendering = false;
    }

    // Builds the reflection from the plane's normal and distance; p.x, p.y and p.z must form a
    // unit vector, or the result also scales.
    static Matrix4x4 reflectionMatrix(const Vector4& p) {
        Matrix4x4 m = Matrix4x4::zero();
        m.setRow(0, {1 - 2 * p.x * p.x, -2 * p.x * p.y, -2 * p.x * p.z, -2 * p.w * p.x});
        m.setRow(1, {-2 * p.y * p.x, 1 - 2 * p.y * p.y, -2 * p.y * p.z, -2 * p.w * p.y});
        m.setRow(2, {-2 * p.z * p.x, -2 * p.z * p.y, 1 - 2 * p.z * p.z, -2 * p.w * p.z});
        m.setRow(3, {0, 0, 0, 1});
        return m;
    }

    // Returns the plane as a camera-space normal and the negated distance along it. The point is
    // transformed with translation, the normal without.
    Vector4 cameraSpacePlane(const Camera& cam, const Vector3& pos, const Vector3& normal) const {
        const Matrix4x4 m = cam.worldToCameraMatrix();
        const Vector3 cpos = m.multiplyPoint3x4(pos + normal * clipOffset);
        const Vector3 cn = m.multiplyVector(normal).normalized();
        return {cn.x, cn.y, cn.z, -Vector3::dot(cpos, cn)};
    }
};

}  // namespace

using Mirror = RenderScene;

TEST_F(Mirror, AFloorMirrorShowsTheBoxAboveItUpsideDownButNotLayerFour) {
    Camera* cam = addCamera({0, 2.5f, -6}, {25, 0, 0})->getComponent<Camera>();
    addSun({50, 30, 0});
    SceneObject* floor = world->createObject("Mirror");
    floor->transform().setPosition({0, 0, 2});
    floor->addComponent<MeshRenderer>(MeshBuilder::plane(8, 8), Material::create("Mirror", Color::white()));
    auto* mirror = floor->addComponent<PlanarMirror>();
    addBox({-0.8f, 1.0f, 3}, {1, 1, 1}, Color::red(), "Unlit");
    SceneObject* water = addBox({0.8f, 1.0f, 3}, {1, 1, 1}, Color::blue(), "Unlit");
    water->setLayer(4);
    frame();
    save("mirror");
    EXPECT_EQ(mirror->renders, 1);
    EXPECT_EQ(mirror->texture->renderCount(), 1u);
    // The boxes themselves, and the red one's image below the floor.
    EXPECT_TRUE(isRed(pixelAt(*cam, {-0.8f, 1.0f, 2.5f})));
    EXPECT_TRUE(isBlue(pixelAt(*cam, {0.8f, 1.0f, 2.5f})));
    // The sight line to (-0.8, -1, 3) crosses the floor near z = 0.4, inside the mirror, so this
    // pixel shows the image of the box at y = 1.
    EXPECT_TRUE(isRed(pixelAt(*cam, {-0.8f, -1.0f, 3.0f})));
    // Layer 4 is never reflected: under the blue box the mirror shows the sky.
    const Rgba underBlue = pixelAt(*cam, {0.8f, -1.0f, 3.0f});
    EXPECT_FALSE(isBlue(underBlue));
    EXPECT_GT(underBlue.g, 100);
    // Nothing below the mirror plane leaks into the reflection.
    addBox({-0.8f, -1.0f, 3}, {0.8f, 0.8f, 0.8f}, Color::green(), "Unlit");
    frame();
    // The hidden viewpoint lies below the floor, with the green box between it and the red one;
    // without the clipping plane this pixel would be green.
    EXPECT_TRUE(isRed(pixelAt(*cam, {-0.8f, -1.0f, 3.0f})));
}

TEST_F(Mirror, TwoViewersGetACameraEachAndTheSameTexture) {
    Camera* a = addCamera({0, 2.5f, -6}, {25, 0, 0})->getComponent<Camera>();
    Camera* b = addCamera({2, 2.5f, -6}, {25, 0, 0})->getComponent<Camera>();
    // addCamera tags each camera as the main one; this leaves the tag to the first.
    b->object().setTag("Untagged");
    b->depth = 1;
    b->rect = {0.5f, 0, 0.5f, 1};
    SceneObject* floor = world->createObject("Mirror");
    floor->addComponent<MeshRenderer>(MeshBuilder::plane(8, 8), Material::create("Mirror", Color::white()));
    auto* mirror = floor->addComponent<PlanarMirror>();
    frame();
    EXPECT_EQ(mirror->cameras.size(), 2u);
    // Both viewers fill the same texture within one frame, one render for each.
    EXPECT_EQ(mirror->texture->renderCount(), 2u);
    EXPECT_NE(mirror->cameras[a], mirror->cameras[b]);
}

}  // namespace ak::test
