// The name table for keys, mouse buttons and controller parts.
#include "platform/input/Keys.h"

#include <SDL.h>

#include <array>
#include <cctype>
#include <climits>
#include <cstdint>
#include <string>
#include <utility>

namespace ak {

// Translates between names and numbers in both directions, for keys, mouse buttons and controller
// parts. A key name is tried against kNamedKeys, then as a single character, then as a numbered
// key; keyName tries the same three forms in the same order. The other kinds use arrays in which
// the position is the number. The asserts stop the build if the constants in Keys.h no longer
// agree with SDL.
static_assert(keys::Right == SDLK_RIGHT && keys::Left == SDLK_LEFT && keys::Up == SDLK_UP &&
              keys::Down == SDLK_DOWN && keys::F1 == SDLK_F1 && keys::Return == SDLK_RETURN &&
              keys::Escape == SDLK_ESCAPE && keys::Space == SDLK_SPACE);
// Both enums count up from 0, so an enumerator added or dropped earlier shifts the last one and
// fails here.
static_assert(int(PadAxis::TriggerRight) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT &&
              int(PadButton::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);

namespace {

// Names must be written in lower case: keyFromName lowers its input before comparing, so a capital
// here would never match.
struct NamedKey {
    const char* name;
    KeyCode code;
};

// Named keys that are not a single printable character. The first name of a code is canonical.
constexpr NamedKey kNamedKeys[] = {
    {"space", SDLK_SPACE},
    {"return", SDLK_RETURN},
    {"escape", SDLK_ESCAPE},
    {"backspace", SDLK_BACKSPACE},
    {"tab", SDLK_TAB},
    {"delete", SDLK_DELETE},
    {"insert", SDLK_INSERT},
    {"home", SDLK_HOME},
    {"end", SDLK_END},
    {"page up", SDLK_PAGEUP},
    {"page down", SDLK_PAGEDOWN},
    {"up", SDLK_UP},
    {"down", SDLK_DOWN},
    {"left", SDLK_LEFT},
    {"right", SDLK_RIGHT},
    {"left shift", SDLK_LSHIFT},
    {"right shift", SDLK_RSHIFT},
    {"left ctrl", SDLK_LCTRL},
    {"right ctrl", SDLK_RCTRL},
    {"left alt", SDLK_LALT},
    {"right alt", SDLK_RALT},
    {"caps lock", SDLK_CAPSLOCK},
    {"f1", SDLK_F1},
    {"f2", SDLK_F2},
    {"f3", SDLK_F3},
    {"f4", SDLK_F4},
    {"f5", SDLK_F5},
    {"f6", SDLK_F6},
    {"f7", SDLK_F7},
    {"f8", SDLK_F8},
    {"f9", SDLK_F9},
    {"f10", SDLK_F10},
    {"f11", SDLK_F11},
    {"f12", SDLK_F12},
    {"[0]", SDLK_KP_0},
    {"[1]", SDLK_KP_1},
    {"[2]", SDLK_KP_2},
    {"[3]", SDLK_KP_3},
    {"[4]", SDLK_KP_4},
    {"[5]", SDLK_KP_5},
    {"[6]", SDLK_KP_6},
    {"[7]", SDLK_KP_7},
    {"[8]", SDLK_KP_8},
    {"[9]", SDLK_KP_9},
    {"[+]", SDLK_KP_PLUS},
    {"[-]", SDLK_KP_MINUS},
    {"[*]", SDLK_KP_MULTIPLY},
    {"[/]", SDLK_KP_DIVIDE},
    {"[.]", SDLK_KP_PERIOD},
    {"enter", SDLK_KP_ENTER},
    {"back", SDLK_AC_BACK},
};

std::string lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values other than EOF, so a byte above 127 must pass
    // through unsigned char first.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The order must follow MouseButton. Raising the count without adding a name would leave a null
// pointer for indexOf to compare with.
constexpr std::array<const char*, kMouseButtonCount> kMouseNames = {"left", "right", "middle"};
// Same order as PadAxis.
constexpr std::array<const char*, kPadAxisCount> kPadAxisNames = {"leftx",  "lefty",       "rightx",
                                                                  "righty", "lefttrigger", "righttrigger"};
// Same order as PadButton.
constexpr std::array<const char*, kPadButtonCount> kPadButtonNames = {"a",
                                                                      "b",
                                                                      "x",
                                                                      "y",
                                                                      "back",
                                                                      "guide",
                                                                      "start",
                                                                      "leftstick",
                                                                      "rightstick",
                                                                      "leftshoulder",
                                                                      "rightshoulder",
                                                                      "dpup",
                                                                      "dpdown",
                                                                      "dpleft",
                                                                      "dpright"};

// Ignores case and returns the position, so "DpUp" among the pad buttons gives 11, the value of
// DpadUp.
template <size_t N>
std::optional<int> indexOf(const std::array<const char*, N>& names, std::string_view name) {
    const std::string l = lower(name);
    for (size_t i = 0; i < N; ++i)
        if (l == names[i]) return static_cast<int>(i);
    return std::nullopt;
}

}  // namespace

std::optional<KeyCode> keyFromName(std::string_view name) {
    if (name.empty()) return std::nullopt;
    const std::string l = lower(name);
    for (const NamedKey& k : kNamedKeys)
        if (l == k.name) return k.code;
    // Printable ASCII keys are their own character (SDL's lower-case key symbols).
    if (l.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(l[0]);
        // Space and 127 are left out because the table covers them as "space" and "delete". "T"
        // was lowered above, so it gives 116, the code of "t".
        if (c > ' ' && c < 127) return static_cast<KeyCode>(c);
    }
    // Keys without a name travel as their number, so a recording keeps every key.
    constexpr std::string_view prefix = "keycode ";
    // Something must follow the prefix, so "keycode " alone is an unknown name.
    if (l.size() > prefix.size() && l.compare(0, prefix.size(), prefix) == 0) {
        // stol throws when there is no number or it does not fit a long; the empty catch lets both
        // end as an unknown name.
        try {
            size_t used = 0;
            const std::string digits = l.substr(prefix.size());
            long v = std::stol(digits, &used);
            // "keycode 12x" is refused because only 2 of its 3 characters were used. The upper
            // bound matters where long is 64 bits, before the value is narrowed to KeyCode.
            if (used == digits.size() && v > 0 && v <= INT32_MAX) return static_cast<KeyCode>(v);
        } catch (...) {
        }
    }
    return std::nullopt;
}

std::string keyName(KeyCode code) {
    // Searched first so that a named code keeps its name: 13 gives "return" rather than "keycode
    // 13".
    for (const NamedKey& k : kNamedKeys)
        if (k.code == code) return k.name;
    if (code > ' ' && code < 127) return std::string(1, static_cast<char>(code));
    // Zero and negative codes fall past this to the empty string.
    if (code > 0) return "keycode " + std::to_string(code);
    return {};
}

std::optional<int> mouseButtonFromName(std::string_view name) {
    // A digit is taken as the button number itself, so "1" gives 1, the same as "right". "3" is
    // out of range, goes on to the names and finds nothing.
    if (name.size() == 1 && name[0] >= '0' && name[0] < '0' + kMouseButtonCount) return name[0] - '0';
    return indexOf(kMouseNames, name);
}

const char* mouseButtonName(int button) {
    // The range is checked before the cast, since -1 as a size_t would index far outside the
    // array. Out of range gives "", not null.
    return button >= 0 && button < kMouseButtonCount ? kMouseNames[static_cast<size_t>(button)] : "";
}

std::optional<int> padAxisFromName(std::string_view name) {
    return indexOf(kPadAxisNames, name);
}
std::optional<int> padButtonFromName(std::string_view name) {
    return indexOf(kPadButtonNames, name);
}

const char* padAxisName(int axis) {
    return axis >= 0 && axis < kPadAxisCount ? kPadAxisNames[static_cast<size_t>(axis)] : "";
}
const char* padButtonName(int button) {
    return button >= 0 && button < kPadButtonCount ? kPadButtonNames[static_cast<size_t>(button)] : "";
}

}  // namespace ak
