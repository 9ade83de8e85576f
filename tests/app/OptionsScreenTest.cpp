// The options screen: its layout on small and large screens in both languages, each row showing
// its choice, moving a key, the language and its fallback, and broken catalogues.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Engine.h"
#include "app/GameScenes.h"
#include "app/KeyBindings.h"
#include "app/OptionsScreen.h"
#include "app/Translations.h"
#include "app/UiKit.h"
#include "career/Keuangan.h"
#include "menu/MenuManager.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Display.h"
#include "platform/scene/World.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace ak;
namespace fs = std::filesystem;

namespace {

// A headless game of a given screen size over a data folder that outlives restarts.
struct Game {
    // Named after the test, so games in different tests do not share stored settings.
    fs::path dir;
    std::unique_ptr<World> world;
    Engine engine;
    int width, height;
    // Clears whatever an aborted earlier run left behind, so each test begins with nothing stored.
    // The size is set before start() reads it.
    Game(const std::string& name, int w = 1280, int h = 720)
        : dir(fs::temp_directory_path() / ("ak_options_" + name)), width(w), height(h) {
        fs::remove_all(dir);
        start();
    }
    // The game is shut down before its folder is deleted, so nothing is still using the files
    // there.
    ~Game() {
        stop();
        fs::remove_all(dir);
    }
    // Also serves as a restart: the old game is torn down and a new one built over the same
    // folder, so only what reached the disk carries over.
    void start() {
        stop();
        world = std::make_unique<World>();
        EngineOptions o;
        o.headless = true;
        o.width = width;
        o.height = height;
        o.dataDir = dir;
        o.assetDir = AK_ASSET_DIR;
        engine = setUpEngine(*world, o);
        // The scenes must be registered before one can be loaded by name.
        registerGameScenes(*world);
        EXPECT_TRUE(world->loadSceneNow("GameMenu"));
        frames(2);
    }
    // The engine goes before the world it was set up on, and the static Keuangan binding is
    // cleared so it cannot outlive the world. On the first start there is nothing to release, and
    // the calls do no harm.
    void stop() {
        engine = Engine{};
        world.reset();
        Keuangan::bind(nullptr);
    }
    void frames(int n) { world->runFrames(n, 1.0 / 60.0); }
    // These accessors look the object up on every call. A restart replaces the world and a
    // language change rebuilds the menu, so a reference kept across either would dangle.
    MenuManager& menu() { return *world->findObjectOfType<MenuManager>(); }
    OptionsScreen& options() { return *world->findObjectOfType<OptionsScreen>(); }
    SettingsStore& store() { return *world->service<SettingsStore>(); }
    InputSystem& input() { return *world->system<InputSystem>(); }
    void openOptions() {
        menu().TombolSettings();
        frames(2);
    }
    // Leaves the key held until release() is called with the same name, which lets a test run
    // frames in between.
    void press(const char* key) {
        input().queueEvent(InputEvent::key(InputEvent::Kind::KeyDown, *keyFromName(key)));
        frames(1);
    }
    void release(const char* key) {
        input().queueEvent(InputEvent::key(InputEvent::Kind::KeyUp, *keyFromName(key)));
        frames(1);
    }
    // Shown or not: the label of a hidden panel still holds its text.
    Text* textOf(const std::string& object) {
        // Takes the first live object of that name that carries a Text; a namesake without one
        // does not end the search.
        Text* found = nullptr;
        world->forEachLiveObject([&](SceneObject& o) {
            if (!found && o.name() == object) found = o.getComponent<Text>();
        });
        EXPECT_NE(found, nullptr) << object;
        // After a recorded failure the caller still gets an empty Text, so a chained ->text fails
        // its comparison instead of crashing the run.
        static Text none;
        return found ? found : &none;
    }
};

// True when the rectangles share more than half a unit on both axes, so widgets that merely touch
// pass. If a ends at 100 and b starts at 99.6, then 99.6 + 0.5 is past 100 and they do not
// overlap; with b starting at 99 they do, if the other axis agrees.
bool overlap(const Rect& a, const Rect& b) {
    const float eps = 0.5f;
    return a.x + eps < b.xMax() && b.x + eps < a.xMax() && a.y + eps < b.yMax() && b.y + eps < a.yMax();
}

// Every shown widget directly under the panel: its label fits it, no two overlap, all on screen.
void expectClean(SceneObject& panel, float screenW, float screenH, const std::string& where) {
    std::vector<std::pair<std::string, Rect>> widgets;
    for (Transform* c : panel.transform().children()) {
        SceneObject& o = c->object();
        if (!o.activeSelf()) continue;
        auto* rt = o.getComponent<RectTransform>();
        // Plain images are left out: a backdrop lies under the other widgets and would count as
        // overlapping them.
        if (!rt || !(o.getComponent<Button>() || o.getComponent<Text>())) continue;
        widgets.emplace_back(o.name(), rt->screenBounds());
        const Rect r = rt->screenBounds();
        EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.xMax() <= screenW + 0.5f && r.yMax() <= screenH + 0.5f)
            << where << ": " << o.name() << " leaves the screen";
        Text* t = o.getComponent<Text>();
        // A button keeps its label in a child, so the search goes down when the widget itself has
        // no Text.
        if (!t) t = o.getComponentInChildren<Text>();
        if (t && !t->text.empty()) {
            const Rect box = t->object().getComponent<RectTransform>()->rect();
            EXPECT_LE(t->preferredWidth(), box.width + 0.5f) << where << ": '" << t->text << "' is cut";
            EXPECT_LE(t->preferredHeight(), box.height + 0.5f) << where << ": '" << t->text << "' is cut";
        }
    }
    // Guards against an empty or half-built panel passing with nothing to check. A failed
    // assertion here leaves only this helper; the calling test goes on.
    ASSERT_GT(widgets.size(), 20u) << where;
    // Starting j after i compares each pair once and never a widget with itself.
    for (size_t i = 0; i < widgets.size(); ++i)
        for (size_t j = i + 1; j < widgets.size(); ++j)
            EXPECT_FALSE(overlap(widgets[i].second, widgets[j].second))
                << where << ": " << widgets[i].first << " overlaps " << widgets[j].first;
}

