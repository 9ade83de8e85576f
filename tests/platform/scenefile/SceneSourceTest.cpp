// Scenes registered from files: an asynchronous load builds over several frames with a rising
// progress, references cross the stages, nothing wakes before the swap, and a scene loads again
// from its file without making its templates twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/scenefile/SceneFileTestTypes.h"

using namespace ak;
using namespace sftest;
namespace fs = std::filesystem;

namespace {

class SceneSource : public ::testing::Test {
protected:
    void SetUp() override {
        registerTypes();
        dir = fs::path(AK_BINARY_DIR) / "test-scratch" / "scenefile" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir / "templates");
    }
    void write(const fs::path& rel, const std::string& text) {
        std::ofstream out(dir / rel, std::ios::binary);
        out << text;
    }
    fs::path dir;
    World world;
    log::Capture log;
};

// Forty stops in a ring, each Bus pointing at the next stop's seat, and a copy of a template.
std::string ringScene(int n) {
    std::string objects;
    for (int i = 0; i < n; ++i) {
        const std::string next = std::to_string((i + 1) % n);
        objects += std::string(i ? ",\n" : "") + R"({"id": "s)" + std::to_string(i) + R"(", "name": "Stop)" +
                   std::to_string(i) +
                   R"(", "tag": "Penumpang", "components": [{"type": "Bus", "fields": {"seat": {"ref": "s)" +
                   next + R"("}, "door": {"ref": "s)" + next +
                   R"(", "path": "Door"}}}], "children": [{"instance": "Halte"}]})";
    }
    return R"({"format": "antarkota-scene", "version": 1, "templateFiles": ["templates/halte.json"], "objects": [)" +
           objects + "]}";
}

const char* kHalte = R"({"format": "antarkota-scene", "version": 1,
  "templates": [{"name": "Halte", "root": {"name": "Door", "components": [{"type": "Door", "fields": {"angle": 30}}]}}]})";

TEST_F(SceneSource, AnAsynchronousLoadBuildsInStagesAndSwapsInWhole) {
    write("templates/halte.json", kHalte);
    write("GamePlay.scene", ringScene(40));
    SceneLoadOptions options;
    options.objectsPerStage = 8;  // each stop is two objects: four stops a stage
    auto source = registerSceneFile(world, "GamePlay", dir / "GamePlay.scene", options);
    EXPECT_EQ(source->stageCount(), 10);

    auto op = world.loadSceneAsync("GamePlay");
    std::vector<float> progress;
    for (int frame = 0; frame < 30 && !op->isDone; ++frame) {
        world.frame(0.02);
        progress.push_back(op->progress);
        if (!op->isDone) {
            // Built off to the side: nothing of it is found, nothing has woken.
            EXPECT_EQ(world.findWithTag("Penumpang"), nullptr);
            EXPECT_EQ(world.findObjectOfType<Bus>(true), nullptr);
        }
    }
    ASSERT_TRUE(op->isDone);
    EXPECT_FALSE(op->failed);
    EXPECT_GE(progress.size(), 10u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_LT(progress.front(), 0.2f);
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(world.activeSceneName(), "GamePlay");
    EXPECT_EQ(log.count(log::Level::Error), 0) << log.entries().front().text;

    auto stops = world.findAllWithTag("Penumpang");
    ASSERT_EQ(stops.size(), 40u);
    for (size_t i = 0; i < stops.size(); ++i) {
        Bus* b = stops[i]->getComponent<Bus>();
        SceneObject* next = stops[(i + 1) % stops.size()];
        EXPECT_EQ(b->seat.get(), next) << i;
        ASSERT_TRUE(b->door) << i;
        EXPECT_EQ(b->door->transform().parent(), &next->transform());
        EXPECT_EQ(b->awakes, 1);
        EXPECT_TRUE(b->doorSetAtAwake);
    }

    // Loading it again reads the file afresh and reuses the file's templates.
    world.loadSceneNow("GamePlay");
    EXPECT_EQ(world.findAllWithTag("Penumpang").size(), 40u);
    EXPECT_EQ(log.count(log::Level::Error), 0) << log.entries().front().text;
    EXPECT_EQ(TemplateLibrary::of(world).names(), std::vector<std::string>{"Halte"});
}

TEST_F(SceneSource, AMissingOrBrokenFileGivesAnEmptySceneAndALogLine) {
    registerSceneFile(world, "Nowhere", dir / "missing.scene");
    EXPECT_TRUE(world.loadSceneNow("Nowhere"));
    EXPECT_TRUE(log.contains("missing.scene: the scene file does not exist; the scene stays empty"));
    EXPECT_EQ(world.activeScene().objectCount(), 0u);

    write("Broken.scene",
          R"({"format": "antarkota-scene", "version": 1, "objects": [{"name": "Kept"}, {"name": "Lost", )");
    registerSceneFile(world, "Broken", dir / "Broken.scene");
    auto op = world.loadSceneAsync("Broken");
    world.runFrames(3, 0.02);
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(log.contains("Broken.scene: not valid JSON"));
    EXPECT_NE(world.find("Kept"), nullptr);
    EXPECT_EQ(world.find("Lost"), nullptr);
}

TEST_F(SceneSource, TemplateFilesAreReadFromTheAssetsFolderOnly) {
    fs::create_directories(dir / "assets");
    write("secret.json", kHalte);
    write("assets/Main.scene", R"({"format": "antarkota-scene", "version": 1,
        "templateFiles": ["../secret.json", "link/secret.json"], "objects": [{"instance": "Halte"}, {"name": "Rest"}]})");
    fs::create_directory_symlink(dir, dir / "assets" / "link");
    SceneLoadResult r = loadSceneFile(world, dir / "assets" / "Main.scene");
    EXPECT_TRUE(
        log.contains("Main.scene: template file '../secret.json' is not a name inside the assets folder"));
    // A link that leads out of the folder is refused as well.
    EXPECT_TRUE(log.contains("Main.scene: template file 'link/secret.json' cannot be read"));
    EXPECT_TRUE(log.contains("no template is named 'Halte'"));
    ASSERT_EQ(r.roots.size(), 1u);
    EXPECT_EQ(r.roots[0]->name(), "Rest");
}

}  // namespace
