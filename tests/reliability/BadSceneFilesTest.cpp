// Broken scene and template files in the game's assets folder, loaded the way the game loads a
// scene registered from a file, in a World set up as the executable sets it up. Each row: the
// line naming the file and the fault, what could be kept is kept, and the game's own menu then
// loads as cleanly as ever.
#include <fstream>

#include "GameRun.h"
#include "menu/MenuManager.h"
#include "platform/scene/SceneFile.h"

namespace ak::test {
namespace {

const char* kDepot = R"({"format": "antarkota-scene", "version": 1, "name": "Depot",
  "templateFiles": ["templates/halte.json"],
  "objects": [
    {"name": "Depot", "tag": "Manager", "components": [{"type": "BoxCollider"}]},
    {"instance": "Halte", "name": "Halte Satu", "transform": {"position": [10, 0, 0]}},
    {"name": "Gerbang", "transform": {"position": [0, 0, 30]}, "children": [{"name": "Palang"}]}
  ]})";

const char* kHalte = R"({"format": "antarkota-scene", "version": 1, "templates": [
  {"name": "Halte", "root": {"tag": "Penumpang", "components": [{"type": "BoxCollider"}],
                             "children": [{"name": "Atap"}]}}]})";

struct BadFile {
    const char* name;
    std::string depot;  // the scene file's text
    std::string halte;  // the template file's text
    const char* message;
    const char* kept;  // an object that still loads; null: nothing does
    const char* lost;  // an object that must not appear; null: none
};

void PrintTo(const BadFile& row, std::ostream* os) {
    *os << row.name;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

std::vector<BadFile> rows() {
    const std::string depot = kDepot, halte = kHalte;
    return {
        {"SceneCutShort", depot.substr(0, depot.find("\"Gerbang\"") + 4), halte,
         "Depot.scene: not valid JSON", "Halte Satu", "Gerbang"},
        {"SceneOfANewerVersion", replaced(depot, "\"version\": 1", "\"version\": 2"), halte,
         "Depot.scene: version 2 is newer than this game reads (1); nothing is loaded", nullptr, "Depot"},
        {"SceneNotJson", "Depot:\n  - Halte\n", halte, "Depot.scene: not a scene file", nullptr, "Depot"},
        {"UnknownComponentType", replaced(depot, "\"BoxCollider\"", "\"HoverBoard\""), halte,
         "object 'Depot': unknown component type 'HoverBoard'; it is left out", "Depot", nullptr},
        {"TemplateNamesAMissingTemplate", depot,
         replaced(halte, "{\"name\": \"Atap\"}", "{\"name\": \"Atap\"}, {\"instance\": \"Tiang\"}"),
         "no template is named 'Tiang'; it is left out", "Atap", "Tiang"},
        {"TemplatesContainingEachOther", depot,
         replaced(
             halte, "{\"name\": \"Atap\"}",
             "{\"instance\": \"Tiang\"}]}}, {\"name\": \"Tiang\", \"root\": {\"children\": [{\"instance\": "
             "\"Halte\"}"),
         "would contain itself", "Gerbang", nullptr},
        {"TemplateFileNamesItself", depot,
         replaced(halte, "\"version\": 1,", "\"version\": 1, \"templateFiles\": [\"templates/halte.json\"],"),
         "template file 'templates/halte.json' names itself", "Halte Satu", nullptr},
        {"TemplateFileMissing", replaced(depot, "templates/halte.json", "templates/hilang.json"), halte,
         "template file 'templates/hilang.json' cannot be read", "Gerbang", "Halte Satu"},
        {"TemplateFileCutShort", depot, halte.substr(0, halte.find("Atap")), "halte.json: not valid JSON",
         "Gerbang", "Atap"},
        {"TemplateFileOutsideTheAssets", replaced(depot, "templates/halte.json", "../../etc/passwd"), halte,
         "template file '../../etc/passwd' is not a name inside the assets folder", "Gerbang", "Halte Satu"},
    };
}

struct SceneFiles : GameRun {
    fs::path folder = scratchFolder("assets");
    SceneFiles() {
        fs::remove_all(folder);
        fs::create_directories(folder / "templates");
    }
    ~SceneFiles() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    void write(const std::string& rel, const std::string& text) {
        std::ofstream(folder / rel, std::ios::binary) << text;
    }
    void registerDepot() {
        SceneLoadOptions options;
        options.assetRoot = folder;
        registerSceneFile(*world, "Depot", folder / "Depot.scene", options);
    }
    // The game goes on: its menu loads with no error line and shows the first bus.
    void menuLoadsClean() {
        log::Capture cap;
        ASSERT_TRUE(world->loadSceneNow("GameMenu"));
        world->runFrames(5, 1.0 / 60.0);
        EXPECT_EQ(cap.count(log::Level::Error), 0) << logText(cap);
        auto* menu = world->findObjectOfType<MenuManager>();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(world->find("Depot"), nullptr);
        EXPECT_FALSE(world->findAllWithTag("Player").empty());
    }
};

class BadSceneFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadSceneFiles, TheLoadSaysWhatAndWhereKeepsWhatItCanAndTheGameGoesOn) {
    const BadFile& row = GetParam();
    SceneFiles game;
    game.write("Depot.scene", row.depot);
    game.write("templates/halte.json", row.halte);
    game.start();
    game.registerDepot();
    {
        log::Capture cap;
        ASSERT_TRUE(game.world->loadSceneNow("Depot"));
        game.world->runFrames(5, 1.0 / 60.0);
        EXPECT_TRUE(logged(cap, log::Level::Error, row.message)) << "expected: " << row.message << "\ngot:\n"
                                                                 << logText(cap);
        EXPECT_EQ(game.world->activeSceneName(), "Depot");
        if (row.kept) {
            EXPECT_NE(game.world->find(row.kept), nullptr) << row.kept;
        } else {
            EXPECT_EQ(game.world->activeScene().objectCount(), 0u);
        }
        if (row.lost) {
            EXPECT_EQ(game.world->find(row.lost), nullptr) << row.lost;
        }
        EXPECT_EQ(game.world->faultCount(), 0u);
    }
    game.menuLoadsClean();
}