// The object must carry an Image. A missing object is reported and gives a default colour, so the
// caller's comparison can still run.
Color colourOf(World& w, const std::string& object) {
    SceneObject* o = w.find(object);
    EXPECT_NE(o, nullptr) << object;
    return o ? o->getComponent<Image>()->color : Color{};
}

}  // namespace

TEST(OptionsLayout, NothingCutOrOverlappingFromSmallToLargeScreensInBothLanguages) {
    for (auto [w, h] : {std::pair{854, 480}, std::pair{2560, 1440}, std::pair{1280, 720}}) {
        Game g("layout_" + std::to_string(w), w, h);
        // The order matters: the Indonesian pass opens the options, and the English pass switches
        // language while they are still open.
        for (const char* lang : {"id", "en"}) {
            const std::string where = std::to_string(w) + "x" + std::to_string(h) + " " + lang;
            if (std::string(lang) == "en") {
                g.options().SetLanguage("en");
                g.frames(3);  // the menu is rebuilt in English with the options open
            } else {
                g.openOptions();
            }
            ASSERT_TRUE(g.menu().CanvasSettings->activeSelf()) << where;
            // Fetched again in each pass, because the language switch rebuilds the menu and its
            // panels.
            SceneObject* panel = g.options().panel.get();
            expectClean(*panel, float(w), float(h), where);
            g.options().ShowKeys();
            g.frames(2);
            expectClean(*g.options().keysPanel, float(w), float(h), where + " keys");
            // Hidden again so that the next language starts from the options panel itself.
            g.options().HideKeys();
            g.frames(1);
        }
    }
}

TEST(OptionsScreen, EveryRowShowsItsChoiceAndTheChoicesAreStored) {
    Game g("rows");
    g.openOptions();
    World& w = *g.world;
    // Nothing stored: the wheel, medium traffic, windowed, 60 frames, Indonesian; the graphics'
    // own default (quality 2) is none of the three buttons.
    for (const char* on : {"SetirKiri", "TrafficMedium", "Fullscreen0", "FrameCap60", "Languageid"})
        EXPECT_EQ(colourOf(w, on), uikit::kGreen) << on;
    for (const char* off : {"SetirTombol", "GraphicLow", "GraphicMedium", "GraphicHigh"})
        EXPECT_EQ(colourOf(w, off), uikit::kGrey) << off;

    g.menu().SetirTombol();
    g.menu().GraphicHigh();
    g.options().SetFrameCap(30);
    g.options().SetFullscreen(1);
    // Two steps of ten down from full volume give 80, while the step up on effects must stay
    // capped at 100.
    g.options().MasterVolume(-10);
    g.options().MasterVolume(-10);
    g.options().EffectsVolume(+10);  // already full
    g.frames(1);
    for (const char* on : {"SetirTombol", "GraphicHigh", "Fullscreen1", "FrameCap30"})
        EXPECT_EQ(colourOf(w, on), uikit::kGreen) << on;
    for (const char* off : {"SetirKiri", "GraphicMedium", "Fullscreen0", "FrameCap60"})
        EXPECT_EQ(colourOf(w, off), uikit::kGrey) << off;
    EXPECT_EQ(g.textOf("VolumeMasterValue")->text, "80%");
    EXPECT_EQ(g.textOf("VolumeEffectsValue")->text, "100%");
    EXPECT_EQ(g.textOf("PadName")->text, "Tidak ada");

    // The next start applies what was stored.
    g.start();
    // The stored number and the option in force are checked separately: a value could be saved and
    // yet not applied at startup.
    EXPECT_EQ(g.store().getInt("FrameCap"), 30);
    EXPECT_EQ(g.world->service<DesktopOptions>()->frameCap, 30);
    EXPECT_TRUE(g.engine.display->fullscreen());
    EXPECT_EQ(g.store().getInt("VolumeMaster"), 80);
}

