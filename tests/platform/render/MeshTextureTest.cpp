// Mesh builders (closed shapes wind outwards, bounds fit), merging, and texture creation and
// loading (rows bottom first, bad input gives the placeholder).
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/TypeRegistry.h"

namespace ak::test {

namespace {
// Checks geometry, textures, quality levels and component field readers on values built in memory,
// without drawing a frame. The closed shapes go through expectOutwards, which works out a face
// normal from the winding of each triangle; the plane and merge tests repeat that sum with a
// reference direction of their own. The texture tests feed in files or byte buffers and read
// pixels back. Assets serves the registry test alone: it knows a single material, so that test can
// reach both a found and an unfound asset.
struct Assets : FieldContext {
    MaterialPtr paint = Material::create("Lamp", Color::yellow(), "LampuKuning");
    SceneObject* resolveObject(const nlohmann::json&) override { return nullptr; }
    Component* resolveComponent(const nlohmann::json&) override { return nullptr; }
    std::shared_ptr<void> resolveAsset(std::string_view kind, const nlohmann::json& v) override {
        // The is_string check comes before get, which throws on a JSON value of another type. The
        // result loses its type in shared_ptr<void>, so the caller must cast it back according to
        // kind.
        if (kind == "material" && v.is_string() && v.get<std::string>() == "LampuKuning") return paint;
        return nullptr;
    }
    void fault(std::string_view) override {}
};

// Every triangle of a convex shape around the origin faces away from the origin, with a
// stored normal that agrees.
void expectOutwards(const Mesh& m, const char* name) {
    SCOPED_TRACE(name);
    // A failed ASSERT leaves this helper, not the calling test. Validity comes first because the
    // loop below uses the indices unchecked.
    ASSERT_TRUE(m.isValid());
    // Without triangles both counts would stay zero and the shape would pass.
    ASSERT_FALSE(m.triangles.empty());
    int wrong = 0, badNormals = 0;
    for (size_t i = 0; i < m.triangles.size(); i += 3) {
        const Vector3 a = m.vertices[m.triangles[i]], b = m.vertices[m.triangles[i + 1]],
                      c = m.vertices[m.triangles[i + 2]];
        // The order of the corners decides the direction: a (0,0,0), b (0,0,1), c (1,0,0) gives
        // the edges z and x, whose cross product is +y.
        const Vector3 face = Vector3::cross(b - a, c - a);
        const Vector3 centroid = (a + b + c) / 3.0f;
        // Zero counts as wrong too, so a triangle collapsed to a line is caught as well as one
        // that faces inwards.
        if (Vector3::dot(face, centroid) <= 0) ++wrong;
        if (Vector3::dot(m.normals[m.triangles[i]], centroid) < 0) ++badNormals;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(badNormals, 0);
}
}  // namespace

TEST(MeshBuilders, ClosedShapesWindOutwardsAndFitTheirBounds) {
    struct Case {
        const char* name;
        MeshPtr mesh;
        // Full extent along x, y and z, so a radius of 0.5 appears as 1. The ring counts are
        // multiples of four: a ring with a corner on one axis then reaches the other axis too,
        // where ten segments would reach 0.951 of the radius.
        Vector3 size;
    } cases[] = {
        {"box", MeshBuilder::box({2, 3, 4}), {2, 3, 4}},
        {"cylinder", MeshBuilder::cylinder(0.5f, 2, 12), {1, 2, 1}},
        {"cone", MeshBuilder::cone(1, 2, 12), {2, 2, 2}},
        {"sphere", MeshBuilder::sphere(1, 16, 12), {2, 2, 2}},
        {"capsule", MeshBuilder::capsule(0.5f, 3, 12), {1, 3, 1}},
        {"wheel", MeshBuilder::wheel(0.5f, 0.3f, 16), {0.3f * 1.04f, 1, 1}},
    };
    for (const Case& c : cases) {
        expectOutwards(*c.mesh, c.name);
        const Vector3 s = c.mesh->bounds().size();
        EXPECT_NEAR(s.x, c.size.x, 0.03f) << c.name;
        EXPECT_NEAR(s.y, c.size.y, 0.03f) << c.name;
        EXPECT_NEAR(s.z, c.size.z, 0.03f) << c.name;
    }
}

TEST(MeshBuilders, PlaneFacesUpWithItsSubdivisions) {
    MeshPtr p = MeshBuilder::plane(10, 4, 5, 2);
    // Neighbouring cells share vertices: 5 by 2 cells need 6 by 3 grid points, 18 in all, and two
    // triangles per cell make 20.
    EXPECT_EQ(p->vertices.size(), 6u * 3u);
    EXPECT_EQ(p->triangleCount(), 5u * 2u * 2u);
    for (size_t i = 0; i < p->triangles.size(); i += 3) {
        const Vector3 a = p->vertices[p->triangles[i]], b = p->vertices[p->triangles[i + 1]],
                      c = p->vertices[p->triangles[i + 2]];
        EXPECT_GT(Vector3::cross(b - a, c - a).y, 0);
    }
    EXPECT_EQ(p->bounds().size(), Vector3(10, 0, 4));
}

TEST(MeshBuilders, MergeMovesPartsKeepsFacesOutAndCanKeepSubMeshes) {
    MeshPtr box = MeshBuilder::box();
    // Doubling y takes the box's top from 0.5 to 1, and moving it by -3 puts its left side at
    // -3.5, the two bounds checked below.
    const Matrix4x4 left = Matrix4x4::trs({-3, 0, 0}, Quaternion::identity(), {1, 2, 1});
    // A mirrored part: its triangles would face inwards unless merge turns them round.
    const Matrix4x4 mirrored = Matrix4x4::trs({3, 0, 0}, Quaternion::identity(), {-1, 1, 1});
    MeshPtr m = MeshBuilder::merge({{box, left, Color::red()}, {box, mirrored, Color::blue()}}, true);
    EXPECT_EQ(m->vertices.size(), 2 * box->vertices.size());
    ASSERT_EQ(m->subMeshCount(), 2);
    // Parts are appended in order, so the second range starts where the first box's indices end,
    // and the first and last colours belong to different parts.
    EXPECT_EQ(m->subMesh(1).firstIndex, box->triangles.size());
    EXPECT_EQ(m->colors.front(), Color::red());
    EXPECT_EQ(m->colors.back(), Color::blue());
    EXPECT_NEAR(m->bounds().min().x, -3.5f, 1e-5f);
    EXPECT_NEAR(m->bounds().max().y, 1.0f, 1e-5f);
    for (int part = 0; part < 2; ++part) {
        // The parts do not surround the origin, so outwards is measured from the part's own
        // centre.
        const Vector3 centre{part == 0 ? -3.0f : 3.0f, 0, 0};
        const Mesh::SubMesh sm = m->subMesh(part);
        for (uint32_t i = sm.firstIndex; i < sm.firstIndex + sm.indexCount; i += 3) {
            const Vector3 a = m->vertices[m->triangles[i]], b = m->vertices[m->triangles[i + 1]],
                          c = m->vertices[m->triangles[i + 2]];
            EXPECT_GT(Vector3::dot(Vector3::cross(b - a, c - a), (a + b + c) / 3.0f - centre), 0)
                << "part " << part;
            EXPECT_GT(Vector3::dot(m->normals[m->triangles[i]], (a + b + c) / 3.0f - centre), 0)
                << "part " << part;
        }
    }
    MeshPtr one = MeshBuilder::merge({{box, left}, {box, mirrored}});
    EXPECT_EQ(one->subMeshCount(), 1);
}

TEST(MeshBuilders, BrokenMeshesAreCaughtBeforeTheyAreDrawn) {
    MeshPtr m = MeshBuilder::box();
    EXPECT_TRUE(m->isValid());
    // Three indices keep the count a multiple of three, so the out-of-range 999 is what makes the
    // mesh invalid.
    m->triangles.push_back(999);
    m->triangles.push_back(0);
    m->triangles.push_back(1);
    EXPECT_FALSE(m->isValid());
    MeshPtr n = MeshBuilder::box();
    n->uv.pop_back();
    EXPECT_FALSE(n->isValid());
    MeshPtr s = MeshBuilder::box();
    // The range starts at 30 and runs for 30 indices, so it ends at 60, beyond the 36 indices of a
    // box's twelve triangles.
    s->subMeshes = {{30, 30}};
    EXPECT_FALSE(s->isValid());
}

TEST(Textures, PngFilesLoadWithTheBottomRowFirst) {
    // A 2 x 2 file: top row red, green; bottom row blue, white.
    const unsigned char px[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const std::string path = std::string(AK_BINARY_DIR) + "/render-2x2.png";
    ASSERT_TRUE(stbi_write_png(path.c_str(), 2, 2, 4, px, 8));
    TexturePtr t = Texture::load(path);
    ASSERT_FALSE(t->isPlaceholder());
    EXPECT_EQ(t->width(), 2);
    // Row 0 is the last row of the file, so (0, 0) is its bottom-left pixel, blue.
    EXPECT_EQ(t->getPixel(0, 0), Color::blue());
    EXPECT_EQ(t->getPixel(1, 0), Color::white());
    EXPECT_EQ(t->getPixel(0, 1), Color::red());
    EXPECT_EQ(t->getPixel(1, 1), Color::green());
    std::remove(path.c_str());
}

TEST(Textures, BadInputGivesThePlaceholderWithALogLine) {
    log::Capture capture;
    struct Case {
        const char* what;
        // Kept as a callable so that the load runs inside the loop, after the log capture is
        // cleared; the count of one warning then belongs to this case alone.
        std::function<TexturePtr()> make;
    } cases[] = {
        {"missing file", [] { return Texture::load("/no/such/picture.jpg"); }},
        {"not a picture",
         [] {
             const std::string s = "definitely not a png";
             return Texture::decode(reinterpret_cast<const uint8_t*>(s.data()), s.size(), "text.png");
         }},
        {"a truncated PNG",
         [] {
             const unsigned char px[64] = {};
             std::vector<uint8_t> png;
             stbi_write_png_to_func(
                 [](void* ctx, void* data, int size) {
                     auto* out = static_cast<std::vector<uint8_t>*>(ctx);
                     out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
                 },
                 &png, 4, 4, 4, px, 16);
             return Texture::decode(png.data(), png.size() / 2, "half.png");
         }},
        {"no bytes", [] { return Texture::decode(nullptr, 0, "empty.png"); }},
        {"wrong pixel count", [] { return Texture::fromPixels(4, 4, std::vector<uint8_t>(10), "short"); }},
    };
    for (const Case& c : cases) {
        capture.clear();
        TexturePtr t = c.make();
        EXPECT_TRUE(t->isPlaceholder()) << c.what;
        // The placeholder has its own size of 64, even where the case asked for 4 by 4.
        EXPECT_EQ(t->width(), 64) << c.what;
        EXPECT_EQ(capture.count(log::Level::Warning), 1) << c.what;
        EXPECT_EQ(t->getPixel(0, 0), Color(1, 0, 1, 1)) << c.what;
    }
}

TEST(Textures, PixelsWrittenOnTheCpuSideAskForANewUpload) {
    TexturePtr t = Texture::create(4, 4, Color::black());
    const uint64_t v = t->version();
    t->setPixel(1, 2, Color::red());
    EXPECT_EQ(t->getPixel(1, 2), Color::red());
    t->setPixel(-1, 9, Color::red());  // outside: ignored
    t->apply();
    // The version is how a change is noticed; the test asks that it grows, not by how much.
    EXPECT_GT(t->version(), v);
    auto rt = RenderTexture::create(256, 256, 16);
    EXPECT_TRUE(rt->isRenderTexture());
    const uint64_t rv = rt->version();
    rt->resize(512, 512);
    EXPECT_EQ(rt->width(), 512);
    EXPECT_GT(rt->version(), rv);
    EXPECT_EQ(RenderTexture::create(8, 8, 20)->depthBits(), 24);
}

TEST(Quality, LevelsSetTheLightBudgetAndShadows) {
    QualitySettings q;
    EXPECT_EQ(q.level(), 2);
    q.setLevel(0);
    EXPECT_EQ(q.pixelLightCount, 0);
    EXPECT_EQ(q.shadowResolution, 0);
    // Levels are clamped to the range 0 to 3: 9 becomes 3 and, below, -4 becomes 0, which is named
    // Low.
    q.setLevel(9);
    EXPECT_EQ(q.level(), 3);
    EXPECT_GT(q.shadowResolution, QualitySettings::levels()[2].shadowResolution);
    q.setLevel(-4);
    EXPECT_EQ(q.levelName(), "Low");
}

TEST(RenderTypes, ComponentsAreKnownByNameWithTheirFields) {
    registerRenderTypes();
    for (const char* name : {"Camera", "MeshRenderer", "Light", "ParticleSystem", "Skybox"})
        EXPECT_NE(TypeRegistry::global().find(name), nullptr) << name;
    const TypeInfo* cam = TypeRegistry::global().find("Camera");
    ASSERT_NE(cam, nullptr);
    auto c = cam->create();
    Assets ctx;
    ASSERT_NE(cam->field("clearFlags"), nullptr);
    EXPECT_TRUE(cam->field("clearFlags")->read(*c, nlohmann::json("SolidColor"), ctx));
    EXPECT_TRUE(cam->field("rect")->read(*c, nlohmann::json::array({0.5, 0, 0.5, 1}), ctx));
    // A rectangle needs four numbers. The refused read leaves the earlier value in place, as the
    // comparison of rect below shows.
    EXPECT_FALSE(cam->field("rect")->read(*c, nlohmann::json::array({0.5, 0}), ctx));
    const auto& cc = static_cast<const Camera&>(*c);
    EXPECT_EQ(cc.clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(cc.rect, (Rect{0.5f, 0, 0.5f, 1}));
    // Materials come by name from the scene's assets.
    const TypeInfo* mr = TypeRegistry::global().find("MeshRenderer");
    auto r = mr->create();
    EXPECT_TRUE(mr->field("sharedMaterials")->read(*r, nlohmann::json::array({"LampuKuning"}), ctx));
    // Compares pointers: the renderer must hold the very material that Assets returned, not a
    // copy.
    EXPECT_EQ(static_cast<MeshRenderer&>(*r).sharedMaterial(), ctx.paint);
    // Assets returns null for this name, and the reader reports that as false.
    EXPECT_FALSE(mr->field("sharedMaterials")->read(*r, nlohmann::json::array({"Unknown"}), ctx));
}

}  // namespace ak::test
