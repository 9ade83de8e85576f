// The engine's own input events, free of SDL, and the per-frame script made of them: tests
// drive input with one, and a recording is one.
//
// One event a line, "<frame> <what> <arguments>", '#' starts a comment:
//   0 key down right          0 key up space            3 mouse move 640 360
//   3 mouse down left         9 mouse up left           4 wheel 0 1
//   5 touch down 7 100 200    6 touch move 7 120 200    8 touch up 7     8 touch cancel 7
//   2 tilt 0.3 -0.95 0        1 pad axis leftx -0.5     1 pad down a     4 pad up a
//   7 release all             2 text %2Fhome%2Fani%20b.png   (typed text, percent-encoded)
// Frames count from 0, the first frame sampled after the script starts playing. Positions are
// screen pixels with the origin at the bottom-left, y up (the way the game reads them). A touch
// names its finger with any number; the engine numbers fingers from 0 as a phone does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Keys.h"

namespace ak {

struct InputEvent {
    enum class Kind : uint8_t {
        KeyDown,
        KeyUp,
        MouseMove,
        MouseDown,
        MouseUp,
        Wheel,
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        Tilt,
        PadAxis,
        PadDown,
        PadUp,
        ReleaseAll,  // the window lost the focus: whatever was held is let go
        Text         // characters typed, as the keyboard layout made them (UTF-8 in `text`)
    };
    Kind kind = Kind::KeyDown;
    // Key code, mouse button, the device's finger id, or the controller's axis or button.
    int64_t code = 0;
    float x = 0, y = 0, z = 0;
    std::string text;
    bool operator==(const InputEvent&) const = default;

    static InputEvent key(Kind k, KeyCode c) { return {k, c, 0, 0, 0}; }
    static InputEvent mouseMove(float x, float y) { return {Kind::MouseMove, 0, x, y, 0}; }
    static InputEvent mouseButton(bool down, int button) {
        return {down ? Kind::MouseDown : Kind::MouseUp, button, 0, 0, 0};
    }
    static InputEvent touch(Kind k, int64_t finger, float x = 0, float y = 0) { return {k, finger, x, y, 0}; }
    static InputEvent typed(std::string utf8) { return {Kind::Text, 0, 0, 0, 0, std::move(utf8)}; }
    static InputEvent tilt(float x, float y, float z) { return {Kind::Tilt, 0, x, y, z}; }
};

struct ScriptedEvent {
    int frame = 0;
    InputEvent event;
    bool operator==(const ScriptedEvent&) const = default;
};

class InputScript {
public:
    // Bad lines are logged with their line number and skipped; the rest of the script stands.
    static InputScript parse(std::string_view text, std::string_view sourceName = "input script");
    // Empty (after a log line) when the file cannot be read.
    static std::optional<InputScript> load(const std::string& path);
    bool save(const std::string& path) const;
    std::string toText() const;

    void add(int frame, const InputEvent& e);
    const std::vector<ScriptedEvent>& events() const { return events_; }
    bool empty() const { return events_.empty(); }
    // The last frame that holds an event (-1 when empty).
    int lastFrame() const { return events_.empty() ? -1 : events_.back().frame; }
    int errorCount() const { return errors_; }
    bool operator==(const InputScript& o) const { return events_ == o.events_; }

private:
    std::vector<ScriptedEvent> events_;  // by frame, in order of addition within a frame
    int errors_ = 0;
};

}  // namespace ak
