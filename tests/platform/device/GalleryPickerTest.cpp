// The pictures folder and its listing, the thumbnail worker, and the gallery picker: scripted
// choices and the in-game browser driven through the interface and the keyboard.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TestPictures.h"
#include "platform/core/Log.h"
#include "platform/device/PictureGallery.h"
#include "platform/input/InputSystem.h"
#include "platform/kits/GalleryPicker.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"

namespace ak::test {
namespace {

// Sets an environment variable for one test and puts the old value back.
struct ScopedEnv {
    std::string name;
    // Empty when the variable was not set before, in which case the destructor removes it instead
    // of setting it to "".
    std::optional<std::string> old;
    // The body reads the member name, because the parameter n has already been moved from. The old
    // value is copied before the variable changes. Passing nullopt clears the variable for the
    // scope.
    ScopedEnv(std::string n, const std::optional<std::string>& value) : name(std::move(n)) {
        if (const char* v = std::getenv(name.c_str())) old = v;
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    ~ScopedEnv() {
        if (old)
            ::setenv(name.c_str(), old->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
};

// Sets the modification time explicitly, so that newest-first order does not depend on how fast
// the files were written. A larger number means an older file.
void touchAt(const std::filesystem::path& p, int secondsAgo) {
    std::filesystem::last_write_time(
        p, std::filesystem::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
}

// The order of preference is the XDG_PICTURES_DIR variable, then the entry in user-dirs.dirs with
// $HOME expanded, then Pictures under the home folder. HOME points to a temporary folder, so the
// settings of whoever runs the test play no part.
TEST(PictureGallery, ThePicturesFolderFollowsTheDesktopsSettings) {
    TempFolder home("gallery_home");
    std::filesystem::create_directories(home / ".config");
    ScopedEnv h("HOME", home.path.string());
    ScopedEnv c("XDG_CONFIG_HOME", std::nullopt);
    {
        // Has its own block so that the variable is restored before the last check sets it to a
        // real path.
        ScopedEnv p("XDG_PICTURES_DIR", std::nullopt);
        EXPECT_EQ(picturesFolder(), home.path / "Pictures");
        writeText(home / ".config/user-dirs.dirs",
                  "# written by the desktop\nXDG_PICTURES_DIR=\"$HOME/Foto Saya\"\n");
        // The answer changes as soon as the file does, so the file has to be read again on each
        // call.
        EXPECT_EQ(picturesFolder(), home.path / "Foto Saya");
        writeText(home / ".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/\"\n");  // "no pictures folder"
        EXPECT_EQ(picturesFolder(), home.path / "Pictures");
    }
    ScopedEnv p("XDG_PICTURES_DIR", "/srv/pictures");
    EXPECT_EQ(picturesFolder(), "/srv/pictures");
}

// The listing goes by extension, in either case, and does not open the pictures: broken.webp is
// listed although it cannot be decoded, and that only shows when its thumbnail is made.
TEST(PictureGallery, ListsPicturesNewestFirstAndThumbnailsThemOffTheMainThread) {
    TempFolder dir("gallery_list");
    writeFile(dir / "old.png", pngBytes(300, 200, quadrantsOf(300, 200)));
    writeFile(dir / "new.JPG", jpegBytes(20, 40, quadrantsOf(20, 40)));
    writeFile(dir / "broken.webp", {1, 2, 3});
    writeText(dir / "notes.txt", "not listed");
    std::filesystem::create_directories(dir / "sub.png");  // a folder, whatever its name
    // The times disagree with both the writing order and the alphabet, so only sorting by time
    // gives the expected list.
    touchAt(dir / "old.png", 300);
    touchAt(dir / "broken.webp", 100);
    touchAt(dir / "new.JPG", 10);

    const auto list = listPictures(dir.path);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].path.filename(), "new.JPG");
    EXPECT_EQ(list[1].path.filename(), "broken.webp");
    EXPECT_EQ(list[2].path.filename(), "old.png");
    // The second argument caps the number of entries.
    EXPECT_EQ(listPictures(dir.path, 1).size(), 1u);
    log::Capture logs;
    EXPECT_TRUE(listPictures(dir / "missing").empty());
    EXPECT_TRUE(logs.contains("cannot be read"));

    // 64 is the longest side a thumbnail may have.
    ThumbnailLoader loader(64);
    // The key is the index in the list, which is how a result is matched to its picture again.
    for (size_t i = 0; i < list.size(); ++i) loader.request(static_cast<int>(i), list[i].path);
    std::vector<ThumbnailLoader::Result> got;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The worker finishes in its own time, so results are polled. The deadline turns a stuck
    // worker into a failed size check instead of a hang.
    while (got.size() < 3 && std::chrono::steady_clock::now() < until) {
        for (auto& r : loader.takeFinished()) got.push_back(std::move(r));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].key, 0);  // in the order asked
    EXPECT_EQ(got[0].picture.width, 20) << "a small picture is not enlarged";
    EXPECT_EQ(got[0].picture.height, 40);
    // A file that cannot be decoded still produces a result, so whoever asked is not left waiting
    // for it.
    EXPECT_FALSE(got[1].picture.ok());
    EXPECT_EQ(got[2].picture.width, 64);
    // 300 x 200 is scaled to a width of 64, and 200 * 64 / 300 = 42.67 rounds to 43.
    EXPECT_EQ(got[2].picture.height, 43);
}

// A world with the interface, input and a picker, recording what the picker reports.
struct PickerFixture : ::testing::Test {
    World world;
    // The references point to systems held by the world. Members are initialised in the order they
    // are declared, so world has to stay above input and ui.
    InputSystem& input = world.addSystem(std::make_unique<InputSystem>());
    UiSystem& ui = world.addSystem(std::make_unique<UiSystem>(world, AK_ASSET_DIR "/fonts"));
    std::unique_ptr<GalleryPicker> owned;
    // Null until make has run, so each test calls make first.
    GalleryPicker* picker = nullptr;
    TempFolder dir{"picker"};
    // Holds both kinds of report in the order they arrived, as "select name orientation" and "load
    // name", so that one comparison checks content and order together.
    std::vector<std::string> events;
    TexturePtr loaded;

