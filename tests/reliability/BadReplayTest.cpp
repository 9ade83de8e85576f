// Replay files as an editor or a script can leave them: lines in any order. Read as the game's
// --replay reads them, each must give the same frames, and the same order within a frame, as the
// file written in order.
#include <algorithm>
#include <fstream>

#include "GameRun.h"
#include "platform/input/InputScript.h"

namespace ak::test {
namespace {

// Two events a frame on `frames` frames: a key pressed, then the mouse moved to the frame's number.
std::vector<std::string> lines(int frames) {
    std::vector<std::string> out;
    for (int f = 0; f < frames; ++f) {
        out.push_back(std::to_string(f) + " key down Up");
        out.push_back(std::to_string(f) + " mouse move " + std::to_string(f) + " 1");
    }
    return out;
}

InputScript replayed(const fs::path& file, const std::vector<std::string>& text) {
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        for (const std::string& l : text) out << l << '\n';
    }
    log::Capture cap;
    std::optional<InputScript> script = InputScript::load(file.string());
    EXPECT_TRUE(script.has_value());
    EXPECT_EQ(cap.count(log::Level::Error), 0) << logText(cap);
    return script ? *script : InputScript{};
}

TEST(ReplayOrder, LinesInAnyOrderGiveTheScriptOfTheFileInOrder) {
    const fs::path folder = scratchFolder("replay");
    fs::create_directories(folder);
    constexpr int kFrames = 100000;  // 200 000 events: written backwards, once a quadratic load
    const std::vector<std::string> inOrder = lines(kFrames);
    const InputScript expected = replayed(folder / "in-order.txt", inOrder);
    ASSERT_EQ(expected.events().size(), inOrder.size());
    EXPECT_EQ(expected.lastFrame(), kFrames - 1);

    // Frames backwards, each frame's own lines still in their order.
    std::vector<std::string> backwards;
    for (int f = kFrames - 1; f >= 0; --f) {
        backwards.push_back(inOrder[2 * size_t(f)]);
        backwards.push_back(inOrder[2 * size_t(f) + 1]);
    }
    EXPECT_TRUE(replayed(folder / "backwards.txt", backwards) == expected);

    // Frames interleaved from both ends.
    std::vector<std::string> shuffled;
    for (int lo = 0, hi = kFrames - 1; lo < hi; ++lo, --hi)
        for (int f : {hi, lo}) {
            shuffled.push_back(inOrder[2 * size_t(f)]);
            shuffled.push_back(inOrder[2 * size_t(f) + 1]);
        }
    EXPECT_TRUE(replayed(folder / "shuffled.txt", shuffled) == expected);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace ak::test
