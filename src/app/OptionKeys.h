// The stored settings (settings.db) that the desktop options add, all in one place so they can
// join the game's one list of stored keys. Types and defaults beside each.
#pragma once

namespace ak::optionkeys {

inline constexpr const char* Fullscreen = "Fullscreen";        // int 1 or 0; default 0
inline constexpr const char* FrameCap = "FrameCap";            // int 30, 60, or 0 for none; default 60
inline constexpr const char* VolumeMaster = "VolumeMaster";    // int 0..100 percent; default 100
inline constexpr const char* VolumeEffects = "VolumeEffects";  // int 0..100 percent; default 100
inline constexpr const char* Language = "Language";            // string "id" or "en"; default "id"
// "Key" followed by an action's id ("KeyThrottle"): the key's name ("k", "space"); absent: the
// action's own key.
inline constexpr const char* KeyPrefix = "Key";

}  // namespace ak::optionkeys
