// The engine's input: device events are queued as they arrive (handleEvent) and turned into one
// state per frame at the input step of the frame; the game reads that state (keys, mouse,
// touches, tilt, named axes) for the rest of the frame. Scripts and recordings feed the same
// queue, so a replay gives the same per-frame states as the run it was recorded from.
//
// Coordinates: screen pixels, origin at the bottom-left, y up.
// Tilt: acceleration() in units of g in the screen's axes (x right, y up, z out of the screen
// toward the player), pointing the way gravity pulls: a device held upright reads (0, -1, 0),
// lying face up (0, 0, -1). With no accelerometer, the Horizontal keys (left/a, right/d) roll a
// pretend device about the screen's normal: keyTiltSpeed degrees a second up to keyTiltAngle
// either way, and back to level at the same speed when let go.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/InputScript.h"
#include "platform/input/Keys.h"
#include "platform/input/VirtualAxes.h"
#include "platform/scene/World.h"

union SDL_Event;

namespace ak {

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;       // small number, lowest free one at touch-down
    Vector2 position;       // screen pixels
    Vector2 deltaPosition;  // movement since the last frame
    float deltaTime = 0;    // seconds between the last two changes of this touch
    TouchPhase phase = TouchPhase::Began;
    bool fromMouse = false;  // the mouse standing in for a finger
    bool operator==(const Touch&) const = default;
};

// Everything the game can read of one frame's input.
struct InputFrame {
    std::vector<KeyCode> held, down, up;                // sorted
    std::vector<KeyCode> chorded;                       // of down: with Alt, Ctrl or Super held
    uint8_t mouseHeld = 0, mouseDown = 0, mouseUp = 0;  // bit per button
    Vector2 mousePosition, mouseDelta, wheel;
    std::vector<Touch> touches;
    Vector3 acceleration{0, -1, 0};
    float pad[kPadAxisCount] = {};
    uint32_t padHeld = 0, padDown = 0, padUp = 0;
    // The engine axes after smoothing, in the order of engineAxisNames().
    std::vector<float> axes, axesRaw;
    std::string text;  // typed this frame, in order (UTF-8)
    bool operator==(const InputFrame&) const;
};

// The keyboard side of one engine axis: the keys that push it down and up.
struct AxisKeys {
    std::vector<KeyCode> negative, positive;
};

class InputSystem : public EngineSystem {
public:
    InputSystem();
    ~InputSystem() override;

    // --- Feeding ---
    // The executable pumps every window event here. Events that are not input are ignored.
    void handleEvent(const SDL_Event& e);
    // The same path without SDL (tools, tests). Ignored while a script replays.
    void queueEvent(const InputEvent& e);
    // Needed to place SDL's normalised touch positions; window resize events update it.
    void setScreenSize(int width, int height);
    // Opens the accelerometers and controllers SDL knows of (when its sensor and controller
    // parts are initialised); controllers plugged in later open themselves.
    void openDevices();
    Vector2 screenSize() const { return screen_; }
    // The names of the controllers open now (a pad, a wheel), for the options screen.
    std::vector<std::string> padNames() const;

    // Step 2 of the frame. Runs once a frame however often it is called, so a system that needs
    // this frame's input (the interface) can ask for it first.
    void sampleInput(World& world) override;

    // --- Keys ---
    // Keys the player moved: a key pressed on the keyboard reads as the key it maps to, one that
    // maps to keys::None reads as nothing. Scripts and replays hold the translated keys already.
    void setKeyRemap(std::unordered_map<KeyCode, KeyCode> physicalToGame);
    // The keys that went down on the keyboard this frame, before the remapping (choosing a key).
    const std::vector<KeyCode>& physicalKeysDown() const { return physicalDown_; }
    bool getKey(KeyCode k) const;
    // A key that goes down while Alt, Ctrl or Super is held is a chord (Alt+Enter, Ctrl+R), not
    // the plain key: getKeyDown misses it and getChordDown sees it.
    bool getKeyDown(KeyCode k) const;
    bool getChordDown(KeyCode k) const;
    bool getKeyUp(KeyCode k) const;
    // By name; an unknown name is logged once and reads as a key never pressed.
    bool getKey(std::string_view name) const;
    bool getKeyDown(std::string_view name) const;
    bool getKeyUp(std::string_view name) const;
    // Text typed this frame as the keyboard layout made it (accents, shifted keys), in order.
    const std::string& typedText() const { return frame_.text; }
    // A text field has the keyboard: while it does, and for the rest of the frame it lets go in,
    // the key queries above (and the axes' keys) read as nothing pressed, so no other control
    // acts on the keys typed; the field reads frame() and typedText() itself.
    void setTextFocus(bool on);
    bool textFocus() const { return textFocus_; }
    bool anyKey() const { return !frame_.held.empty(); }
    bool anyKeyDown() const { return !frame_.down.empty(); }
    // An on-screen control holding a key: counts as held while at least one holder holds it.
    // Takes effect in the current frame (went down / went up included).
    void holdKey(KeyCode k);
    void releaseKey(KeyCode k);

    // --- Mouse ---
    bool getMouseButton(int button) const;
    bool getMouseButtonDown(int button) const;
    bool getMouseButtonUp(int button) const;
    Vector2 mousePosition() const { return frame_.mousePosition; }
    Vector2 mouseDelta() const { return frame_.mouseDelta; }
    Vector2 mouseScrollDelta() const { return frame_.wheel; }
    // The left button acts as one finger in touches() (on by default: the desktop has no other).
    bool mouseAsTouch = true;
    // "Mouse X"/"Mouse Y" read pixels moved this frame times this.
    float mouseSensitivity = 0.1f;

