// A copied menu is the same scene data with bookkeeping of its own: it reports its own problems
// once more, for itself.
#include <gtest/gtest.h>

#include "MenuFixture.h"

using namespace ak;

namespace {
struct MenuCopy : test::MenuFixture {};
}  // namespace

TEST_F(MenuCopy, EveryFieldIsCopiedAndTheBookkeepingStartsAfresh) {
    begin();
    menu->NextCar();
    Keuangan::bind(nullptr);  // the wallet loses its store: each menu says so once
    log::Capture cap;
    menu->LoadValues();
    menu->LoadValues();
    EXPECT_EQ(cap.countContaining("the wallet has no settings store"), 1);

    MenuManager* copy = world->instantiate(menu->object())->getComponent<MenuManager>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GameID, menu->GameID);
    EXPECT_EQ(copy->kotaTujuh, menu->kotaTujuh);
    EXPECT_EQ(copy->Values, menu->Values);
    EXPECT_EQ(copy->vehicleNames, menu->vehicleNames);
    EXPECT_EQ(copy->vehicles.size(), menu->vehicles.size());
    EXPECT_EQ(copy->ID, menu->ID);
    EXPECT_EQ(copy->Uang.get(), menu->Uang.get()) << "a text outside the copied object stays the same text";
    copy->LoadValues();
    copy->LoadValues();
    EXPECT_EQ(cap.countContaining("the wallet has no settings store"), 2) << "the copy's own report, once";
    Keuangan::bind(store.get());
}
