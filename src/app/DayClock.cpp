/*
 * Works out the hour a drive starts at and the length of its day from the saved options.
 * fromSettings passes the saved start time and the caller's device hour to startHour; a saved
 * value that cannot be used gives way to a default with a warning, so a drive can start whatever
 * the save holds.
 */
#include "app/DayClock.h"

#include <cmath>
#include <ctime>

#include "career/SavedGame.h"
#include "platform/core/Log.h"

namespace ak::dayclock {

float startHour(std::string_view choice, float clockHour) {
    if (choice.empty() || choice == "morning") return kMorning;
    if (choice == "noon") return kNoon;
    if (choice == "evening") return kEvening;
    if (choice == "night") return kNight;
    if (choice == "clock") {
        // Exactly 24 is refused, since midnight is 0.
        if (std::isfinite(clockHour) && clockHour >= 0.0f && clockHour < 24.0f) return clockHour;
        log::warning("Day clock: the device's hour {} is not one of a day; starting in the morning",
                     clockHour);
        return kMorning;
    }
    log::warning(
        "Day clock: \"{}\" is not a start time (morning, noon, evening, night, clock); starting in "
        "the morning",
        choice);
    return kMorning;
}

float localHour() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return kMorning;
    // Seconds are dropped: 21:45 gives 21 + 45 / 60 = 21.75, and 23:59 stays below 24.
    return static_cast<float>(local.tm_hour) + static_cast<float>(local.tm_min) / 60.0f;
}

DayStart fromSettings(const SavedGame& saved, float clockHour) {
    DayStart d;
    d.hour = startHour(saved.get(SavedGame::StartTime), clockHour);
    // With nothing stored, the struct's own default stays and no warning is logged.
    if (const std::optional<int> minutes = saved.find(SavedGame::DayLength)) {
        if (*minutes >= kMinDayMinutes && *minutes <= kMaxDayMinutes)
            d.dayLengthMinutes = static_cast<float>(*minutes);
        else
            log::warning("Day clock: a day of {} minutes is outside {} to {}; using {}", *minutes,
                         kMinDayMinutes, kMaxDayMinutes, kDefaultDayMinutes);
    }
    return d;
}

}  // namespace ak::dayclock
