// The garage: the first start, browsing, buying, play and the reset, and the turning stand.
#include "MenuFixture.h"
#include "career/RouteTable.h"
#include "menu/Turntable.h"

namespace ak::test {
namespace {

using GarageTest = MenuFixture;

// Runs the whole first start once for each number format. The stored amounts are the same in both
// passes; only the separators in the shown text differ.
TEST_F(GarageTest, AFreshInstallShowsTheFirstBusOwnedWithTheStartingBalance) {
    const struct {
        NumberLocale locale;
        const char* balance;
        const char* price;
    } cases[] = {{NumberLocale::english(), "1,000,000", "1,250,000"},
                 {NumberLocale::indonesian(), "1.000.000", "1.250.000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name);
        stop();
        // The files of the last pass must go before the store opens again, or the second format
        // would begin with a balance and a bus and be no first start.
        std::filesystem::remove_all(data.path);
        openStore();
        // Left from an older install without a balance: the first load's reset must remove it,
        // and the grant of the first bus must come after that reset, not before.
        store->setInt("Car2", 3);
        locale = c.locale;
        begin();

        EXPECT_EQ(uang->text, c.balance);
        EXPECT_EQ(store->getInt("Currency"), 1000000);
        EXPECT_EQ(store->getInt("Car0"), 3);
        EXPECT_EQ(store->getInt("FirstRun"), 3);
        EXPECT_FALSE(store->hasKey("Car2"));
        ASSERT_EQ(shown().size(), 1u);
        SceneObject* bus = shown()[0];
        EXPECT_EQ(bus->name(), "Bus A(Clone)");
        // The bus must appear exactly on the stand, in both position and rotation.
        EXPECT_TRUE(Vector3::distance(bus->transform().position(), respawn->transform().position()) < 1e-4f);
        EXPECT_GT(Quaternion::dot(bus->transform().rotation(), respawn->transform().rotation()), 0.9999f);
        EXPECT_TRUE(play->activeSelf());
        EXPECT_FALSE(buy->activeSelf());
        EXPECT_EQ(name->text, "Bus A");
        EXPECT_EQ(price->text, "Sudah dimiliki") << "an owned bus shows no price";
        EXPECT_EQ(kota->text, "Kota Satu");
        EXPECT_EQ(store->getString("Tujuan"), "Kota Satu");
        EXPECT_EQ(store->getString("Kota"), "satu");
        // The shown destination's fare with it, or the first drive pays nothing and shows no fare.
        EXPECT_EQ(store->getInt("Tiket"), RouteTable::find("satu")->fare);
        EXPECT_EQ(menu->MatBody, body[0]);
        EXPECT_EQ(menu->MatKaca, glass[0]);

        // Two steps lead from the first bus to the third, whose price has enough digits to show
        // two separators. The label must be right at once, without a frame between.
        menu->NextCar();
        menu->NextCar();
        EXPECT_EQ(price->text, c.price);
    }
}

// After a reset the first bus is not owned until the next start grants it, so play must lead back
// to the garage and not to the loading panel.
TEST_F(GarageTest, AResetThenPlayOpensTheGarageUntilTheMenuStartsAgain) {
    begin();
    menu->KeTiga();
    menu->TombolMap();
    Keuangan::currency = 42;  // spent elsewhere in the wallet
    Keuangan::SaveCurrency();
    // The label follows a change made directly in the wallet only after a frame, whereas after
    // Hapus it is checked at once.
    frames(1);
    EXPECT_EQ(uang->text, "42");

    menu->Hapus();
    EXPECT_EQ(uang->text, "1,000,000");
    EXPECT_FALSE(store->hasKey("Car0"));
    EXPECT_FALSE(store->hasKey("Kota"));
    menu->TombolPlay();
    EXPECT_TRUE(garage->activeSelf());
    EXPECT_FALSE(map->activeSelf());
    EXPECT_FALSE(loading->activeSelf());
    // Three seconds at 0.1 s a frame, well past the one second a load waits, so a load begun by
    // mistake would show.
    frames(30);
    EXPECT_EQ(world->activeSceneName(), "GameMenu") << "nothing is loaded for a bus no longer owned";

    restart();
    EXPECT_TRUE(play->activeSelf()) << "the first bus is granted again at the next start";
    EXPECT_EQ(store->getInt("Car0"), 3);
}

// At either end the index stays put, but the press still clicks, stores the choice and makes the
// bus again.
TEST_F(GarageTest, BrowsingStopsAtBothEndsRewritesTheChoiceAndClicks) {
    begin();
    EXPECT_TRUE(clicks([&] { menu->PrevCar(); }));
    EXPECT_EQ(menu->ID, 0);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(store->getInt("CarID", -1), 0);

    EXPECT_TRUE(clicks([&] { menu->NextCar(); }));
    EXPECT_EQ(menu->ID, 1);
    EXPECT_EQ(store->getInt("CarID"), 1) << "written for a bus not owned too";
    EXPECT_FALSE(play->activeSelf());
    EXPECT_TRUE(buy->activeSelf());
    EXPECT_EQ(name->text, "Bus B");
    EXPECT_EQ(price->text, "1,000,000");
    frames(1);
    EXPECT_EQ(menu->MatBody, body[1]) << "the materials follow the bus on show";

    menu->NextCar();
    frames(1);
    // Kept only to compare addresses after the next press; it must not be followed then, as that
    // bus has been replaced.
    SceneObject* last = shown().at(0);
    EXPECT_EQ(last->name(), "Bus C(Clone)");
    EXPECT_TRUE(clicks([&] { menu->NextCar(); }));
    EXPECT_EQ(menu->ID, 2);
    frames(1);
    ASSERT_EQ(shown().size(), 1u) << "the bus on show is replaced, not added to";
    EXPECT_NE(shown()[0], last) << "the last bus is made again";
    EXPECT_EQ(shown()[0]->name(), "Bus C(Clone)");

    // Back to an owned one: play again.
    menu->PrevCar();
    menu->PrevCar();
    EXPECT_TRUE(play->activeSelf());
    EXPECT_FALSE(buy->activeSelf());
    restart();
    EXPECT_EQ(menu->ID, 0) << "the stored choice is shown at the next start";
    EXPECT_EQ(shown().at(0)->name(), "Bus A(Clone)");
}

// The second bus costs 1,000,000, exactly the starting balance, so the purchase must go through
// and leave 0. The buttons and the price change without a frame; the balance label is read after
// one.
TEST_F(GarageTest, ABalanceEqualToThePriceBuysTheBusAndShowsPlayAtOnce) {
    begin();
    menu->NextCar();
    menu->BuyCar();
    EXPECT_EQ(menu->Kucing, 1000000);
    EXPECT_EQ(store->getInt("Currency", -1), 0);
    EXPECT_EQ(store->getInt("Car1"), 3);
    EXPECT_TRUE(play->activeSelf());
    EXPECT_FALSE(buy->activeSelf());
    EXPECT_FALSE(shop->activeSelf());
    EXPECT_EQ(price->text, "Sudah dimiliki");
    frames(1);
    EXPECT_EQ(uang->text, "0");

    // Pressing buy again on a bus already owned charges nothing.
    store->setInt("Currency", 5000000);
    frames(1);
    menu->BuyCar();
    EXPECT_EQ(store->getInt("Currency"), 5000000);

    // A bought bus can be chosen for the route.
    menu->SelectCar();
    EXPECT_EQ(store->getInt("CarID"), 1);
    EXPECT_TRUE(map->activeSelf());
}

// The third bus costs 1,250,000 against a balance of 1,000,000. The refusal must leave the
// balance, the ownership key and the buttons as they were.
TEST_F(GarageTest, NotEnoughMoneyShowsTheShopAndWritesNothing) {
    begin();
    menu->NextCar();
    menu->NextCar();
    menu->BuyCar();
    EXPECT_TRUE(shop->activeSelf());
    EXPECT_EQ(store->getInt("Currency"), 1000000);
    EXPECT_FALSE(store->hasKey("Car2"));
    EXPECT_TRUE(buy->activeSelf());
    EXPECT_FALSE(play->activeSelf());
    // Choosing a bus not owned does nothing either.
    menu->SelectCar();
    EXPECT_FALSE(map->activeSelf());
    // Browsing had already stored the 2, so this shows that the refused choice left it alone.
    EXPECT_EQ(store->getInt("CarID"), 2);
}

// TombolGarage serves as the way back from several panels, so it must close whichever notice is
// open and still end in the garage.
TEST_F(GarageTest, TheGarageButtonClosesTheNoticesAndAnOwnedBusSaysSo) {
    begin();
    menu->NextCar();
    menu->NextCar();
    EXPECT_NE(price->text, "Sudah dimiliki");
    menu->BuyCar();
    ASSERT_TRUE(shop->activeSelf());
    // OK and Escape both press the garage button.
    menu->TombolGarage();
    EXPECT_FALSE(shop->activeSelf());
    EXPECT_TRUE(garage->activeSelf());
    imagePanel->setActive(true);
    menu->TombolGarage();  // "Batal" on the preview
    EXPECT_FALSE(imagePanel->activeSelf());
    // Leaving the preview this way must not store a livery.
    EXPECT_FALSE(store->hasKey("gambarBody"));
}

// The stored "Kota" serves as the mark of a wipe: it must survive the question and its dismissal,
// and go only on the confirmed answer.
TEST_F(GarageTest, ResetAndQuitAskFirst) {
    begin();
    menu->KeTiga();
    menu->TanyaHapus();
    EXPECT_TRUE(askReset->activeSelf());
    EXPECT_TRUE(store->hasKey("Kota")) << "asking wipes nothing";
    menu->TutupKonfirmasi();
    EXPECT_FALSE(askReset->activeSelf());
    EXPECT_TRUE(store->hasKey("Kota"));
    menu->TanyaHapus();
    menu->YaHapus();
    EXPECT_FALSE(askReset->activeSelf());
    EXPECT_FALSE(store->hasKey("Kota"));

    menu->TanyaKeluar();
    EXPECT_TRUE(askQuit->activeSelf());
    EXPECT_FALSE(world->quitRequested());
    // The garage button also takes back the quit question; only Keluar after it asks the world to
    // quit.
    menu->TombolGarage();
    EXPECT_FALSE(askQuit->activeSelf());
    menu->TanyaKeluar();
    menu->Keluar();
    EXPECT_TRUE(world->quitRequested());

    // A scene without the question never wipes unasked.
    menu->KonfirmasiHapus.reset();
    log::Capture logs;
    menu->TanyaHapus();
    EXPECT_TRUE(logs.contains("not wiped"));
}

// Frames here last 0.1 s. The first press shows the loading panel at once, the load itself begins
// a second later, and the bar is sampled until the scene changes.
TEST_F(GarageTest, PlayOnAnOwnedBusLoadsTheDriveBehindTheFilledBarAfterOneSecond) {
    begin();
    menu->TombolMap();
    ASSERT_TRUE(clicks([&] { menu->TombolPlay(); }));
    EXPECT_EQ(store->getInt("CarID", -1), 0);
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_FALSE(map->activeSelf());
    EXPECT_FALSE(settingsPanel->activeSelf());
    EXPECT_FALSE(garage->activeSelf()) << "the map button turned it off and loading leaves it so";

    log::Capture logs;
    menu->TombolPlay();  // impatient: one load is enough
    frames(7);           // 0.7 s since the first press
    EXPECT_FALSE(menu->async) << "the load waits one second";
    std::vector<float> fills;
    for (int i = 0; i < 12 && world->activeSceneName() == "GameMenu"; ++i) {
        frames(1);
        // The name is checked again after the frame because the bar belongs to the menu scene and
        // must not be read once the drive has replaced it.
        if (world->activeSceneName() == "GameMenu") fills.push_back(bar->fillAmount);
    }
    EXPECT_EQ(world->activeSceneName(), "GamePlay");
    EXPECT_TRUE(world->find("Driving"));
    ASSERT_GE(fills.size(), 3u);
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
    // A sorted list may also be all equal, so this asks that the bar really moved.
    EXPECT_GT(fills.back(), fills.front());
    EXPECT_FALSE(logs.contains("already loading"));
}

TEST_F(GarageTest, ADriveThatCannotBeLoadedReturnsToTheGarage) {
    // Set before begin, so that the world is built without the drive scene.
    withDrive = false;
    begin();
    log::Capture logs;
    menu->TombolPlay();
    // 1.5 s, enough for the one second wait to pass and the load to fail.
    frames(15);
    EXPECT_EQ(world->activeSceneName(), "GameMenu");
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_TRUE(garage->activeSelf());
    EXPECT_TRUE(logs.contains("could not be loaded"));
}

TEST_F(GarageTest, StoredValuesOfTheWrongTypeAreLoggedReadAsAbsentAndKept) {
    openStore();
    // A balance must be present, or the first load would reset the store, as in the first test,
    // and remove the wrongly typed values planted below.
    store->setInt("Currency", 700);
    store->setInt("FirstRun", 3);
    store->setInt("Car0", 3);
    store->setString("CarID", "2");
    store->setInt("Tujuan", 5);
    store->setInt("gambarBody", 7);
    // Opened before begin, since the warnings come while the menu starts.
    log::Capture logs;
    begin();
    // The text "2" must not be converted to a number: that would show the third bus in place of
    // the first.
    EXPECT_EQ(menu->ID, 0);
    EXPECT_EQ(shown().at(0)->name(), "Bus A(Clone)");
    EXPECT_EQ(kota->text, "Kota Satu");
    EXPECT_FALSE(body[0]->mainTexture) << "no livery from a number";
    EXPECT_TRUE(logs.contains("\"CarID\" is not a number"));
    EXPECT_TRUE(logs.contains("\"Tujuan\" is not text"));
    EXPECT_TRUE(logs.contains("\"gambarBody\" is not text"));
    // Read back with the type each was written in, to show that falling back to defaults did not
    // overwrite them.
    EXPECT_EQ(store->getString("CarID"), "2");
    EXPECT_EQ(store->getInt("Tujuan"), 5);
    EXPECT_EQ(store->getInt("gambarBody"), 7);
    EXPECT_EQ(uang->text, "700");
}

// The bus is moved 3 units off the centre so that a turn must also swing it around the stand, not
// just spin it in place.
TEST_F(GarageTest, TheStandTurnsTheBusOnShowAboutItsCentre) {
    begin();
    auto* stand = respawn->addComponent<Turntable>();
    stand->degreesPerSecond = 10.0f;
    SceneObject* bus = shown().at(0);
    bus->transform().setPosition(respawn->transform().position() + Vector3{0, 0, 3});
    const Quaternion before = bus->transform().rotation();
    frames(1);  // the stand's first frame is its start
    const Quaternion standBefore = respawn->transform().rotation();
    frames(9);
    const float turned = Quaternion::angle(standBefore, respawn->transform().rotation());
    // At 10 degrees a second and 0.1 s a frame, the nine frames since standBefore give 9 degrees.
    // The bus is measured from before the first frame, ten in all, hence 10 below.
    EXPECT_NEAR(turned, 9.0f, 0.01f);
    EXPECT_NEAR(Quaternion::angle(before, bus->transform().rotation()), 10.0f, 0.01f);
    const Vector3 arm = bus->transform().position() - respawn->transform().position();
    // The arm keeps its length of 3 and stays level, and its direction has swung from straight
    // along z by the same 10 degrees.
    EXPECT_NEAR(arm.magnitude(), 3.0f, 1e-4f);
    EXPECT_NEAR(arm.y, 0.0f, 1e-5f);
    EXPECT_NEAR(Vector3::angle({0, 0, 1}, arm), 10.0f, 0.01f);
}

}  // namespace
}  // namespace ak::test