TEST(OptionsScreen, AThrottleMovedToAnotherKeyDrivesFromItAloneAndSurvivesARestart) {
    Game g("keys");
    g.openOptions();
    g.options().ShowKeys();
    // From here the next acceptable key press becomes the throttle; a refused key leaves the
    // capture open.
    g.options().CaptureKey("Throttle");
    g.frames(1);
    EXPECT_EQ(g.textOf("KeyThrottleLabel")->text, "Tekan tombol...");

    // K is the strobe light's key in the driving scene: refused, the capture goes on.
    g.press("k");
    g.release("k");
    EXPECT_NE(g.textOf("KeyMessage")->text.find("Tombol itu dipakai permainan"), std::string::npos);
    // S belongs to the brake: refused too, naming the brake.
    g.press("s");
    g.release("s");
    EXPECT_NE(g.textOf("KeyMessage")->text.find("Rem / mundur"), std::string::npos);
    EXPECT_EQ(g.options().capturing(), "Throttle");
    g.press("u");
    g.release("u");
    EXPECT_EQ(g.options().capturing(), "");
    EXPECT_EQ(g.store().getString("KeyThrottle"), "u");
    EXPECT_EQ(g.textOf("KeyThrottleLabel")->text, "u");

    // Thirty frames are half a second, enough for the axis to climb close to its end value. The
    // same wait after the release lets it fall back to zero, so one reading does not leak into the
    // next.
    auto holdAndRead = [&](const char* key) {
        g.press(key);
        g.frames(30);
        const float v = g.input().getEngineAxis("Vertical");
        g.release(key);
        g.frames(30);
        return v;
    };
    // The first run tests the mapping as just made, the second the mapping read back after a
    // restart.
    for (int run = 0; run < 2; ++run) {
        EXPECT_GT(holdAndRead("u"), 0.9f) << "run " << run;
        EXPECT_EQ(holdAndRead("w"), 0.0f) << "run " << run;
        EXPECT_LT(holdAndRead("s"), -0.9f) << "the brake keeps its key";
        g.start();  // the mapping lives in settings.db
    }

    // The loop ended on a restart, which closed the options, so they are opened again.
    g.openOptions();
    g.options().ResetKeys();
    g.frames(1);
    // Resetting removes the stored key instead of writing the default over it.
    EXPECT_FALSE(g.store().hasKey("KeyThrottle"));
    EXPECT_GT(holdAndRead("w"), 0.9f);
    EXPECT_EQ(holdAndRead("u"), 0.0f);
}

TEST(OptionsScreen, EnglishIsStoredShownAndFallsBackToIndonesianWhereItHasNoText) {
    Game g("language");
    EXPECT_EQ(g.textOf("PlayLabel")->text, "MAIN");
    g.openOptions();
    g.options().SetLanguage("en");
    g.frames(3);
    EXPECT_EQ(g.store().getString("Language"), "en");
    EXPECT_EQ(g.textOf("PlayLabel")->text, "PLAY");
    EXPECT_EQ(g.textOf("CapSetir")->text, "Steering");
    EXPECT_TRUE(g.menu().CanvasSettings->activeSelf()) << "the options stay open";
    // No English text for it in the catalogue: the Indonesian one stands.
    EXPECT_EQ(g.textOf("CapReset")->text, "Reset bus");
    // A text unknown to the catalogue comes back unchanged, so the Indonesian source text doubles
    // as lookup key and fallback.
    EXPECT_EQ(tr(*g.world, "Teks tanpa terjemahan"), "Teks tanpa terjemahan");

    // A fresh start must come up in English from the stored setting alone.
    g.start();
    EXPECT_EQ(g.textOf("PlayLabel")->text, "PLAY");
    g.options().SetLanguage("id");
    g.frames(3);
    EXPECT_EQ(g.textOf("PlayLabel")->text, "MAIN");
}

