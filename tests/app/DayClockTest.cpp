// The stored start time and day length a drive's clock is set from.
#include <gtest/gtest.h>

#include "app/DayClock.h"
#include "career/SavedGame.h"
#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"

using namespace ak;

TEST(DayClock, EachChoiceStartsAtItsHourAndAnUnknownOneInTheMorning) {
    struct Case {
        const char* choice;
        float clock;
        float hour;
        bool warns;
    } cases[] = {
        {"", 23.0f, dayclock::kMorning, false},     {"morning", 23.0f, dayclock::kMorning, false},
        {"noon", 23.0f, dayclock::kNoon, false},    {"evening", 3.0f, dayclock::kEvening, false},
        {"night", 3.0f, dayclock::kNight, false},   {"clock", 13.25f, 13.25f, false},
        {"clock", 24.0f, dayclock::kMorning, true}, {"clock", -1.0f, dayclock::kMorning, true},
        {"Malam", 3.0f, dayclock::kMorning, true},  {"NIGHT", 3.0f, dayclock::kMorning, true},
    };
    for (const Case& c : cases) {
        log::Capture cap;
        EXPECT_FLOAT_EQ(dayclock::startHour(c.choice, c.clock), c.hour) << c.choice << " " << c.clock;
        EXPECT_EQ(cap.contains("Day clock"), c.warns) << c.choice << " " << c.clock;
    }
}

TEST(DayClock, DefaultsDriveARouteInDaylightAndABadDayLengthIsIgnored) {
    SettingsStore store;
    const SavedGame saved(&store, "test");
    // Nothing stored: morning, and a day slow enough that an hour of driving moves it by six minutes.
    DayStart d = dayclock::fromSettings(saved, 2.0f);
    EXPECT_FLOAT_EQ(d.hour, dayclock::kMorning);
    EXPECT_FLOAT_EQ(d.dayLengthMinutes, dayclock::kDefaultDayMinutes);
    EXPECT_LE(60.0f * 24.0f / d.dayLengthMinutes, 6.0f);

    store.setString("StartTime", "night");
    store.setInt("DayLength", 60);
    d = dayclock::fromSettings(saved, 2.0f);
    EXPECT_FLOAT_EQ(d.hour, dayclock::kNight);
    EXPECT_FLOAT_EQ(d.dayLengthMinutes, 60.0f);

    for (int bad : {0, -5, 23, 1441}) {
        store.setInt("DayLength", bad);
        log::Capture cap;
        EXPECT_FLOAT_EQ(dayclock::fromSettings(saved, 2.0f).dayLengthMinutes, dayclock::kDefaultDayMinutes)
            << bad;
        EXPECT_TRUE(cap.contains("minutes")) << bad;
    }
    // A day length stored as text is read as absent, with a line, and the default holds.
    store.setString("DayLength", "long");
    EXPECT_FLOAT_EQ(dayclock::fromSettings(saved, 2.0f).dayLengthMinutes, dayclock::kDefaultDayMinutes);
}
