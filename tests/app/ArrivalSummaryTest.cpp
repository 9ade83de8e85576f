// The arrival panel's lines in both number formats.
#include <gtest/gtest.h>

#include "app/HudArrival.h"
#include "platform/core/Format.h"

using namespace ak;

// The total is 700000 + 2000000. The cargo's 600000, two deliveries at 300000 each, is listed but
// left out because it has already been paid.
TEST(ArrivalSummary, LinesUseTheLocalesGroupingAndTheTotalIsFarePlusBonus) {
    ArrivalFigures f;
    f.fare = 700000;
    f.bonus = 2000000;
    f.passengers = 9;
    f.deliveries = 2;
    EXPECT_EQ(f.total(), 2700000);
    const ArrivalLines id = arrivalLines(f, NumberLocale::indonesian());
    EXPECT_EQ(id.fare, "Ongkos tiket: 700.000");
    EXPECT_EQ(id.passengers, "Penumpang: 9 orang, bonus 2.000.000");
    EXPECT_EQ(id.cargo, "Barang: 2 antar, 600.000 (sudah dibayar)");
    EXPECT_EQ(id.total, "Total diterima: 2.700.000");
    // The locale changes only the number format; the labels stay Indonesian, and zero figures
    // still give complete lines.
    const ArrivalLines en = arrivalLines(ArrivalFigures{}, NumberLocale::english());
    EXPECT_EQ(en.fare, "Ongkos tiket: 0");
    EXPECT_EQ(en.cargo, "Barang: 0 antar, 0 (sudah dibayar)");
    EXPECT_EQ(en.total, "Total diterima: 0");
}