    void make(GalleryPickerMode mode) {
        registerUiTypes();
        // Input and interface get the same size, so a point taken from a widget's screen bounds is
        // also the right point for a touch.
        input.setScreenSize(1280, 720);
        ui.setScreenSize(1280, 720);
        picker = &world.addSystem(std::make_unique<GalleryPicker>(world, mode));
        // With nullptr as owner, the subscription is not bound to a component that could be
        // destroyed.
        picker->subscribeSelect(nullptr, [this](const std::string& path, PictureOrientation o) {
            events.push_back("select " + std::filesystem::path(path).filename().string() + " " +
                             pictureOrientationName(o));
        });
        picker->subscribeLoad(nullptr,
                              [this](const std::string& path, const TexturePtr& t, PictureOrientation) {
                                  events.push_back("load " + std::filesystem::path(path).filename().string());
                                  loaded = t;
                              });
    }
    void frames(int n) { world.runFrames(n, 0.05); }
    // Frames until the condition holds (thumbnails come from another thread), at most 20 s.
    bool frameUntil(const std::function<bool()>& ok) {
        // The limit uses the real clock because the thumbnail thread does not follow the world's
        // fixed steps of 0.05. The short sleep gives that thread time to work.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!ok()) {
            if (std::chrono::steady_clock::now() > until) return false;
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Presses and releases at the centre of the named object. The ASSERT only leaves this helper:
    // the calling test goes on, and its next checks fail as well.
    void tapObject(const std::string& name) {
        SceneObject* o = world.find(name);
        ASSERT_TRUE(o) << name;
        // The layout is brought up to date first, so that the bounds read below are the current
        // ones.
        ui.layoutNow();
        const Rect r = o->getComponent<RectTransform>()->screenBounds();
        const float x = r.x + r.width / 2, y = r.y + r.height / 2;
        // The leading number of each script line is the frame: finger 1 goes down in frame 0 and
        // up in frame 1. The three frames run afterwards cover both and one more.
        input.play(InputScript::parse("0 touch down 1 " + std::to_string(x) + " " + std::to_string(y) +
                                      "\n1 touch up 1\n"));
        frames(3);
    }
};

TEST_F(PickerFixture, ScriptedChoicesReportThePathThenThePictureInALaterFrame) {
    make(GalleryPickerMode::Scripted);
    writeFile(dir / "first.png", pngBytes(8, 8, quadrantsOf(8, 8)));
    // Orientation 6 in the Exif data must be reported as Rotate90.
    writeFile(dir / "second.jpg", withJpegExif(jpegBytes(8, 8, quadrantsOf(8, 8)), 6));
    writeText(dir / "fake.png", "text");
    // Choices queue up, and each browseImage call uses the next one. An empty string stands for a
    // user who backs out.
    picker->scriptChoice((dir / "first.png").string());
    picker->scriptChoice("");  // backs out
    picker->scriptChoice((dir / "fake.png").string());
    picker->scriptChoice((dir / "second.jpg").string());

    picker->browseImage();
    EXPECT_TRUE(events.empty()) << "never inside the call";
    frames(1);
    // Both reports come in the same frame, the path before the picture.
    EXPECT_EQ(events, (std::vector<std::string>{"select first.png Normal", "load first.png"}));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->width(), 8);

