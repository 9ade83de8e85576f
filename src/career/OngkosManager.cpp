// The route code and the fare are the ones the menu stored; the money goes through the wallet.
#include "career/OngkosManager.h"

#include "career/Keuangan.h"
#include "career/RouteTable.h"
#include "career/SavedGame.h"
#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/settings/SettingsStore.h"

namespace ak {

// Zero doubles as "no such route": onEnable warns and pays nothing on it, so a route in the table
// needs a bonus other than 0 to be recognised.
int OngkosManager::routeBonus(std::string_view kota) {
    const RouteInfo* route = RouteTable::find(kota);
    return route ? route->bonus : 0;
}

// Both ends of the range are paid: 10,000,000 is credited, while 10,000,001 or -1 only logs a
// warning and leaves the wallet as it was.
void OngkosManager::payFare(const SavedGame& saved) {
    const int amount = saved.get(SavedGame::Tiket);
    log::message("total Ongkos{}", amount);
    if (amount < 0 || amount > kMaxFare)
        log::warning("GameManager: the stored fare {} is not one a route pays (0 to {}); no fare is paid",
                     amount, kMaxFare);
    else
        Keuangan::AddCurrency(amount);
}

void OngkosManager::reflect(TypeBuilder<OngkosManager>& t) {
    t.field("hiddenAtFinish", &OngkosManager::hiddenAtFinish);
    t.opArg("Ongkos", &OngkosManager::Ongkos).op("showFinish", &OngkosManager::showFinish);
}

void OngkosManager::showFinish() {
    for (const Ref<SceneObject>& covered : hiddenAtFinish)
        if (SceneObject* o = covered.get(); o && o->activeSelf()) o->setActive(false);
    // Switching the panel on is what leads to onEnable and so to the bonus; nothing is paid from
    // here directly.
    if (!object().activeSelf()) object().setActive(true);
}

bool OngkosManager::payFareOnce(const SavedGame& saved) {
    if (paid_.fare) {
        log::warning("OngkosManager: the fare of this drive is already paid");
        return false;
    }
    // Marked before paying, so a stored fare that payFare refuses still uses up this drive's one
    // payment. True means that this call was the first, not that money moved.
    paid_.fare = true;
    payFare(saved);
    object().setActive(false);
    return true;
}

void OngkosManager::Ongkos(int amount) {
    Keuangan::AddCurrency(amount);
}

void OngkosManager::onEnable() {
    if (paid_.bonus) return;
    // Set before the checks below, so a missing store or an unknown route is reported once and not
    // tried again when the panel is next enabled.
    paid_.bonus = true;
    SettingsStore* store = world().service<SettingsStore>();
    if (!store) store = Keuangan::store();
    if (!store) {
        log::error("OngkosManager: no settings store, so no route is known; no route bonus is paid");
        return;
    }
    const SavedGame saved(store, "OngkosManager");
    // A number under this key cannot be a route code, so it is turned away before being read as
    // text.
    if (saved.holdsInt(SavedGame::Kota.name)) {
        log::warning("OngkosManager: the stored \"{}\" is not a text; no route bonus is paid",
                     SavedGame::Kota.name);
        return;
    }
    const std::string kota = saved.get(SavedGame::Kota);
    const int bonus = routeBonus(kota);
    if (bonus == 0) {
        log::warning("OngkosManager: \"{}\" is not a route; no route bonus is paid", kota);
        return;
    }
    Ongkos(bonus);
}

}  // namespace ak