    // --- Touches ---
    int touchCount() const { return static_cast<int>(frame_.touches.size()); }
    // i out of range gives a default touch after a log line.
    const Touch& getTouch(int i) const;
    const std::vector<Touch>& touches() const { return frame_.touches; }
    // The touch with this finger id this frame, or null.
    const Touch* touchById(int fingerId) const;

    // --- Tilt ---
    Vector3 acceleration() const { return frame_.acceleration; }
    bool hasAccelerometer() const { return sensorSeen_; }
    float keyTiltSpeed = 90.0f;  // degrees per second
    float keyTiltAngle = 45.0f;  // degrees

    // --- Named axes ---
    // A virtual axis, while any control drives one under the name, else the engine's axis
    // ("Horizontal", "Vertical", "Jump", "Mouse X", "Mouse Y", "Mouse ScrollWheel"). Unknown
    // names are logged once and read 0.
    float getAxis(std::string_view name) const;
    float getAxisRaw(std::string_view name) const;
    // The engine's own axis, whatever drives the virtual one.
    float getEngineAxis(std::string_view name) const;
    float getEngineAxisRaw(std::string_view name) const;
    bool isVirtualAxis(std::string_view name) const { return virtual_->registered(name); }
    AxisDriver driveAxis(std::string name, std::function<float()> source = {}) {
        return virtual_->add(std::move(name), std::move(source));
    }
    VirtualAxes& virtualAxes() { return *virtual_; }
    static const std::vector<std::string>& engineAxisNames();
    // The keys of an engine axis (empty for an axis without keys): the one table that both the
    // engine axes and the on-screen buttons' default keys come from.
    static AxisKeys engineAxisKeys(std::string_view name);

    // --- Scripts and recordings ---
    // Starts at the next sampled frame (its frame 0). Live events are ignored until it ends.
    void play(InputScript script);
    bool playing() const { return playing_; }
    void stopPlaying();
    // Every event that reaches a frame, by frame from the next sampled one.
    void startRecording();
    InputScript stopRecording();
    bool recording() const { return recording_; }
    const InputFrame& frame() const { return frame_; }

private:
    struct AxisState {
        float value = 0;
    };
    struct Window;  // what happened between two samples
    void applyEvent(const InputEvent& e, Window& w);
    void touchEvent(const InputEvent& e, bool fromMouse, Window& w);
    bool effectiveHeld(KeyCode k) const;
    void sample(float dt, int64_t nowMicros);
    void buildTouches(int64_t nowMicros);
    void updateAxes(float dt);
    void updateKeyTilt(float dt);
    int allocateFinger() const;
    float engineAxis(std::string_view name, bool raw) const;
    bool warnUnknownKey(std::string_view name) const;
    Vector2 fromSdl(float x, float y) const;
    void openPad(int deviceIndex);
    static std::string padName(void* pad);

    struct LiveTouch {
        int fingerId = 0;
        bool fromMouse = false;
        Vector2 position;
        Vector2 lastPosition;  // at the previous sample
        int64_t lastChangeMicros = 0;
        float deltaTime = 0;
        bool began = true;    // went down since the last sample
        bool ending = false;  // lifted (or cancelled); reported once, then gone
        bool canceled = false;
        bool reportedEnd = false;
    };

    Vector2 screen_{1280, 720};
    std::vector<InputEvent> queue_;
    std::vector<InputEvent> deferred_;  // releases of presses made in the same frame
    InputFrame frame_;
    uint64_t sampledFrame_ = UINT64_MAX;  // the world frame last sampled
    int64_t lastSampleMicros_ = 0;
    bool sampledOnce_ = false;

    bool textFocus_ = false;
    bool keysTaken_ = false;  // this frame's keys belong to a text field
    std::set<KeyCode> deviceHeld_;
    std::unordered_map<KeyCode, int> holds_;  // on-screen holders
    uint8_t mouseHeld_ = 0;
    Vector2 mousePos_, lastMousePos_, wheelAccum_;
    bool mouseSeen_ = false;
    std::unordered_map<int64_t, LiveTouch> fingers_;  // by device finger id
    std::vector<int64_t> fingerOrder_;                // touch-down order
    std::unordered_map<int32_t, void*> pads_;         // open controllers by SDL instance id
    bool sdlDevices_ = false;                         // the controller and sensor parts are ours
    float pad_[kPadAxisCount] = {};
    uint32_t padHeld_ = 0;
    Vector3 sensorAccel_{0, -1, 0};
    bool sensorSeen_ = false;
    float keyTilt_ = 0;  // degrees, clockwise positive
    std::unordered_map<KeyCode, KeyCode> remap_;
    std::vector<KeyCode> physicalQueued_, physicalDown_;
    std::vector<AxisState> axes_;
    std::vector<float> padAxes_;  // the pad's part of each engine axis, unsmoothed
    float virtualWithPad(std::string_view name) const;
    std::shared_ptr<VirtualAxes> virtual_;
    mutable std::unordered_set<std::string> warned_;

    InputScript script_;
    size_t scriptNext_ = 0;
    int scriptFrame_ = 0;
    bool playing_ = false;
    bool recording_ = false;
    int recordFrame_ = 0;
    InputScript recorded_;
};

// Mouse as a finger: the device finger id the mouse's touch goes by in scripts and recordings.
constexpr int64_t kMouseFingerDeviceId = -1;

}  // namespace ak
