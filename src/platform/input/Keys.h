// Key codes and their names: the engine speaks SDL key codes, the game and scripts speak names
// ("space", "left shift", "f1", "c").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ak {

// An SDL key code (layout-dependent key symbol); 0 is no key.
using KeyCode = int32_t;

namespace keys {
// The few the engine itself needs by value; everything else goes by name.
constexpr KeyCode None = 0;
constexpr KeyCode Return = '\r';
constexpr KeyCode Escape = 27;
constexpr KeyCode Space = ' ';
constexpr KeyCode Backspace = '\b';
constexpr KeyCode Tab = '\t';
constexpr KeyCode Right = 79 | (1 << 30);
constexpr KeyCode Left = 80 | (1 << 30);
constexpr KeyCode Down = 81 | (1 << 30);
constexpr KeyCode Up = 82 | (1 << 30);
constexpr KeyCode F1 = 58 | (1 << 30);
}  // namespace keys

// Lower-case names: letters and digits as themselves, "space", "return", "escape", "up",
// "left shift", "f1"..."f12", "[0]".."[9]" for the keypad, "keycode N" for a key without a
// name. Empty when the name is unknown.
std::optional<KeyCode> keyFromName(std::string_view name);
// The canonical name of a code ("" for no key).
std::string keyName(KeyCode code);

// Mouse buttons as the game numbers them: 0 left, 1 right, 2 middle.
enum class MouseButton : uint8_t { Left = 0, Right = 1, Middle = 2 };
constexpr int kMouseButtonCount = 3;
std::optional<int> mouseButtonFromName(std::string_view name);
const char* mouseButtonName(int button);

// A game controller, in SDL's numbering of axes and buttons.
enum class PadAxis : uint8_t { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight };
constexpr int kPadAxisCount = 6;
enum class PadButton : uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight
};
constexpr int kPadButtonCount = 15;
std::optional<int> padAxisFromName(std::string_view name);
std::optional<int> padButtonFromName(std::string_view name);
const char* padAxisName(int axis);
const char* padButtonName(int button);

}  // namespace ak