INSTANTIATE_TEST_SUITE_P(Rows, BadSceneFiles, ::testing::ValuesIn(rows()),
                         [](const auto& info) { return std::string(info.param.name); });

// The whole file first, to show the rows above break a file that loads; then flipped bytes at
// every bracket, colon, comma and quote, each loaded anew in one run of the game.
TEST(BadSceneFileBytes, EveryFlipIsReportedOrHarmlessAndTheMenuStillLoads) {
    SceneFiles game;
    game.write("templates/halte.json", kHalte);
    game.write("Depot.scene", kDepot);
    game.start();
    game.registerDepot();
    {
        log::Capture cap;
        ASSERT_TRUE(game.world->loadSceneNow("Depot"));
        EXPECT_EQ(cap.count(log::Level::Error) + cap.count(log::Level::Warning), 0) << logText(cap);
        EXPECT_NE(game.world->find("Palang"), nullptr);
        ASSERT_NE(game.world->find("Atap"), nullptr);
        EXPECT_EQ(game.world->find("Atap")->transform().parent()->object().name(), "Halte Satu");
    }
    const std::string whole = kDepot;
    int flips = 0;
    for (size_t i = 0; i < whole.size(); ++i) {
        if (std::string_view("{}[]:,\"").find(whole[i]) == std::string_view::npos) continue;
        SCOPED_TRACE("byte " + std::to_string(i) + " '" + whole[i] + "'");
        std::string text = whole;
        text[i] = static_cast<char>(text[i] ^ 0x20);
        game.write("Depot.scene", text);
        log::Capture cap;
        ASSERT_TRUE(game.world->loadSceneNow("Depot"));
        game.world->runFrames(2, 1.0 / 60.0);
        EXPECT_TRUE(logged(cap, log::Level::Error, "Depot.scene")) << logText(cap);
        ++flips;
    }
    EXPECT_GT(flips, 50);
    game.menuLoadsClean();
}

}  // namespace
}  // namespace ak::test
