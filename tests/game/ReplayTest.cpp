// A recorded drive replays into a fresh World bit for bit; a damaged recording is refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/Engine.h"
#include "app/GameScenes.h"
#include "app/Replay.h"
#include "career/Keuangan.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Display.h"
#include "platform/scene/World.h"
#include "platform/settings/SettingsStore.h"

using namespace ak;

namespace {
// Compares two separate runs of the driving scene over emptied data folders. The first queues
// scripted keys while recording, writes them to a file and hashes the pose of the physics bodies;
// the second replays the file for the same number of frames and must arrive at the same hash. Both
// have to use this one step length and start their recording or replay straight after the load, or
// the frames would not line up. A further test feeds in files that must be turned down.
constexpr double kDt = 1.0 / 60.0;
constexpr int kFrames = 240;

struct GameRun {
    std::unique_ptr<World> world = std::make_unique<World>();
    Engine engine;
    InputSystem* input = nullptr;
    explicit GameRun(const std::filesystem::path& dir) {
        std::filesystem::remove_all(dir);
        EngineOptions o;
        o.headless = true;
        o.dataDir = dir;
        o.assetDir = AK_ASSET_DIR;
        engine = setUpEngine(*world, o);
        registerGameScenes(*world);
        // The store exists only once the engine is set up, and the scene reads the route as it
        // loads, so the value is written between the two.
        world->service<SettingsStore>()->setString("Kota", "satu");
        input = world->system<InputSystem>();
    }
    ~GameRun() {
        // Keuangan is unbound while the world still exists. The reset then destroys the world
        // ahead of the engine, where member order alone would take the engine first.
        Keuangan::bind(nullptr);
        world.reset();
    }
    // Needs a loaded scene with an object tagged "Player", as the lookup is not checked for null.
    Vector3 playerPosition() const { return world->findWithTag("Player")->transform().position(); }
};

// Walks the character forward, turns it, stops, with a jump in between.
void feedWalk(InputSystem& in, int frame) {
    using K = InputEvent::Kind;
    // Keys stay held between events: w from frame 5 to 180 and d from 60 to 100. The last release
    // leaves 60 of the 240 frames for coming to rest.
    if (frame == 5) in.queueEvent(InputEvent::key(K::KeyDown, 'w'));
    if (frame == 60) in.queueEvent(InputEvent::key(K::KeyDown, 'd'));
    if (frame == 100) in.queueEvent(InputEvent::key(K::KeyUp, 'd'));
    if (frame == 120) in.queueEvent(InputEvent::key(K::KeyDown, keys::Space));
    if (frame == 124) in.queueEvent(InputEvent::key(K::KeyUp, keys::Space));
    if (frame == 180) in.queueEvent(InputEvent::key(K::KeyUp, 'w'));
}
}  // namespace

TEST(Replay, RecordedWalkReplaysToTheSamePoseOfEveryBody) {
    const auto base = std::filesystem::temp_directory_path() / ("ak_replay_" + std::to_string(::getpid()));
    const std::string file = (base / "walk.input").string();
    std::filesystem::create_directories(base);

    uint64_t recordedHash = 0;
    Vector3 start, end;
    {
        // The inner scope ends this run before the second begins. Its destructor unbinds Keuangan,
        // which would otherwise cut the binding of the later run.
        GameRun a(base / "a");
        ASSERT_TRUE(a.world->loadSceneNow("GamePlay"));
        start = a.playerPosition();
        a.input->startRecording();
        for (int i = 0; i < kFrames; ++i) {
            feedWalk(*a.input, i);
            a.world->frame(kDt);
        }
        ASSERT_TRUE(app::finishRecording(*a.input, file));
        recordedHash = app::physicsPoseHash(*a.world);
        end = a.playerPosition();
    }
    // The walk must have moved someone, or equal hashes would prove nothing.
    EXPECT_GT(Vector3::distance(start, end), 2.0f);

    GameRun b(base / "b");
    ASSERT_TRUE(b.world->loadSceneNow("GamePlay"));
    const uint64_t idleStart = app::physicsPoseHash(*b.world);
    ASSERT_TRUE(app::startReplay(*b.input, file));
    b.world->runFrames(kFrames, kDt);
    EXPECT_EQ(app::physicsPoseHash(*b.world), recordedHash);
    // A hash that ignored movement would be equal before and after the walk, so this shows that
    // the match above means something.
    EXPECT_NE(idleStart, recordedHash);
    EXPECT_LT(Vector3::distance(b.playerPosition(), end), 1e-6f);
    std::filesystem::remove_all(base);
}

TEST(Replay, MissingOrDamagedRecordingIsRefusedWithALogLine) {
    const auto dir = std::filesystem::temp_directory_path() / ("ak_replay_bad_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string damaged = (dir / "damaged.input").string();
    // The first line is a valid event, so the test also shows that one bad line turns down the
    // whole file.
    std::ofstream(damaged) << "0 key down w\nthis is not an event\n\x01\x02 key\n40 key up w\n";
    struct Case {
        std::string path;
        // Doubles as the text to look for in the log and as the failure message.
        const char* what;
    };
    for (const Case& c : {Case{damaged, "bad line"}, Case{(dir / "absent.input").string(), "cannot read"}}) {
        // The run empties the folder it is given, so it gets a subfolder and the damaged file
        // beside it survives.
        GameRun r(dir / "data");
        ASSERT_TRUE(r.world->loadSceneNow("GameMenu"));
        log::Capture cap;
        EXPECT_FALSE(app::startReplay(*r.input, c.path)) << c.what;
        EXPECT_FALSE(r.input->playing());
        bool said = false;
        for (const auto& e : cap.entries())
            if (e.level == log::Level::Error && e.text.find(c.what) != std::string::npos) said = true;
        EXPECT_TRUE(said) << c.what;
        r.world->runFrames(5, kDt);  // and the game goes on without it
    }
    std::filesystem::remove_all(dir);
}
