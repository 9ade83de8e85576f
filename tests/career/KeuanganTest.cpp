/*
 * Checks the wallet's reset on first load, its credits and debits, its limits and its unlock mark
 * against a settings store in a temporary folder. Keuangan keeps the balance and the store pointer
 * in statics, so the fixture binds a fresh store and zeroes the balance before each test. The
 * tests then put different numbers in the store and in memory to show which one an operation
 * starts from.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "career/Keuangan.h"
#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"

using namespace ak;

namespace {
struct Wallet : ::testing::Test {
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("ak_wallet_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        ASSERT_TRUE(store.open(dir));
        Keuangan::bind(&store);
        Keuangan::currency = 0;
    }
    void TearDown() override {
        // Unbind before closing: the static pointer would otherwise outlive the store, which dies
        // with the fixture.
        Keuangan::bind(nullptr);
        store.close();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    SettingsStore store;
};
}  // namespace

TEST_F(Wallet, FirstLoadResetsEverythingAndGrantsTheStartingBalance) {
    store.setInt("Car2", 3);
    store.setString("Kota", "dua");
    store.deleteKey("Currency");
    log::Capture cap;
    Keuangan::LoadCurrency();
    EXPECT_EQ(Keuangan::currency, 1000000);
    EXPECT_EQ(store.getInt("Currency"), 1000000);
    EXPECT_FALSE(store.hasKey("Car2"));  // a reset deletes every key, not only the money
    EXPECT_FALSE(store.hasKey("Kota"));
    EXPECT_TRUE(cap.contains("Uang Di reset"));
    // A stored balance is read as it is, negative too.
    store.setInt("Currency", -5);
    Keuangan::LoadCurrency();
    EXPECT_EQ(Keuangan::currency, -5);
}

TEST_F(Wallet, CreditsStartFromTheStoreDebitsFromMemory) {
    store.setInt("Currency", 1000000);
    Keuangan::currency = 0;  // stale
    Keuangan::AddCurrency(300000);
    Keuangan::currency = 42;  // stale again
    Keuangan::AddCurrency(700000);
    EXPECT_EQ(store.getInt("Currency"), 2000000);
    EXPECT_EQ(Keuangan::currency, 2000000);
    Keuangan::currency = 500;
    // 500 in memory less 1000 gives -500; starting from the 2000000 in the store would give
    // 1999000.
    Keuangan::DeductCurrency(1000);
    EXPECT_EQ(store.getInt("Currency"), -500);
}

TEST_F(Wallet, BalanceSaturatesInsteadOfWrapping) {
    store.setInt("Currency", 2147483000);
    // 2147483000 + 700000 is 2148183000, past the int maximum of 2147483647, so the balance stops
    // there.
    Keuangan::AddCurrency(700000);
    EXPECT_EQ(Keuangan::currency, 2147483647);
    EXPECT_EQ(store.getInt("Currency"), 2147483647);
    Keuangan::currency = -2147483000;
    Keuangan::DeductCurrency(700000);
    EXPECT_EQ(Keuangan::currency, -2147483647 - 1);
}

TEST_F(Wallet, UnlockWritesOneWhichIsNotOwnership) {
    Keuangan::Unlock("Car4");
    EXPECT_EQ(store.getInt("Car4"), 1);
}
