// The route code is the one the menu stored under "Kota"; the money goes through the wallet.
#include "career/OngkosManager.h"

#include "career/Keuangan.h"
#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"
#include "platform/settings/SettingsStore.h"

namespace ak {

int OngkosManager::routeBonus(std::string_view kota) {
    if (kota.empty() || kota == "satu") return 1000000;
    if (kota == "dua") return 6000000;
    if (kota == "tiga") return 5000000;
    if (kota == "empat" || kota == "lima" || kota == "tujuh") return 2000000;
    if (kota == "enam") return 4000000;
    return 0;
}

void OngkosManager::reflect(TypeBuilder<OngkosManager>& t) {
    t.opArg("Ongkos", &OngkosManager::Ongkos);
}

void OngkosManager::Ongkos(int amount) {
    Keuangan::AddCurrency(amount);
}

void OngkosManager::onEnable() {
    if (paid_) return;
    paid_ = true;
    SettingsStore* store = world().service<SettingsStore>();
    if (!store) store = Keuangan::store();
    if (!store) {
        log::error("OngkosManager: no settings store, so no route is known; no route bonus is paid");
        return;
    }
    const std::string kota = store->getString("Kota");
    if (kota.empty() && store->hasKey("Kota") && store->getString("Kota", "?") == "?") {
        log::warning("OngkosManager: the stored \"Kota\" is not a text; no route bonus is paid");
        return;
    }
    const int bonus = routeBonus(kota);
    if (bonus == 0) {
        log::warning("OngkosManager: \"{}\" is not a route; no route bonus is paid", kota);
        return;
    }
    Ongkos(bonus);
}

}  // namespace ak
