// The livery: choosing a picture through the picker, painting body and glass, the two stored
// keys, restoring at the next start, and pictures that cannot be read.
#include "MenuFixture.h"

namespace ak::test {
namespace {

struct LiveryTest : MenuFixture {
    std::filesystem::path picture(const std::string& file, int w, int h) {
        const auto path = pictures / file;
        writeFile(path, pngBytes(w, h, quadrantsOf(w, h)));
        return path;
    }
    // The quadrant picture's top-left is red, its bottom-right white (rows bottom first).
    static void expectPicture(const TexturePtr& t, int w, int h, const std::string& what) {
        ASSERT_TRUE(t) << what;
        EXPECT_FALSE(t->isPlaceholder()) << what;
        EXPECT_EQ(t->width(), w) << what;
        EXPECT_EQ(t->height(), h) << what;
        EXPECT_EQ(t->getPixel(0, h - 1), Color::red()) << what;
        EXPECT_EQ(t->getPixel(w - 1, 0), Color::white()) << what;
    }
    void choose(const std::filesystem::path& p) {
        picker->scriptChoice(p.string());
        menu->CariGambarBody();
        frames(1);
    }
};

TEST_F(LiveryTest, ApplyingStoresOnePathUnderBothKeysAndPaintsBodyAndGlass) {
    begin();
    const auto first = picture("first.png", 20, 10);
    const auto second = picture("second livery.png", 32, 16);
    log::Capture logs;
    picker->scriptChoice(first.string());
    menu->CariGambarBody();
    EXPECT_TRUE(logs.contains("Sedang Cari Gambar"));
    EXPECT_TRUE(imagePanel->activeSelf());
    frames(1);
    EXPECT_EQ(url->text, first.string());
    EXPECT_NE(menu->log.find("\nImage Path : " + first.string()), std::string::npos);
    EXPECT_NE(menu->log.find("\nImage Orientation : Normal"), std::string::npos);
    EXPECT_TRUE(logs.contains("Image Location : " + first.string()));
    ASSERT_TRUE(menu->texture);
    EXPECT_EQ(preview->texture, menu->texture) << "the preview shows the picture delivered";
    EXPECT_EQ(menu->preview.get(), preview);

    // A second choice before applying replaces the path shown; only that one is stored.
    choose(second);
    EXPECT_EQ(url->text, second.string());
    menu->PasangBody();
    EXPECT_EQ(store->getString("gambarBody"), second.string());
    EXPECT_EQ(store->getString("gambarKaca"), second.string());
    EXPECT_EQ(menu->gambarBody, second.string());
    EXPECT_EQ(body[0]->mainTexture, glass[0]->mainTexture) << "one picture for both";
    expectPicture(body[0]->mainTexture, 32, 16, "body");
    EXPECT_LE(glass[0]->color.a, 0.3f) << "from the cab the painted glass is still seen through";
    EXPECT_FALSE(imagePanel->activeSelf());
    // What the renderer of the bus on show draws with.
    MeshRenderer* shell = shown().at(0)->getComponentInChildren<MeshRenderer>();
    ASSERT_TRUE(shell);
    EXPECT_EQ(shell->sharedMaterials.at(0)->mainTexture, body[0]->mainTexture);
    EXPECT_EQ(shell->sharedMaterials.at(1)->mainTexture, body[0]->mainTexture);
}

TEST_F(LiveryTest, TheStoredLiveryIsPaintedAgainAtTheNextStart) {
    begin();
    choose(picture("kept.png", 24, 12));
    menu->PasangBody();
    restart();
    // The materials are new objects in this run: only the store can have painted them.
    expectPicture(body[0]->mainTexture, 24, 12, "body after restart");
    expectPicture(glass[0]->mainTexture, 24, 12, "glass after restart");
    EXPECT_FALSE(body[1]->mainTexture) << "only the bus shown at the start is painted";
}

TEST_F(LiveryTest, PicturesThatCannotBeReadGiveAPlaceholderAndALogLine) {
    begin();
    const auto good = pictures / "good.png";
    writeFile(good, pngBytes(16, 16, quadrantsOf(16, 16)));
    const auto png = pngBytes(16, 16, quadrantsOf(16, 16));
    writeFile(pictures / "cut.png", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2));
    writeText(pictures / "letter.png", "Dear driver,\n");
    const std::filesystem::path bad[] = {pictures / "gone" / "missing.png", pictures / "cut.png",
                                         pictures / "letter.png"};
    for (const auto& path : bad) {
        SCOPED_TRACE(path.string());
        log::Capture logs;
        url->text = path.string();  // as if chosen, or typed by hand
        menu->PasangBody();
        ASSERT_TRUE(body[0]->mainTexture);
        EXPECT_TRUE(body[0]->mainTexture->isPlaceholder());
        EXPECT_EQ(glass[0]->mainTexture, body[0]->mainTexture);
        EXPECT_TRUE(logs.contains(path.filename().string()));
        EXPECT_EQ(store->getString("gambarBody"), path.string());
    }
    // Stored and missing at the next start: no crash, the placeholder again.
    restart();
    ASSERT_TRUE(body[0]->mainTexture);
    EXPECT_TRUE(body[0]->mainTexture->isPlaceholder());

    // Applying with nothing chosen leaves the livery and its keys as they are.
    url->text = good.string();
    menu->PasangBody();
    url->text.clear();
    imagePanel->setActive(true);
    log::Capture logs;
    menu->PasangBody();
    EXPECT_TRUE(logs.contains("no picture has been chosen"));
    EXPECT_FALSE(imagePanel->activeSelf()) << "the preview closes all the same";
    EXPECT_EQ(store->getString("gambarBody"), good.string());
    EXPECT_FALSE(body[0]->mainTexture->isPlaceholder());
}

TEST_F(LiveryTest, ThePickerIsHeardOnlyWhileTheMenuIsEnabled) {
    begin();
    const auto p = picture("a.png", 8, 8);
    menu->setEnabled(false);
    picker->scriptChoice(p.string());
    picker->browseImage();
    frames(1);
    EXPECT_EQ(url->text, "");
    EXPECT_FALSE(menu->texture);
    menu->setEnabled(true);
    choose(p);
    EXPECT_EQ(url->text, p.string());
}

}  // namespace
}  // namespace ak::test