    events.clear();
    picker->browseImage();
    frames(2);
    // The capture starts after the back-out has been used up, so the message checked below belongs
    // to fake.png.
    log::Capture logs;
    picker->browseImage();
    frames(2);
    EXPECT_TRUE(events.empty()) << "a back-out and a file that is no picture choose nothing";
    EXPECT_TRUE(logs.contains("fake.png"));

    picker->browseImage();
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"select second.jpg Rotate90", "load second.jpg"}));
    events.clear();
    // An empty queue acts like backing out: nothing is reported and the picker is not left
    // browsing.
    picker->browseImage();  // nothing scripted is left
    frames(2);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(picker->browsing());
}

// A bare component, needed because a subscription takes a component as its owner.
class Listener : public Component {
public:
    int calls = 0;
};

TEST_F(PickerFixture, AHandlerEndsWithItsOwnerAndItsFaultsStayInside) {
    make(GalleryPickerMode::Scripted);
    writeFile(dir / "a.png", pngBytes(4, 4, quadrantsOf(4, 4)));
    Listener* gone = world.createObject("Gone")->addComponent<Listener>();
    Listener* faulty = world.createObject("Faulty")->addComponent<Listener>();
    // The handler writes through a raw pointer to its owner, so it must not run once the owner is
    // destroyed. Ending the subscription with the owner is what prevents that.
    picker->subscribeSelect(gone, [gone](const std::string&, PictureOrientation) { ++gone->calls; });
    picker->subscribeSelect(faulty, [faulty](const std::string&, PictureOrientation) {
        ++faulty->calls;
        // The exception has to be caught and logged by the picker. If it escaped, it would come
        // out of frames(1) and end the test.
        throw std::runtime_error("handler broke");
    });
    world.destroy(&gone->object());
    frames(1);
    picker->scriptChoice((dir / "a.png").string());
    picker->browseImage();
    log::Capture logs;
    frames(1);
    EXPECT_EQ(faulty->calls, 1);
    EXPECT_TRUE(logs.contains("handler broke"));
    // The load report is still there, so a fault in one select handler does not cut the pick
    // short.
    EXPECT_EQ(events, (std::vector<std::string>{"select a.png Normal", "load a.png"}))
        << "the others still hear";
}

TEST_F(PickerFixture, TheBrowserShowsThumbnailsByPageAndAClickChoosesOne) {
    make(GalleryPickerMode::Browser);
    for (int i = 0; i < 20; ++i) {
        const std::string name = "photo" + std::to_string(i) + ".png";
        // Each width is different, 40 + i, so the loaded picture can be recognised by its width
        // alone.
        writeFile(dir / name, pngBytes(40 + i, 30, quadrantsOf(40 + i, 30)));
        touchAt(dir / name, 1000 - i);  // photo19 is the newest
    }
    picker->setFolder(dir.path);
    picker->browseImage();
    ASSERT_TRUE(picker->browsing());
    EXPECT_EQ(picker->pictures().size(), 20u);
    // Twenty pictures make one full page and a second one with two, which is why two thumbnails
    // are awaited after showPage(1).
    EXPECT_EQ(picker->pageCount(), 2);
    ASSERT_TRUE(frameUntil([&] { return picker->thumbnailsReady() == GalleryPicker::kPerPage; }));

    picker->showPage(1);
    ASSERT_TRUE(frameUntil([&] { return picker->thumbnailsReady() == 2; }));
    // Pages count from 0, so 1 is the last one here.
    picker->showPage(5);  // past the end: stays on the last
    EXPECT_EQ(picker->page(), 1);
    // Back to the first page, since the cell named "Thumbnail 0" is looked up by its place on the
    // page shown.
    picker->showPage(0);

    // The menu underneath takes no click while the gallery is up: the first cell is photo19.
    tapObject("Thumbnail 0");
    EXPECT_EQ(events, (std::vector<std::string>{"select photo19.png Normal", "load photo19.png"}));
    ASSERT_TRUE(loaded);
    // photo19 was written with a width of 40 + 19 = 59.
    EXPECT_EQ(loaded->width(), 59);
    EXPECT_FALSE(picker->browsing());
    // One more frame is run before looking for the widgets, while browsing() is already false
    // without it.
    frames(1);
    EXPECT_EQ(world.find("Gallery Picker"), nullptr) << "the browser's widgets are gone";
}

