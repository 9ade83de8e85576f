// The interface's font (assets/fonts/DejaVuSans.ttf) damaged in a copy of the assets, then the
// menu loaded and its labels laid out as the game draws them. stb_truetype follows the font's
// offsets unchecked, so each row once read out of bounds at the first text or measured glyphs
// with another table's bytes. Each: one error naming the font, and every label laid out with the
// font built into the game.
#include <cstring>
#include <fstream>
#include <sstream>

#include "GameRun.h"
#include "platform/ui/Text.h"

namespace ak::test {
namespace {

using Bytes = std::string;

Bytes fontBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

uint32_t big32(const Bytes& b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
           uint32_t(uint8_t(b[at + 2])) << 8 | uint8_t(b[at + 3]);
}

void put16(Bytes& b, size_t at, uint16_t v) {
    b[at] = char(v >> 8);
    b[at + 1] = char(v);
}

void put32(Bytes& b, size_t at, uint32_t v) {
    put16(b, at, uint16_t(v >> 16));
    put16(b, at + 2, uint16_t(v));
}

// The directory record of a table: its offset at +8, its length at +12.
size_t record(const Bytes& b, const char* tag) {
    const size_t tables = size_t(uint8_t(b[4])) << 8 | uint8_t(b[5]);
    for (size_t i = 0; i < tables; ++i)
        if (std::memcmp(&b[12 + 16 * i], tag, 4) == 0) return 12 + 16 * i;
    ADD_FAILURE() << "the font has no " << tag << " table";
    return 0;
}

size_t tableAt(const Bytes& b, const char* tag) {
    return big32(b, record(b, tag) + 8);
}

struct BadFont {
    const char* name;
    std::function<void(Bytes&)> damage;  // null: the file is removed
    const char* why;                     // part of the error line
};

void PrintTo(const BadFont& row, std::ostream* os) {
    *os << row.name;
}

const BadFont kRows[] = {
    {"CutShortInItsGlyphs", [](Bytes& b) { b.resize(b.size() * 3 / 4); }, "runs past the end of the file"},
    {"CharacterMapFarAway", [](Bytes& b) { put32(b, record(b, "cmap") + 8, 0x7fff0000); },
     "table cmap runs past the end of the file"},
    {"UnicodeMapPointingOutside",
     [](Bytes& b) {
         // Every encoding record of the map sends stb past the table's end.
         const size_t cmap = tableAt(b, "cmap");
         const size_t encodings = size_t(uint8_t(b[cmap + 2])) << 8 | uint8_t(b[cmap + 3]);
         for (size_t i = 0; i < encodings; ++i) put32(b, cmap + 4 + 8 * i + 4, 0x00fffff0);
     },
     "cmap subtable is cut short"},
    {"MoreGlyphsThanItsTablesHold", [](Bytes& b) { put16(b, tableAt(b, "maxp") + 4, 0xffff); },
     "table is cut short"},
    {"AGlyphPastItsTable",
     [](Bytes& b) {
         const size_t loca = tableAt(b, "loca");
         const bool longOffsets = b[tableAt(b, "head") + 51] != 0;
         if (longOffsets)
             put32(b, loca + 4 * 37, 0x7fffff00);
         else
             put16(b, loca + 2 * 37, 0xfff0);
     },
     "loca table points glyph"},
    {"AGlyphWithMorePointsThanBytes",
     [](Bytes& b) {
         // The glyph of 'A' claims 65 535 points in the last of its contours.
         const size_t glyf = tableAt(b, "glyf"), loca = tableAt(b, "loca");
         const bool longOffsets = b[tableAt(b, "head") + 51] != 0;
         const size_t g = 36;  // 'A' in DejaVuSans
         const size_t at =
             glyf + (longOffsets
                         ? big32(b, loca + 4 * g)
                         : 2 * (size_t(uint8_t(b[loca + 2 * g])) << 8 | uint8_t(b[loca + 2 * g + 1])));
         const size_t contours = size_t(uint8_t(b[at])) << 8 | uint8_t(b[at + 1]);
         put16(b, at + 10 + 2 * (contours - 1), 0xfffe);
     },
     "glyph 36 is damaged"},
    {"Gone", nullptr, "cannot be read from"},
};

class BadFonts : public ::testing::TestWithParam<BadFont> {};

TEST_P(BadFonts, OneErrorAndTheLabelsAreDrawnWithTheBuiltInFont) {
    const BadFont& row = GetParam();
    Assets game;
    const fs::path file = game.folder / "fonts" / "DejaVuSans.ttf";
    ASSERT_TRUE(fs::exists(file)) << "the build copies the font into the assets";
    if (row.damage) {
        Bytes bytes = fontBytes(file);
        row.damage(bytes);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    } else {
        fs::remove(file);
    }

    log::Capture cap;
    game.start();
    ASSERT_TRUE(game.world->loadSceneNow("GameMenu"));
    game.world->runFrames(10, 1.0 / 60.0);
    size_t laidOut = 0;
    for (const Text* text : game.world->findObjectsOfType<Text>()) {
        const TextLayout layout = text->layout();
        if (text->text.empty()) continue;
        EXPECT_FALSE(layout.glyphs.empty()) << text->name() << ": '" << text->text << "'";
        EXPECT_GT(text->preferredWidth(), 0.0f) << text->name();
        laidOut += !layout.glyphs.empty();
    }
    EXPECT_GT(laidOut, 0u) << "the menu shows labels";
    EXPECT_TRUE(logged(cap, log::Level::Error, "Font 'DejaVuSans'")) << logText(cap);
    EXPECT_TRUE(logged(cap, log::Level::Error, row.why)) << "expected: " << row.why << "\n" << logText(cap);
    EXPECT_EQ(cap.count(log::Level::Error), 1) << logText(cap);
    EXPECT_EQ(cap.countContaining("using the font built into the game"), 1) << logText(cap);
    EXPECT_EQ(game.world->faultCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Rows, BadFonts, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The font as it ships passes every check: nothing is logged and nothing falls back.
TEST(SoundFont, TheShippedFontIsReadAsItIs) {
    Assets game;
    log::Capture cap;
    game.start();
    ASSERT_TRUE(game.world->loadSceneNow("GameMenu"));
    game.world->runFrames(10, 1.0 / 60.0);
    const Text* text = game.world->findObjectOfType<Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->layout().glyphs.empty());
    EXPECT_EQ(cap.countContaining("Font '"), 0) << logText(cap);
}

}  // namespace
}  // namespace ak::test
