// The route bonus: paid once, when the payer is first enabled, by the stored route code; nothing
// for a code that names no route or a value that is not a code. The finish on the same payer:
// its panel over the controls, the fare once a drive, and a copy that pays its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "career/Keuangan.h"
#include "career/OngkosManager.h"
#include "career/RouteTypes.h"
#include "career/SavedGame.h"
#include "platform/core/Log.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/scene/World.h"
#include "platform/settings/SettingsStore.h"

using namespace ak;

namespace {

// Gives each test its own world and memory-only store. The wallet, Keuangan, is reached through
// static members that outlive a test, so SetUp binds and clears it and TearDown lets it go.
class RouteMoney : public ::testing::Test {
protected:
    void SetUp() override {
        registerRouteTypes();
        world.provide(store);
        // The wallet is bound to the same store the world provides, so the route code a payer
        // reads and the balance it changes live in one place.
        Keuangan::bind(store.get());
        store->setInt("Currency", 0);
        Keuangan::currency = 0;
    }
    // Runs before the fixture's members are destroyed, so the wallet is not left holding the raw
    // pointer of a store that is gone.
    void TearDown() override { Keuangan::bind(nullptr); }
    // The component is enabled as it is added to an active object, so the bonus has been paid by
    // the time this returns.
    OngkosManager* payer() { return world.createObject("Ongkos")->addComponent<OngkosManager>(); }
    // Reads the stored balance, not Keuangan::currency, so a payment that never reached the store
    // would fail.
    int balance() const { return store->getInt("Currency"); }

    World world;
    std::shared_ptr<SettingsStore> store = std::make_shared<SettingsStore>();  // memory only
};

TEST_F(RouteMoney, BonusByRouteCodePaidOnceWhenFirstEnabled) {
    // A missing key pays the same 1000000 as "satu". Codes must match exactly: "Satu" with a
    // capital and "satu " with a trailing space pay 0, like the unknown "delapan".
    const struct {
        const char* kota;  // null: no key stored
        int bonus;
    } rows[] = {{nullptr, 1000000}, {"", 1000000},      {"satu", 1000000}, {"dua", 6000000},
                {"tiga", 5000000},  {"empat", 2000000}, {"lima", 2000000}, {"enam", 4000000},
                {"tujuh", 2000000}, {"delapan", 0},     {"Satu", 0},       {"satu ", 0}};
    for (const auto& row : rows) {
        const std::string name = row.kota ? row.kota : "(none)";
        if (row.kota)
            store->setString("Kota", row.kota);
        else
            store->deleteKey("Kota");
        // Starting from 500 shows that the bonus is added to the stored balance and does not
        // replace it: "dua" gives 6000500.
        store->setInt("Currency", 500);
        log::Capture cap;
        OngkosManager* o = payer();
        EXPECT_EQ(balance(), 500 + row.bonus) << name;
        // The capture is new in each row, so the count is that row's own: one message where
        // nothing is paid, none where something is.
        EXPECT_EQ(cap.countContaining("is not a route; no route bonus is paid"), row.bonus == 0 ? 1 : 0)
            << name;
        // Both ways of enabling again are tried, through the component and through its object.
        o->setEnabled(false);
        o->setEnabled(true);
        o->object().setActive(false);
        o->object().setActive(true);
        EXPECT_EQ(balance(), 500 + row.bonus) << name << ": once only";
        // Removes this row's payer before the next row creates its own.
        world.destroy(&o->object());
        world.runFrames(1, 0.1);
    }
}

TEST_F(RouteMoney, AStoredCodeThatIsNotTextPaysNothing) {
    // A number under the key, not a word. It is not read as the second route and does not fall
    // back to the 1000000 that a missing key pays.
    store->setInt("Kota", 2);
    log::Capture cap;
    payer();
    EXPECT_EQ(balance(), 0);
    EXPECT_TRUE(cap.contains("the stored \"Kota\" is not a text"));
}

TEST_F(RouteMoney, PayerCreatedDisabledPaysWhenEnabledAndItsOperationPaysAnyAmount) {
    store->setString("Kota", "enam");
    OngkosManager* o = nullptr;
    {
        // The batch holds back enabling until it closes, so setEnabled(false) comes in time;
        // without it the bonus would already be paid inside addComponent.
        World::Batch batch(world);
        o = world.createObject("Ongkos")->addComponent<OngkosManager>();
        o->setEnabled(false);
    }
    EXPECT_EQ(balance(), 0);
    o->setEnabled(true);
    EXPECT_EQ(balance(), 4000000);
    const OperationInfo* op = o->typeInfo()->operation("Ongkos");
    ASSERT_NE(op, nullptr);
    ASSERT_TRUE(op->callWithArgument);
    // The bonus is already spent at this point, yet the 250 goes through: the once-only rule
    // covers the bonus, not the operation.
    op->callWithArgument(*o, Value{250});
    EXPECT_EQ(balance(), 4000250);
    // A copy is a payer of its own.
    world.instantiate(o->object());
    // The original has paid, but that does not carry over to the copy, which adds 4000000 to
    // 4000250.
    EXPECT_EQ(balance(), 8000250);
}

}  // namespace

TEST_F(RouteMoney, FinishShowsItsPanelOverTheControlsAndPaysTheBonusAndTheFareOnceEach) {
    store->setString("Kota", "dua");
    store->setInt("Tiket", 300000);
    const SavedGame saved(store.get(), "test");
    SceneObject *panel, *controls, *top;
    {
        World::Batch batch(world);
        controls = world.createObject("Controls");
        top = world.createObject("Top bar");
        panel = world.createObject("Finish panel");
        // Hidden within the batch, so the payer on the panel is not enabled yet and the balance is
        // still 0 below.
        panel->setActive(false);
        panel->addComponent<OngkosManager>()->hiddenAtFinish = {controls, top};
    }
    auto* finish = panel->getComponent<OngkosManager>();
    EXPECT_EQ(balance(), 0);
    // Showing the panel enables the payer on it, and that pays the bonus of 6000000.
    finish->showFinish();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_FALSE(top->activeSelf());
    EXPECT_EQ(balance(), 6000000);

    EXPECT_TRUE(finish->payFareOnce(saved));
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(balance(), 6300000);
    // The panel comes up a second time, but neither the bonus nor the 300000 fare is paid again.
    finish->showFinish();
    EXPECT_FALSE(finish->payFareOnce(saved));
    EXPECT_EQ(balance(), 6300000) << "a second arrival or press pays nothing";

    // A copy keeps what it covers and pays its own drive afresh.
    panel->setActive(false);
    SceneObject* copy = world.instantiate(*panel);
    auto* second = copy->getComponent<OngkosManager>();
    ASSERT_EQ(second->hiddenAtFinish.size(), 2u);
    // Both objects lie outside the panel, so the copy refers to the same ones and not to
    // duplicates.
    EXPECT_EQ(second->hiddenAtFinish[0].get(), controls);
    EXPECT_EQ(second->hiddenAtFinish[1].get(), top);
    // The first finish left the controls hidden. They are shown again so that the check below
    // proves the copy hides them itself.
    controls->setActive(true);
    second->showFinish();
    EXPECT_FALSE(controls->activeSelf());
    // 6300000 plus the copy's own bonus of 6000000; its fare of 300000 follows.
    EXPECT_EQ(balance(), 12300000);
    EXPECT_TRUE(second->payFareOnce(saved));
    EXPECT_EQ(balance(), 12600000);
}
