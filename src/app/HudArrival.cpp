/*
 * Fills the arrival panel's four text lines when the panel is enabled. Figures are gathered from
 * the saved game and the bus's components, formatted for the locale, then written to the labels.
 * Nothing refreshes them while the panel stays open, so the fare, city and counts must be final
 * before it shows.
 */
#include "app/HudArrival.h"

#include "career/CargoHold.h"
#include "career/JumlahPenumpang.h"
#include "career/Keuangan.h"
#include "career/OngkosManager.h"
#include "career/SavedGame.h"
#include "platform/core/Format.h"
#include "platform/scene/World.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Text.h"

namespace ak {

ArrivalLines arrivalLines(const ArrivalFigures& f, const NumberLocale& locale) {
    ArrivalLines l;
    l.fare = "Ongkos tiket: " + format::n0(f.fare, locale);
    l.passengers =
        "Penumpang: " + std::to_string(f.passengers) + " orang, bonus " + format::n0(f.bonus, locale);
    // The count is multiplied before formatting, so two deliveries show twice kDeliveryPay as one
    // grouped number.
    l.cargo = "Barang: " + std::to_string(f.deliveries) + " antar, " +
              format::n0(f.deliveries * CargoHold::kDeliveryPay, locale) + " (sudah dibayar)";
    l.total = "Total diterima: " + format::n0(f.total(), locale);
    return l;
}

ArrivalFigures ArrivalSummary::figures() const {
    ArrivalFigures f;
    SettingsStore* store = world().service<SettingsStore>();
    if (!store) store = Keuangan::store();
    const SavedGame saved(store, "ArrivalSummary");
    // The same rules as the payers: a fare outside what a route pays is not paid, so not shown.
    const int fare = saved.get(SavedGame::Tiket);
    // Both ends are inclusive: kMaxFare itself is shown, while kMaxFare + 1 or -1 becomes 0.
    f.fare = fare >= 0 && fare <= OngkosManager::kMaxFare ? fare : 0;
    // Kota is read as a route's key only when it isn't stored as an integer; otherwise the bonus
    // keeps its default.
    if (!saved.holdsInt(SavedGame::Kota.name))
        f.bonus = OngkosManager::routeBonus(saved.get(SavedGame::Kota));
    // Without a tagged bus, or without either component, the matching count keeps its default and
    // the panel still fills.
    if (SceneObject* bus = world().findWithTag("Player")) {
        if (const auto* count = bus->getComponent<JumlahPenumpang>()) f.passengers = count->people();
        if (const auto* hold = bus->getComponent<CargoHold>()) f.deliveries = hold->delivered;
    }
    return f;
}

void ArrivalSummary::onEnable() {
    static const NumberLocale english = NumberLocale::english();
    const NumberLocale* locale = world().service<NumberLocale>();
    const ArrivalLines l = arrivalLines(figures(), locale ? *locale : english);
    // Each label is optional, so an unassigned one is skipped and the rest are still written.
    if (Text* t = TiketFinish.get()) t->text = l.fare;
    if (Text* t = PenumpangFinish.get()) t->text = l.passengers;
    if (Text* t = BarangFinish.get()) t->text = l.cargo;
    if (Text* t = TotalFinish.get()) t->text = l.total;
}

}  // namespace ak
