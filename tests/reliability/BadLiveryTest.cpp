// The player's livery picture gone bad between two runs: the stored path names a file that is
// cut short, lies about its size, is no picture, is a folder, is empty or is not there. The real
// menu starts over that store. Each row: a warning naming the file, the bus painted with the
// plain white placeholder (so its own colour shows), the stored path kept for a later run, and a
// good picture chosen afterwards still paints the bus.
#include "GameRun.h"
#include "menu/MenuManager.h"
#include "platform/device/TestPictures.h"
#include "platform/kits/GalleryPicker.h"
#include "platform/render/Material.h"
#include "platform/ui/Text.h"

namespace ak::test {
namespace {

struct BadPicture {
    const char* name;
    const char* file;
    std::function<void(const fs::path&)> make;
    const char* reason;
};

void PrintTo(const BadPicture& row, std::ostream* os) {
    *os << row.name;
}

std::vector<uint8_t> png() {
    return pngBytes(32, 16, quadrantsOf(32, 16));
}
std::vector<uint8_t> jpeg() {
    return jpegBytes(32, 16, quadrantsOf(32, 16));
}
std::vector<uint8_t> firstHalf(const std::vector<uint8_t>& b) {
    return {b.begin(), b.begin() + b.size() / 2};
}

const BadPicture kRows[] = {
    {"PngCutShort", "cut.png", [](const fs::path& p) { writeFile(p, firstHalf(png())); }, "damaged PNG"},
    {"JpegCutShort", "cut.jpg", [](const fs::path& p) { writeFile(p, firstHalf(jpeg())); }, "cut.jpg"},
    {"HugeDeclaredSize", "huge.png",
     [](const fs::path& p) {
         std::vector<uint8_t> b = png();
         // Width and height in the header: 0x7fff0000 pixels each way, the pixels as they were.
         for (int at : {16, 20}) b[at] = 0x7f, b[at + 1] = 0xff, b[at + 2] = 0, b[at + 3] = 0;
         writeFile(p, b);
     },
     "too large"},
    {"TextNamedPng", "surat.png", [](const fs::path& p) { writeText(p, "Dear driver,\nthe bus is blue.\n"); },
     "not a PNG, JPEG or WebP"},
    {"Empty", "kosong.png", [](const fs::path& p) { writeFile(p, {}); }, "not a PNG, JPEG or WebP"},
    {"AFolder", "folder.png", [](const fs::path& p) { fs::create_directories(p); }, "not a regular file"},
    {"NotThere", "hilang.png", [](const fs::path&) {}, "no such file"},
};

struct LiveryRun : GameRun {
    fs::path pictures = scratchFolder("pictures");
    LiveryRun() {
        fs::remove_all(pictures);
        fs::create_directories(pictures);
    }
    ~LiveryRun() {
        std::error_code ec;
        fs::remove_all(pictures, ec);
    }
    MenuManager& menu() { return *world->findObjectOfType<MenuManager>(); }
    void startMenu() {
        start();
        ASSERT_TRUE(world->loadSceneNow("GameMenu"));
        world->runFrames(3, 1.0 / 60.0);
        ASSERT_NE(world->findObjectOfType<MenuManager>(), nullptr);
    }
};

class BadLivery : public ::testing::TestWithParam<BadPicture> {};

TEST_P(BadLivery, TheBusKeepsItsPaintThePathIsKeptAndTheNextChoiceWorks) {
    const BadPicture& row = GetParam();
    LiveryRun game;
    const fs::path bad = game.pictures / row.file;
    row.make(bad);
    game.seed([&](SettingsStore& s) {
        s.setInt("Currency", 1500000);
        s.setInt("FirstRun", 3);
        s.setInt("Car0", 3);
        s.setString("Tujuan", "Kota Satu");
        s.setString("Kota", "satu");
        s.setString("gambarBody", bad.string());
        s.setString("gambarKaca", bad.string());
    });
    const auto before = game.stored();

    log::Capture cap;
    game.startMenu();
    EXPECT_TRUE(logged(cap, log::Level::Warning, row.reason)) << logText(cap);
    EXPECT_TRUE(logged(cap, log::Level::Warning, row.file)) << "the line names the file\n" << logText(cap);
    EXPECT_EQ(cap.count(log::Level::Error), 0) << logText(cap);
    MenuManager& menu = game.menu();
    ASSERT_TRUE(menu.MatBody && menu.MatKaca);
    for (const MaterialPtr& m : {menu.MatBody, menu.MatKaca}) {
        ASSERT_TRUE(m->mainTexture) << m->name;
        EXPECT_TRUE(m->mainTexture->isPlaceholder()) << m->name;
        EXPECT_EQ(m->mainTexture->getPixel(0, 0), Color::white()) << m->name;
    }
    EXPECT_EQ(menu.Uang->text, "1,500,000");
    game.world->runFrames(30, 1.0 / 60.0);
    EXPECT_EQ(game.world->faultCount(), 0u);
    game.stop();
    EXPECT_EQ(game.stored(), before) << "a picture that cannot be read changes nothing stored";

    // The player picks a good picture through the gallery and applies it: painted, and stored
    // for the next run in place of the bad one.
    const fs::path good = game.pictures / "baru.png";
    writeFile(good, png());
    game.startMenu();
    game.world->system<GalleryPicker>()->scriptChoice(good.string());
    game.menu().CariGambarBody();
    game.world->runFrames(1, 1.0 / 60.0);
    game.menu().PasangBody();
    ASSERT_TRUE(game.menu().MatBody->mainTexture);
    EXPECT_FALSE(game.menu().MatBody->mainTexture->isPlaceholder());
    EXPECT_EQ(game.menu().MatBody->mainTexture->width(), 32);
    EXPECT_EQ(game.settings().getString("gambarBody"), good.string());
    EXPECT_EQ(game.settings().getString("gambarKaca"), good.string());
}

INSTANTIATE_TEST_SUITE_P(Rows, BadLivery, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ak::test