TEST_F(PickerFixture, APathTypedByHandIsCheckedBeforeItIsChosen) {
    make(GalleryPickerMode::Browser);
    writeFile(dir / "Bus.png", pngBytes(10, 10, quadrantsOf(10, 10)));
    // The extension is right but the content is 40 equal bytes, so only an attempt to decode the
    // file can reject it.
    writeFile(dir / "cut.png", std::vector<uint8_t>(40, 0x89));
    picker->setFolder(dir.path);
    picker->browseImage();
    // Appending an empty name leaves a separator at the end, so a file name can be typed straight
    // after it.
    EXPECT_EQ(picker->typedPath(), (dir.path / "").string()) << "starts in the folder";

    // A bare name is looked up in the picker's folder.
    picker->setTypedPath("cut.png");
    log::Capture logs;
    EXPECT_FALSE(picker->confirmTypedPath());
    EXPECT_TRUE(picker->browsing()) << "stays open for another try";
    EXPECT_NE(picker->status().find("cut.png"), std::string::npos);
    EXPECT_TRUE(logs.contains("cut.png"));

    // Typed on the keyboard, as the layout makes the characters: fast typing puts several in one
    // frame with the keys overlapping, an accent comes as two bytes, backspace takes it whole.
    // Nothing else hears the keys while the field has them.
    picker->setTypedPath("");
    // Frame 0 types "Bu" while shift and b overlap, frame 1 adds "s" and an accented letter given
    // as percent-encoded UTF-8, frame 2 deletes that letter and frame 3 adds ".png". Removing a
    // single byte would leave half a character and spoil the name.
    input.play(
        InputScript::parse("0 key down left shift\n0 key down b\n0 text B\n0 key down u\n0 text u\n"
                           "0 key up b\n0 key up left shift\n1 key down s\n1 text s\n"
                           "1 text %C3%A9\n2 key down backspace\n3 text .png\n"));
    bool heard = false;
    // The keys are checked after each frame because getKeyDown is about the current frame only,
    // and a leak could be missed if they were checked just once at the end.
    for (int i = 0; i < 5; ++i) {
        frames(1);
        heard = heard || input.getKeyDown("b") || input.getKeyDown("s") || input.getKey("left shift");
    }
    EXPECT_FALSE(heard) << "keys typed into the field reach no other control";
    EXPECT_EQ(picker->typedPath(), "Bus.png");
    input.play(InputScript::parse("0 key down return\n"));
    // This frame lets the field take the Return. The reports are checked after one more frame.
    frames(1);
    EXPECT_FALSE(input.getKeyDown("return")) << "the Return that closed the field presses nothing else";
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"select Bus.png Normal", "load Bus.png"}));
    EXPECT_FALSE(picker->browsing());
    input.play(InputScript::parse("0 key down t\n"));
    frames(1);
    EXPECT_TRUE(input.getKeyDown("t")) << "closed, the keys are everyone's again";
}

TEST_F(PickerFixture, EscapeBacksOutAndNothingIsChosen) {
    make(GalleryPickerMode::Browser);
    // Nothing in this test creates the folder. The browser opens all the same and says in its
    // status line that there are no pictures.
    picker->setFolder(dir / "empty");
    log::Capture logs;
    picker->browseImage();
    EXPECT_TRUE(picker->browsing());
    EXPECT_NE(picker->status().find("Tidak ada gambar"), std::string::npos);
    input.play(InputScript::parse("0 key down escape\n"));
    // Leaves frames for the key to be handled and the widgets to be removed before both are
    // checked.
    frames(3);
    EXPECT_FALSE(picker->browsing());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(world.find("Gallery Picker"), nullptr);
}

}  // namespace
}  // namespace ak::test
