// When a drive starts in the day and how fast the day goes: from the stored options, so that a
// route is driven in one light unless the player asks for the evening or the night.
#pragma once

#include <string_view>

namespace ak {

class SavedGame;

struct DayStart {
    float hour = 7.5f;
    float dayLengthMinutes = 240.0f;
};

namespace dayclock {

constexpr float kMorning = 7.5f;
constexpr float kNoon = 12.0f;
constexpr float kEvening = 17.0f;
constexpr float kNight = 21.0f;
// Ten real minutes a game hour: the longest route is driven well inside one light.
constexpr float kDefaultDayMinutes = 240.0f;
// Shorter than this the sun visibly races; longer than a real day the clock barely moves.
constexpr int kMinDayMinutes = 24;
constexpr int kMaxDayMinutes = 1440;

// "morning" or empty, "noon", "evening", "night", or "clock" (clockHour, the device's hour). Any
// other text logs a warning and starts in the morning.
float startHour(std::string_view choice, float clockHour);
// The device's local hour, 0 up to 24.
float localHour();
// Both settings; a day length outside kMinDayMinutes..kMaxDayMinutes logs and takes the default.
DayStart fromSettings(const SavedGame& saved, float clockHour);

}  // namespace dayclock
}  // namespace ak
