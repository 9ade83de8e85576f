// Credits start from the stored value so a stale in-memory balance cannot lose one; debits start
// from memory. Both saturate at the ends of the 32-bit range instead of wrapping around.
#include "career/Keuangan.h"

#include <cstdint>
#include <limits>

#include "career/SavedGame.h"
#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"

namespace ak {

int Keuangan::startingCurrency = Keuangan::kStartingCurrency;
int Keuangan::currency = 0;

namespace {
SettingsStore* g_store = nullptr;
unsigned g_changes = 0;
int g_lastSeen = 0;

int saturate(int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

SettingsStore* storeOrLog() {
    if (!g_store) log::error("Keuangan: no settings store bound; the wallet is not saved");
    return g_store;
}

SavedGame saved(SettingsStore* s) {
    return SavedGame(s, "Keuangan");
}

// Counts a change of the balance, whoever made it: the displays redraw on the count.
void noteBalance() {
    if (Keuangan::currency == g_lastSeen) return;
    g_lastSeen = Keuangan::currency;
    ++g_changes;
}
}  // namespace

void Keuangan::bind(SettingsStore* s) {
    g_store = s;
}
SettingsStore* Keuangan::store() {
    return g_store;
}
unsigned Keuangan::changes() {
    noteBalance();  // a test or a tool may set the class-wide value directly
    return g_changes;
}

void Keuangan::ClearData() {
    if (SettingsStore* s = storeOrLog()) s->deleteAll();
    currency = startingCurrency;
    SaveCurrency();
    log::message("Uang Di reset");
}

void Keuangan::SaveCurrency() {
    noteBalance();
    if (SettingsStore* s = storeOrLog()) saved(s).set(SavedGame::Currency, currency);
}

void Keuangan::AddCurrency(int amount) {
    if (SettingsStore* s = storeOrLog()) currency = s->getInt(SavedGame::Currency.name, currency);
    currency = saturate(int64_t(currency) + amount);
    SaveCurrency();
}

void Keuangan::DeductCurrency(int amount) {
    currency = saturate(int64_t(currency) - amount);
    SaveCurrency();
}

void Keuangan::LoadCurrency() {
    SettingsStore* s = storeOrLog();
    if (!s) return;
    const SavedGame game = saved(s);
    // The store reads a value it cannot hold (text, a fraction, beyond 32 bits) as absent or as
    // the default. Only a store that never saw a game is a fresh install: a started one (the
    // garage's first-run grant is there) that lost its balance keeps its buses and its livery.
    if (!game.has(SavedGame::Currency.name) && !game.has(SavedGame::FirstRun.name)) {
        ClearData();
        return;
    }
    if (!game.holdsInt(SavedGame::Currency.name)) {
        log::warning(
            "Keuangan: the stored balance is not a 32-bit number; it starts again at {}, "
            "the rest of the game is kept",
            startingCurrency);
        currency = startingCurrency;
        SaveCurrency();
        return;
    }
    currency = game.get(SavedGame::Currency);
    noteBalance();
}

void Keuangan::Unlock(std::string_view name) {
    if (SettingsStore* s = storeOrLog()) s->setInt(name, 1);
}

}  // namespace ak