TEST(Translations, BrokenOrMissingCataloguesLeaveTheInterfaceIndonesian) {
    const fs::path dir = fs::temp_directory_path() / "ak_broken_locale";
    fs::remove_all(dir);
    fs::create_directories(dir / "en/LC_MESSAGES");
    const fs::path mo = dir / "en/LC_MESSAGES/antarkota.mo";
    std::ifstream good(fs::path(AK_ASSET_DIR) / "locale/en/LC_MESSAGES/antarkota.mo", std::ios::binary);
    const std::string real((std::istreambuf_iterator<char>(good)), std::istreambuf_iterator<char>());
    // Makes sure the real catalogue was read; otherwise the two cut-off cases below would not be
    // real fragments.
    ASSERT_GT(real.size(), 100u);
    // An empty file, plain text, a catalogue cut after 40 bytes and one cut in half: the last two
    // begin like the real file but end too early.
    const std::string cases[] = {"", "not a catalogue at all", real.substr(0, 40),
                                 real.substr(0, real.size() / 2)};
    for (const std::string& bytes : cases) {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the catalogue is used.
        std::ofstream(mo, std::ios::binary | std::ios::trunc) << bytes;
        Translations t(dir);
        // A new capture for each case keeps the counts apart: every broken file must give exactly
        // one warning.
        log::Capture cap;
        EXPECT_FALSE(t.use("en")) << bytes.size();
        EXPECT_EQ(t.language(), "id");
        EXPECT_EQ(t.tr("MAIN"), "MAIN");
        EXPECT_EQ(cap.count(log::Level::Warning), 1) << bytes.size();
    }
    // With the folder gone, the same object type now meets missing catalogues instead of damaged
    // ones.
    fs::remove_all(dir);
    Translations none(dir);
    EXPECT_FALSE(none.use("en"));
    EXPECT_FALSE(none.use("fr"));
    // The counter-check: the shipped catalogue loads, so the refusals above come from the bad
    // files and not from use() turning everything down.
    Translations real2(fs::path(AK_ASSET_DIR) / "locale");
    EXPECT_TRUE(real2.use("en"));
    EXPECT_EQ(real2.tr("MAIN"), "PLAY");
}

TEST(OptionsScreen, BadStoredOptionsAreLoggedAndReadAsSafeValues) {
    struct Case {
        const char* key;
        std::string text;  // stored as a string when int is unset
        int number;
        // Chooses whether number or text is written, so each setting is stored in the type its
        // case needs.
        bool asNumber;
    } cases[] = {
        {"FrameCap", "", 45, true},          {"VolumeMaster", "", 500, true},
        {"VolumeEffects", "", -3, true},     {"Language", "xx", 0, false},
        {"KeyThrottle", "escape", 0, false}, {"KeyThrottle", "no such key", 0, false},
    };
    Game g("bad");
    // The cases are written in order into one store, so the second KeyThrottle text replaces the
    // first and is the one the restart reads.
    for (const Case& c : cases) {
        if (c.asNumber)
            g.store().setInt(c.key, c.number);
        else
            g.store().setString(c.key, c.text);
    }
    // Capturing begins before the restart, because the bad values are read and reported while the
    // game starts.
    log::Capture cap;
    g.start();
    for (const char* said :
         {"frame cap 45", "VolumeMaster 500", "VolumeEffects -3", "Language 'xx'", "KeyThrottle"}) {
        bool found = false;
        for (const auto& e : cap.entries()) found = found || e.text.find(said) != std::string::npos;
        EXPECT_TRUE(found) << said;
    }
    // The fallback depends on the kind of setting: an unsupported frame cap or language returns to
    // its default, while volumes go to the nearest limit, 500 to 100 and -3 to 0.
    EXPECT_EQ(g.world->service<DesktopOptions>()->frameCap, 60);
    EXPECT_EQ(g.world->service<Translations>()->language(), "id");
    g.openOptions();
    EXPECT_EQ(g.textOf("VolumeMasterValue")->text, "100%");
    EXPECT_EQ(g.textOf("VolumeEffectsValue")->text, "0%");
    EXPECT_EQ(g.textOf("KeyThrottleLabel")->text, "w");
    // W still drives, and what was stored is left as it was for the player to fix.
    g.press("w");
    g.frames(30);
    EXPECT_GT(g.input().getEngineAxis("Vertical"), 0.9f);
    EXPECT_EQ(g.store().getString("KeyThrottle"), "no such key");
}
