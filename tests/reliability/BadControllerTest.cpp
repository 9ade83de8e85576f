// The walker's animator controller (assets/animation/character.json) broken in a copy of the
// assets folder, then the driving scene loaded as the game loads it: the asset registry reads it
// for the walking character. Each row: the line naming the file and the fault, and a walker that
// still stands at the depot and walks with an animator, which boarding needs (the built-in copy
// when the file is unreadable), with its figure's pose and place finite.
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "GameRun.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/AssetReader.h"
#include "platform/input/InputSystem.h"
#include "player/DriveVehicle.h"

namespace ak::test {
namespace {

std::string original() {
    std::ifstream in(fs::path(AK_ASSET_DIR) / "animation" / "character.json", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string replacedFirst(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at == std::string::npos) return "(the original changed: '" + from + "' is gone)";
    return text.replace(at, from.size(), to);
}

enum class Figure { Animated, BuiltIn };

struct BadController {
    const char* name;
    std::function<void(const fs::path& file)> breakIt;
    const char* message;  // part of a warning
    Figure figure;        // the file's controller with its faults left out, or the built-in copy
};

void PrintTo(const BadController& row, std::ostream* os) {
    *os << row.name;
}

std::function<void(const fs::path&)> write(std::function<std::string()> text) {
    return
        [text](const fs::path& file) { std::ofstream(file, std::ios::binary | std::ios::trunc) << text(); };
}

const BadController kRows[] = {
    {"CutShort", write([] { return original().substr(0, original().size() / 2); }),
     "character.json: not valid JSON", Figure::BuiltIn},
    {"Empty", write([] { return std::string(); }), "character.json: not valid JSON", Figure::BuiltIn},
    {"NotJson", write([] { return std::string("idle1 -> walk when Forward > 0.1\n"); }),
     "character.json: not valid JSON", Figure::BuiltIn},
    {"Gone", [](const fs::path& file) { fs::remove(file); }, "character.json: cannot open the file",
     Figure::BuiltIn},
    {"AFolder",
     [](const fs::path& file) {
         fs::remove(file);
         fs::create_directories(file);
     },
     "character.json: not a regular file", Figure::BuiltIn},
    {"StateWithAMissingClip",
     write([] { return replacedFirst(original(), "\"clip\": \"idle1\"", "\"clip\": \"hilang\""); }),
     "clip \"hilang\" is not in the clip library; the state keeps time but moves nothing", Figure::Animated},
    {"HugeNumbers", write([] {
         return replacedFirst(original(), "\"loop\": true",
                              "\"loop\": true, \"speed\": 1e300, \"length\": 1e300");
     }),
     "character.json: layers[0].states[0].speed: 1e+300 is outside -100 .. 100; using 1", Figure::Animated},
    {"PastAFloat", write([] { return replacedFirst(original(), "\"default\": 1", "\"default\": 1e39"); }),
     "character.json: parameters[1].default: 1e+39 is outside -1e+30 .. 1e+30; using 0", Figure::Animated},
    {"PastADouble", write([] { return replacedFirst(original(), "\"default\": 1", "\"default\": 1e999"); }),
     "character.json: not valid JSON", Figure::BuiltIn},
    // 400 KB of brackets where a number belongs: the warning showing the bad value once recursed
    // through every level and overflowed the stack.
    {"NestedDeep", write([] {
         return replacedFirst(original(), "\"default\": 1",
                              "\"default\": " + std::string(200000, '[') + std::string(200000, ']'));
     }),
     "character.json: values nested deeper than 64 levels; not read", Figure::BuiltIn},
    {"NestedToTheLimit", write([] {
         return replacedFirst(original(), "\"default\": 1",
                              "\"default\": " + std::string(60, '[') + std::string(60, ']'));
     }),
     "character.json: parameters[1].default: expected a number, got "
     "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[...",
     Figure::Animated},
};

bool finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class BadControllers : public ::testing::TestWithParam<BadController> {};

TEST_P(BadControllers, TheWalkerStandsAndWalksAndTheLogSaysWhy) {
    const BadController& row = GetParam();
    Assets game;
    row.breakIt(game.folder / "animation" / "character.json");
    game.start();
    log::Capture cap;
    ASSERT_TRUE(game.world->loadSceneNow("GamePlay"));
    game.world->runFrames(10, 1.0 / 60.0);
    EXPECT_TRUE(logged(cap, log::Level::Warning, row.message)) << "expected: " << row.message << "\ngot:\n"
                                                               << logText(cap);

    SceneObject* walker = game.world->findWithTag("Player");
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(walker->getComponent<DriveVehicle>(), nullptr) << "the walker is the player";
    Animator* animator = walker->getComponent<Animator>();
    ASSERT_NE(animator, nullptr) << "without one the walker can never board";
    ASSERT_NE(animator->controller, nullptr);
    EXPECT_EQ(animator->controller->name, "character");
    EXPECT_FALSE(animator->controller->layers.empty());
    EXPECT_EQ(cap.countContaining("using the copy built into the game"),
              row.figure == Figure::BuiltIn ? 1 : 0)
        << logText(cap);
    EXPECT_FALSE(logged(cap, log::Level::Warning, "no Animator on the character")) << logText(cap);

    // Two seconds walking forward: the figure moves, nothing turns to NaN or flies off.
    const Vector3 from = walker->transform().position();
    auto* input = game.world->system<InputSystem>();
    input->holdKey(keys::Up);
    game.world->runFrames(120, 1.0 / 60.0);
    input->releaseKey(keys::Up);
    game.world->runFrames(10, 1.0 / 60.0);
    const Vector3 to = walker->transform().position();
    ASSERT_TRUE(finite(to));
    EXPECT_GT(Vector3::distance(from, to), 1.0f);
    EXPECT_LT(Vector3::distance(from, to), 20.0f);
    std::vector<Transform*> bones{&walker->transform()};
    for (size_t i = 0; i < bones.size(); ++i) {
        EXPECT_TRUE(finite(bones[i]->position())) << bones[i]->object().name();
        for (int c = 0; c < bones[i]->childCount(); ++c) bones.push_back(bones[i]->child(c));
    }
    // A controller that cannot be read at all is the one error: the registry's "could not be loaded".
    EXPECT_EQ(cap.count(log::Level::Error), row.figure == Figure::Animated ? 0 : 1) << logText(cap);
    EXPECT_EQ(game.world->faultCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Rows, BadControllers, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A bad value is shown by its first characters, whatever its depth or size.
TEST(BadValueShown, OnlyItsFirstCharactersAreWritten) {
    nlohmann::json deep;
    nlohmann::json* at = &deep;
    for (int i = 0; i < 200000; ++i) {
        *at = nlohmann::json::array({nullptr});
        at = &(*at)[0];
    }
    const nlohmann::json wide = nlohmann::json::array({std::string(1 << 20, 'x'), 1, 2});
    const nlohmann::json many(std::vector<int>(1 << 20, 7));
    std::string sevens = "[";  // "[7,7,7" to 45 characters
    while (sevens.size() < 45) sevens += sevens.size() % 2 ? "7" : ",";
    const struct {
        const nlohmann::json& value;
        std::string shown;
    } rows[] = {
        {deep, std::string(45, '[') + "..."},
        {wide, "[\"" + std::string(43, 'x') + "..."},
        {many, sevens + "..."},
        {nlohmann::json::parse(R"({"a":[1,2.5,"b"],"c":null})"), R"({"a":[1,2.5,"b"],"c":null})"},
    };
    for (const auto& row : rows) EXPECT_EQ(AssetReader::describe(row.value), row.shown);
}

}  // namespace
}  // namespace ak::test
