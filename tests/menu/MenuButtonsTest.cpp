// The panels, the route and option buttons, the links, the scene change, and the registration
// that lets scene files and buttons reach all of them by name.
#include <fstream>

#include "MenuFixture.h"
#include "menu/MenuLinks.h"
#include "platform/scene/OperationBinding.h"
#include "platform/scene/TypeRegistry.h"

namespace ak::test {
namespace {

using MenuButtons = MenuFixture;

// The rows run in order on one scene, so each starts from the panels the row before left open:
// settings must close for the map, and the map for the garage. build() opens the scene with only
// the garage active of these panels.
TEST_F(MenuButtons, PanelSwitchesShowOnePanelAndClick) {
    begin();
    const struct {
        const char* op;
        bool settings, garage, map;
    } cases[] = {
        {"TombolSettings", true, false, false},
        {"TombolMap", false, false, true},
        {"TombolGarage", false, true, false},
    };
    for (const auto& c : cases) {
        // The inner check fails if the name is not a known operation, the outer one if no click
        // starts. Both are needed, since an unknown name would also stay silent.
        EXPECT_TRUE(clicks([&] { EXPECT_TRUE(menu->call(c.op)); })) << c.op;
        EXPECT_EQ(settingsPanel->activeSelf(), c.settings) << c.op;
        EXPECT_EQ(garage->activeSelf(), c.garage) << c.op;
        EXPECT_EQ(map->activeSelf(), c.map) << c.op;
        EXPECT_FALSE(loading->activeSelf()) << c.op;
    }
    // Opening settings first gives TombolLoading an open panel to close and leaves the garage off.
    // The second round opens the garage before the same call, so both garage states are seen to
    // survive it.
    menu->TombolSettings();
    EXPECT_TRUE(clicks([&] { menu->TombolLoading(); }));
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_FALSE(settingsPanel->activeSelf());
    EXPECT_FALSE(garage->activeSelf()) << "the garage keeps the state it had";
    menu->TombolGarage();
    menu->TombolLoading();
    EXPECT_TRUE(garage->activeSelf()) << "the garage keeps the state it had";
}

TEST_F(MenuButtons, DestinationsFixTheFareTheRouteAndTheLabel) {
    begin();
    // Two destinations in a row show that the later one replaces the earlier one. Both cost
    // 300000, so only the code, the stored name and the label can tell them apart.
    menu->KeDua();
    menu->KeTiga();
    EXPECT_EQ(store->getInt("Tiket"), 300000);
    EXPECT_EQ(store->getString("Kota"), "tiga");
    EXPECT_EQ(store->getString("Tujuan"), "Kota Tiga");
    EXPECT_EQ(kota->text, "Kota Tiga");

    // By the names buttons use.
    const struct {
        const char* op;
        const char* code;
        int fare;
    } routes[] = {{"KeSatu", "satu", 200000},   {"KeDua", "dua", 300000},   {"KeTiga", "tiga", 300000},
                  {"KeEmpat", "empat", 400000}, {"KeLima", "lima", 500000}, {"KeEnam", "enam", 600000},
                  {"KeTujuh", "tujuh", 700000}};
    // The index pairs routes with kCities, so both lists must stay in the same order: row 3,
    // KeEmpat, has to store "Kota Empat" with the fare 400000.
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(clicks([&] { EXPECT_TRUE(menu->call(routes[i].op)); })) << routes[i].code;
        EXPECT_EQ(store->getString("Kota"), routes[i].code);
        EXPECT_EQ(store->getInt("Tiket"), routes[i].fare) << routes[i].code;
        EXPECT_EQ(store->getString("Tujuan"), kCities[i]);
        EXPECT_EQ(kota->text, kCities[i]);
    }
    // The loop ended on KeTujuh. restart() builds a new KotaText object, so its label can only
    // have come from the reopened store.
    restart();
    EXPECT_EQ(kota->text, "Kota Tujuh") << "the route chosen is shown at the next start";
    EXPECT_EQ(store->getString("Kota"), "tujuh");
}

TEST_F(MenuButtons, OptionButtonsWriteTheirWordEveryTimeAndClick) {
    begin();
    const struct {
        const char* op;
        const char* key;
        const char* value;
    } options[] = {{"SetirTombol", "Setir", "Tombol"},     {"SetirTilt", "Setir", "Tilt"},
                   {"SetirKiri", "Setir", "Kiri"},         {"SetirKanan", "Setir", "Kanan"},
                   {"GraphicLow", "Graphic", "Low"},       {"GraphicMedium", "Graphic", "Medium"},
                   {"GraphicHigh", "Graphic", "High"},     {"TrafficLow", "Traffic", "Low"},
                   {"TrafficMedium", "Traffic", "Medium"}, {"TrafficHigh", "Traffic", "High"}};
    // Several rows share a key, so each word overwrites the one before: Setir goes from Tombol
    // through Tilt and Kiri to Kanan. The second press would expose a button that switched back or
    // cleared its key.
    for (const auto& o : options) {
        for (int press = 0; press < 2; ++press) {
            EXPECT_TRUE(clicks([&] { EXPECT_TRUE(menu->call(o.op)); })) << o.value;
            EXPECT_EQ(store->getString(o.key), o.value) << "pressed twice, nothing toggles";
        }
    }
    // The new install's level is no stored choice at all, so it reads as the default again.
    EXPECT_TRUE(clicks([&] { EXPECT_TRUE(menu->call("GraphicGood")); }));
    // The loop left "High" under Graphic, so the missing key shows that GraphicGood removes a
    // stored choice and does not merely skip writing one.
    EXPECT_FALSE(store->hasKey("Graphic"));
}

TEST_F(MenuButtons, LinksComeFromTheBuildSettingsAndTheRatingLinkCarriesTheGameId) {
    // The id must be set before begin(), because build() copies it into the menu. Its spaces,
    // semicolon and slash have to arrive percent-encoded as %20, %3B and %2F, while the hyphen
    // stays as it is.
    gameId = "bus game; rm -rf /";
    begin();
    world->provide(std::make_shared<LinkOpener>(LinkOpener::Mode::Headless));
    const std::string rate = std::string(menu_links::kStoreApp) + "bus%20game%3B%20rm%20-rf%20%2F";
    const struct {
        const char* op;
        std::string link;
    } links[] = {{"TombolInstagram", menu_links::kSocial},
                 {"TombolMore", menu_links::kDeveloper},
                 {"TombolRate", rate}};
    for (const auto& l : links) {
        log::Capture logs;
        // The call must find its operation and yet start no sound, so the outer check expects
        // false here, unlike in the panel, route and option tests.
        EXPECT_FALSE(clicks([&] { EXPECT_TRUE(menu->call(l.op)); })) << "links play no click";
        EXPECT_TRUE(logs.contains("headless): " + l.link)) << l.link;
    }

    // On the desktop the opener gets the link as its only argument.
    TempFolder out("menu_links");
    ::setenv("AK_ARGV_RECORD", (out / "argv").c_str(), 1);
    // This opener takes over from the headless one and starts the recorder program in place of a
    // browser. The environment variable naming the output file is set beforehand so that the
    // started process inherits it.
    auto& opener = world->provide(std::make_shared<LinkOpener>(LinkOpener::Mode::Desktop, AK_ARGV_RECORDER));
    menu->TombolRate();
    // The recorder is a process of its own, so its file can only be read once it has finished. The
    // wait is limited to ten seconds, and the test stops here if that runs out.
    ASSERT_TRUE(opener.waitForOpeners(std::chrono::seconds(10)));
    ::unsetenv("AK_ARGV_RECORD");
    // The first line holds the argument count and the second the argument itself. A link split at
    // the spaces of the game id would give a higher count and a shorter second line.
    std::ifstream in(out / "argv");
    std::string count, arg;
    std::getline(in, count);
    std::getline(in, arg);
    EXPECT_EQ(count, "argc=1");
    EXPECT_EQ(arg, rate);

    // A scene that names no game: the build's identifier goes in.
    menu->GameID.clear();
    // Back to the headless opener, so that the link can be read from the log again and no process
    // is started.
    world->provide(std::make_shared<LinkOpener>(LinkOpener::Mode::Headless));
    log::Capture logs;
    menu->TombolRate();
    // With an empty build id the text expected below would shrink to the store prefix, which a
    // link without any id would match too.
    ASSERT_NE(std::string(menu_links::kGameId), "");
    EXPECT_TRUE(logs.contains("headless): " + std::string(menu_links::kStoreApp) + menu_links::kGameId));
}

TEST_F(MenuButtons, GantiSceneLoadsTheNamedSceneAtTheEndOfTheFrame) {
    begin();
    log::Capture logs;
    // A scene name that was never registered leaves the current scene running and is named in the
    // log.
    menu->GantiScene("Nowhere");
    frames(1);
    EXPECT_EQ(world->activeSceneName(), "GameMenu");
    EXPECT_TRUE(logs.contains("Nowhere"));
    // The call only asks for the change, so the menu that made it is still there when it returns.
    // The next frame switches the active scene, even though GamePlay reports four stages.
    menu->GantiScene("GamePlay");
    EXPECT_EQ(world->activeSceneName(), "GameMenu") << "not inside the call";
    frames(1);
    EXPECT_EQ(world->activeSceneName(), "GamePlay");
}

TEST_F(MenuButtons, EveryFieldAndButtonIsRegisteredByName) {
    // No scene is needed for this half: the fixture's constructor has registered the types
    // already.
    const TypeInfo* info = TypeRegistry::global().find("MenuManager");
    ASSERT_TRUE(info);
    std::vector<std::string> fields;
    for (const FieldInfo& f : info->fields) fields.push_back(f.name);
    const std::vector<std::string> declared = {"GameID",
                                               "kotaSatu",
                                               "kotaDua",
                                               "kotaTiga",
                                               "kotaEmpat",
                                               "kotaLima",
                                               "kotaEnam",
                                               "kotaTujuh",
                                               "CanvasSettings",
                                               "CanvasGarage",
                                               "CanvasMap",
                                               "CanvasLoading",
                                               "Uang",
                                               "KotaText",
                                               "audioSource",
                                               "kliksound",
                                               "loadingBar",
                                               "RespawnPoint",
                                               "MatBody",
                                               "MatKaca",
                                               "vehicles",
                                               "vehicleNames",
                                               "Values",
                                               "ID",
                                               "Play",
                                               "Buy",
                                               "Shop",
                                               "vehicleNameText",
                                               "vehiclePriceText",
                                               "Kucing",
                                               "log",
                                               "texture",
                                               "urlGambar",
                                               "gambarBody",
                                               "gambarKaca",
                                               "ImageOnPanel",
                                               "preview",
                                               "KonfirmasiHapus",
                                               "KonfirmasiKeluar"};
    // Comparing whole vectors checks number, spelling and order, so a field that is added, renamed
    // or moved in the registration needs the same change in this list.
    EXPECT_EQ(fields, declared);
    // Operations are only looked up one by one, so one registered beyond this list would not fail
    // here. A new button has to be added by hand to be covered.
    for (const char* op :
         {"NextCar",        "PrevCar",      "SelectCar",       "BuyCar",        "TotalBayar",  "TombolPlay",
          "TombolSettings", "TombolGarage", "TombolMap",       "TombolLoading", "PlayAudio",   "LoadValues",
          "UpdateUI",       "Hapus",        "KeSatu",          "KeDua",         "KeTiga",      "KeEmpat",
          "KeLima",         "KeEnam",       "KeTujuh",         "SetirTombol",   "SetirTilt",   "SetirKiri",
          "SetirKanan",     "GraphicLow",   "GraphicMedium",   "GraphicHigh",   "GraphicGood", "TrafficLow",
          "TrafficMedium",  "TrafficHigh",  "TombolInstagram", "TombolMore",    "TombolRate",  "GantiScene",
          "CariGambarBody", "PasangBody",   "TanyaHapus",      "YaHapus",       "TanyaKeluar", "Keluar",
          "TutupKonfirmasi"})
        EXPECT_TRUE(info->operation(op)) << op;
    // LoadScene is registered among the sequences, apart from the operations above.
    EXPECT_TRUE(info->sequences.count("LoadScene"));
    const TypeInfo* car = TypeRegistry::global().find("CarMenuManager");
    ASSERT_TRUE(car);
    // The size is asserted first because the next line reads the first element, which an empty
    // list does not have.
    ASSERT_EQ(car->fields.size(), 2u);
    EXPECT_EQ(car->fields[0].name, "MatBody");
    EXPECT_TRUE(TypeRegistry::global().find("Turntable"));

    // A button's binding reaches them, arguments too.
    begin();
    // The binding holds the target, the operation's name and one argument; the empty braces stand
    // for a call without any.
    OperationBinding route{Ref<Component>(menu), "KeEmpat", {}};
    EXPECT_TRUE(route.invoke());
    EXPECT_EQ(store->getString("Kota"), "empat");
    OperationBinding pay{Ref<Component>(menu), "TotalBayar", 250000};
    EXPECT_TRUE(pay.invoke());
    // The amount has to arrive as the number 250000: the wallet goes from 1000000 to 750000.
    EXPECT_EQ(store->getInt("Currency"), 750000);
    OperationBinding change{Ref<Component>(menu), "GantiScene", std::string("GamePlay")};
    EXPECT_TRUE(change.invoke());
    // invoke() reports only that the operation was called; the scene itself changes during this
    // frame.
    frames(1);
    EXPECT_EQ(world->activeSceneName(), "GamePlay");
}

}  // namespace
}  // namespace ak::test
