// The wallet: one class-wide balance mirrored into the stored balance, and the full reset.
#pragma once

#include <string_view>

#include "platform/scene/Component.h"

namespace ak {

class SettingsStore;

class Keuangan : public Component {
public:
    static constexpr int kStartingCurrency = 1000000;
    static int startingCurrency;
    // The in-memory balance that every scene and display reads.
    static int currency;

    // The store the class-wide operations write to; the executable binds the game's store.
    static void bind(SettingsStore* store);
    static SettingsStore* store();
    // Grows by one whenever the balance changes; a display redraws when it has moved.
    static unsigned changes();

    static void ClearData();
    static void SaveCurrency();
    static void AddCurrency(int amount);
    static void DeductCurrency(int amount);
    static void LoadCurrency();
    static void Unlock(std::string_view name);
};

}  // namespace ak
