// Sampling device events into per-frame input, the engine axes and the desktop's stand-ins.
#include "platform/input/InputSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace ak {

namespace {

using K = InputEvent::Kind;

// One table for the keyboard side of the engine axes; the on-screen buttons take their default
// keys from it too, so a key drives the same value whichever way the axis is read.
struct EngineAxisSpec {
    const char* name;
    enum class Source { Buttons, MouseX, MouseY, Wheel } source;
    // These names are passed to keyFromName and the result is dereferenced unchecked, so a name
    // added here must be one it knows.
    std::vector<const char*> negativeKeys, positiveKeys;
    int padAxis;  // -1: none
    bool padInvert;
    int padPushAxis, padPullAxis;  // triggers or pedals, 0..1, adding and taking away; -1: none
    int padNegative, padPositive;  // buttons, -1: none
    // Units per second: sensitivity moves the value towards a held direction, gravity brings it
    // back to 0. At 3 and a frame of 1/60 s the step is 0.05, so a full press takes 20 frames; at
    // 1000 it takes one.
    float gravity, sensitivity;
};

// Built on the first call and constant from then on. A row's position is the axis index shared by
// axes_, padAxes_, frame_.axes and frame_.axesRaw, so those are sized from this table.
const std::vector<EngineAxisSpec>& specs() {
    using S = EngineAxisSpec::Source;
    static const std::vector<EngineAxisSpec> s = {
        {"Horizontal",
         S::Buttons,
         {"left", "a"},
         {"right", "d"},
         int(PadAxis::LeftX),
         false,
         -1,
         -1,
         int(PadButton::DpadLeft),
         int(PadButton::DpadRight),
         3.0f,
         3.0f},
        // SDL's sticks read down as positive; the game's Vertical is up positive.
        {"Vertical",
         S::Buttons,
         {"down", "s"},
         {"up", "w"},
         int(PadAxis::LeftY),
         true,
         // Right trigger or the throttle pedal forward, left trigger or the brake pedal back.
         int(PadAxis::TriggerRight),
         int(PadAxis::TriggerLeft),
         int(PadButton::DpadDown),
         int(PadButton::DpadUp),
         3.0f,
         3.0f},
        {"Jump", S::Buttons, {}, {"space"}, -1, false, -1, -1, -1, int(PadButton::A), 1000.0f, 1000.0f},
        {"Mouse X", S::MouseX, {}, {}, -1, false, -1, -1, -1, -1, 0, 0},
        {"Mouse Y", S::MouseY, {}, {}, -1, false, -1, -1, -1, -1, 0, 0},
        {"Mouse ScrollWheel", S::Wheel, {}, {}, -1, false, -1, -1, -1, -1, 0, 0},
    };
    return s;
}

// Names are matched exactly, case included. -1 means no engine axis has the name, and callers must
// test for it before indexing.
int specIndex(std::string_view name) {
    const auto& s = specs();
    for (size_t i = 0; i < s.size(); ++i)
        if (name == s[i].name) return static_cast<int>(i);
    return -1;
}

std::vector<KeyCode> codes(const std::vector<const char*>& names) {
    std::vector<KeyCode> out;
    for (const char* n : names) out.push_back(*keyFromName(n));
    return out;
}

constexpr float kPadDeadZone = 0.19f;

// Outside the dead zone the stick is rescaled, so it still reaches 1 and starts from 0.
float padValue(float v) {
    // The sign is set aside and put back at the end. A stick at -0.5 gives (0.5 - 0.19) / 0.81,
    // about 0.38, returned as -0.38; one at 0.19 starts from 0 without a jump.
    const float a = std::fabs(v);
    if (a < kPadDeadZone) return 0.0f;
    return std::copysign(std::min(1.0f, (a - kPadDeadZone) / (1.0f - kPadDeadZone)), v);
}

// Triggers rest at 0; a small dead zone keeps a worn one from creeping.
float triggerValue(float v) {
    constexpr float dead = 0.05f;
    // Anything at or below the dead zone, negative readings included, is 0. Half travel gives 0.45
    // / 0.95, about 0.47.
    return v <= dead ? 0.0f : std::min(1.0f, (v - dead) / (1.0f - dead));
}

// Pad buttons that stand for the keys of the on-screen controls, so every binding of a key
// works from the pad: Y gets on or off, X the camera, B finishes, the left shoulder the lights,
// Start the menu. A is the handbrake through the Jump axis.
struct PadKey {
    PadButton button;
    const char* key;
};
constexpr PadKey kPadKeys[] = {{PadButton::Y, "e"},
                               {PadButton::X, "c"},
                               {PadButton::B, "f"},
                               {PadButton::LeftShoulder, "l"},
                               {PadButton::Start, "escape"}};

KeyCode padKey(int button) {
    for (const PadKey& p : kPadKeys)
        if (int(p.button) == button) return *keyFromName(p.key);
    return keys::None;
}

// Keeps the list ascending and free of duplicates. hasSorted searches by halves and would miss
// keys in an unordered list.
void insertSorted(std::vector<KeyCode>& v, KeyCode k) {
    auto it = std::lower_bound(v.begin(), v.end(), k);
    if (it == v.end() || *it != k) v.insert(it, k);
}

void eraseSorted(std::vector<KeyCode>& v, KeyCode k) {
    auto it = std::lower_bound(v.begin(), v.end(), k);
    if (it != v.end() && *it == k) v.erase(it);
}

bool hasSorted(const std::vector<KeyCode>& v, KeyCode k) {
    return std::binary_search(v.begin(), v.end(), k);
}

// Shift is deliberately absent from the test: a key pressed with Shift still counts as a plain
// press.
bool isChordModifier(KeyCode k) {
    return k == SDLK_LALT || k == SDLK_RALT || k == SDLK_LCTRL || k == SDLK_RCTRL || k == SDLK_LGUI ||
           k == SDLK_RGUI;
}

}  // namespace

// The defaulted comparison covers every member, so a field added to InputFrame takes part in it
// without a change here.
bool InputFrame::operator==(const InputFrame&) const = default;

// What happened during one sample() call; it is created empty there and copied into the frame at
// the end. The key sets are ordered, so they can be assigned straight to the frame's sorted lists.
struct InputSystem::Window {
    // Decides whether a release must wait a frame. It differs from down, which leaves out a key
    // that another source was already holding.
    std::set<KeyCode> pressed;  // device key presses in this window
    std::set<KeyCode> down, up;
    std::set<KeyCode> chorded;   // went down with Alt, Ctrl or Super held
    uint8_t buttonsPressed = 0;  // mouse buttons pressed in this window
    uint8_t mouseDown = 0, mouseUp = 0;
    uint32_t padPressed = 0, padDown = 0, padUp = 0;
    std::string text;
};

// Sizes the per-axis arrays to the table before the first sample, so that reading an engine axis
// before then gives 0 and not an index out of range.
InputSystem::InputSystem() : virtual_(std::make_shared<VirtualAxes>()) {
    axes_.resize(specs().size());
    padAxes_.assign(specs().size(), 0.0f);
    frame_.axes.assign(specs().size(), 0.0f);
    frame_.axesRaw.assign(specs().size(), 0.0f);
}

// The controllers are closed while their subsystem is still up. The subsystems are only shut down
// if openDevices() started them, which keeps SDL's count of starts and stops even.
InputSystem::~InputSystem() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    if (sdlDevices_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

std::string InputSystem::padName(void* pad) {
    const char* n = SDL_GameControllerName(static_cast<SDL_GameController*>(pad));
    // SDL may have no name for a controller, and a null pointer must not reach std::string.
    return n ? n : "controller";
}

void InputSystem::openPad(int deviceIndex) {
    // Hot-plug: SDL also reports the controllers that were there at start; open each once.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A negative id means SDL could not tell the instance, so nothing can be looked up and opening
    // is simply tried.
    if (id >= 0 && pads_.count(id)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        log::warning("Input: controller {} cannot be opened ({})", deviceIndex, SDL_GetError());
        return;
    }
    // Keyed by instance id, because that is what SDL's removal event carries; a device index is
    // only a place in the current list and can shift.
    pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
    log::message("Input: controller '{}' connected", padName(c));
    // A stick or pedal already held when the device is opened sends no motion until it moves.
    for (int a = 0; a < kPadAxisCount; ++a)
        queueEvent(
            {K::PadAxis, a,
             std::clamp(SDL_GameControllerGetAxis(c, static_cast<SDL_GameControllerAxis>(a)) / 32767.0f,
                        -1.0f, 1.0f),
             0, 0});
}

std::vector<std::string> InputSystem::padNames() const {
    std::vector<std::string> out;
    for (const auto& [id, pad] : pads_) out.push_back(padName(pad));
    return out;
}

const std::vector<std::string>& InputSystem::engineAxisNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& s : specs()) n.emplace_back(s.name);
        return n;
    }();
    return names;
}

// An unknown name gives two empty lists, and so do the mouse and wheel axes, which have no keys in
// the table.
AxisKeys InputSystem::engineAxisKeys(std::string_view name) {
    int i = specIndex(name);
    if (i < 0) return {};
    return {codes(specs()[size_t(i)].negativeKeys), codes(specs()[size_t(i)].positiveKeys)};
}

// ---- feeding ----

void InputSystem::setScreenSize(int width, int height) {
    // A zero or negative size would collapse or mirror finger positions, which are scaled by it,
    // so the last good size stays.
    if (width <= 0 || height <= 0) {
        log::warning("Input: screen size {}x{} ignored; keeping {}x{}", width, height, screen_.x, screen_.y);
        return;
    }
    screen_ = {static_cast<float>(width), static_cast<float>(height)};
}

Vector2 InputSystem::fromSdl(float x, float y) const {
    // SDL measures y down from the top. On a screen 720 high, y = 100 becomes 620.
    return {x, screen_.y - y};
}

void InputSystem::openDevices() {
    // Controllers and sensors work without a window: their events come through SDL's queue,
    // which the display polls whenever SDL's events are up.
    if (!sdlDevices_) {
        // Started at most once however often this is called, to match the single shutdown in the
        // destructor. A failed start leaves the flag unset, so a later call tries again.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) == 0)
            sdlDevices_ = true;
        else
            log::warning("Input: no game controllers or sensors ({})", SDL_GetError());
    }
    // SDL is asked again rather than the flag, so devices are also opened when something else has
    // brought the subsystem up.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (!SDL_IsGameController(i)) continue;
            openPad(i);
        }
    }
    if (SDL_WasInit(SDL_INIT_SENSOR)) {
        for (int i = 0; i < SDL_NumSensors(); ++i)
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL && SDL_SensorOpen(i))
                log::message("Input: accelerometer '{}' opened", SDL_SensorGetDeviceName(i));
    }
}

void InputSystem::queueEvent(const InputEvent& e) {
    if (playing_) return;  // a replay is the whole input of its frames
    if (e.kind == K::KeyDown || e.kind == K::KeyUp) {
        const KeyCode k = static_cast<KeyCode>(e.code);
        // Noted before the remap, so physicalDown_ holds the key that was really struck, even one
        // the map sends elsewhere or switches off.
        if (e.kind == K::KeyDown) physicalQueued_.push_back(k);
        if (auto it = remap_.find(k); it != remap_.end()) {
            // A key mapped to None vanishes here for both press and release, so it never becomes
            // held.
            if (it->second == keys::None) return;
            InputEvent moved = e;
            moved.code = it->second;
            queue_.push_back(moved);
            return;
        }
    }
    queue_.push_back(e);
}

void InputSystem::setKeyRemap(std::unordered_map<KeyCode, KeyCode> physicalToGame) {
    // Whatever is held now was pressed under the old map: let it go so no key stays stuck.
    if (!deviceHeld_.empty()) queue_.push_back({K::ReleaseAll, 0, 0, 0, 0});
    // Swapped after the release is queued: later events are translated by the new map and follow
    // that release in the queue.
    remap_ = std::move(physicalToGame);
}

void InputSystem::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeats end here. applyEvent would ignore them for a key already held, but
            // queueEvent would still list each one as a physical press.
            if (e.key.repeat) return;
            {
                InputEvent ke =
                    InputEvent::key(e.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp, e.key.keysym.sym);
                // A modifier pressed before the window had the focus is only known from SDL's flags.
                if (e.type == SDL_KEYDOWN && (e.key.keysym.mod & (KMOD_ALT | KMOD_CTRL | KMOD_GUI))) ke.x = 1;
                queueEvent(ke);
            }
            return;
        case SDL_TEXTINPUT:
            queueEvent(InputEvent::typed(e.text.text));
            return;
        case SDL_MOUSEMOTION:
            // SDL's mouse made up from a touch: the touch itself is already an input.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            {
                Vector2 p = fromSdl(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                queueEvent(InputEvent::mouseMove(p.x, p.y));
            }
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                    : e.button.button == SDL_BUTTON_RIGHT  ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                           : -1;
            if (b < 0) return;
            Vector2 p = fromSdl(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            // The move goes first so that the button acts at its own position: applyEvent takes
            // the place of a mouse-made touch from mousePos_, which may be older than the click.
            queueEvent(InputEvent::mouseMove(p.x, p.y));
            queueEvent(InputEvent::mouseButton(e.type == SDL_MOUSEBUTTONDOWN, b));
            return;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
            // A wheel set to flipped reports the opposite sign; multiplying by -1 gives the same
            // direction on either setting.
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            queueEvent({K::Wheel, 0, e.wheel.preciseX * flip, e.wheel.preciseY * flip, 0});
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL's touch made up from the mouse: the mouse is our finger already.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            K kind = e.type == SDL_FINGERDOWN ? K::TouchDown
                     : e.type == SDL_FINGERUP ? K::TouchUp
                                              : K::TouchMove;
            // SDL gives finger positions as fractions of the window, y down. On 1280x720 the point
            // 0.25, 0.25 becomes 320, 540.
            Vector2 p{e.tfinger.x * screen_.x, (1.0f - e.tfinger.y) * screen_.y};
            // Touch devices and fingers share one numbering: fold the device into the id.
            int64_t id =
                static_cast<int64_t>(e.tfinger.fingerId) ^ (static_cast<int64_t>(e.tfinger.touchId) << 32);
            // That id is reserved for the finger the mouse plays, so a real finger that happens to
            // fold to it is moved to another number.
            if (id == kMouseFingerDeviceId) id = 0x7fffffff;
            queueEvent(InputEvent::touch(kind, id, p.x, p.y));
            return;
        }
        case SDL_CONTROLLERAXISMOTION:
            // The axis runs from -32768 to 32767, so full negative travel divides to just below -1
            // and needs the clamp.
            queueEvent({K::PadAxis, e.caxis.axis, std::clamp(e.caxis.value / 32767.0f, -1.0f, 1.0f), 0, 0});
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // SDL can report buttons beyond those known here. Dropping them keeps the button
            // number within the bit mask used later.
            if (e.cbutton.button >= kPadButtonCount) return;
            queueEvent(
                {e.type == SDL_CONTROLLERBUTTONDOWN ? K::PadDown : K::PadUp, e.cbutton.button, 0, 0, 0});
            return;
        case SDL_CONTROLLERDEVICEADDED:
            openPad(e.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
                log::message("Input: controller '{}' removed", padName(it->second));
                SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
                pads_.erase(it);
                // A stick unplugged mid-turn must not keep steering.
                for (int a = 0; a < kPadAxisCount; ++a) queueEvent({K::PadAxis, a, 0, 0, 0});
            }
            return;
        case SDL_SENSORUPDATE: {
            SDL_Sensor* s = SDL_SensorFromInstanceID(e.sensor.which);
            if (!s || SDL_SensorGetType(s) != SDL_SENSOR_ACCEL) return;
            // SDL reports the push against gravity in m/s²; the game reads the pull, in g.
            const float g = SDL_STANDARD_GRAVITY;
            queueEvent(InputEvent::tilt(-e.sensor.data[0] / g, -e.sensor.data[1] / g, -e.sensor.data[2] / g));
            return;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                setScreenSize(e.window.data1, e.window.data2);
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                queueEvent({K::ReleaseAll, 0, 0, 0, 0});
            return;
        default:
            return;
    }
}

// ---- sampling ----

void InputSystem::sampleInput(World& world) {
    const uint64_t f = world.clock().frameCount();
    // Several callers may ask within one frame, but only the first samples. A second sample would
    // wipe the frame's down and up keys before everyone had read them. sampledOnce_ lets the very
    // first frame through whatever its number.
    if (sampledOnce_ && f == sampledFrame_) return;
    sampledFrame_ = f;
    sampledOnce_ = true;
    // Unscaled time keeps axes and touches moving at real speed when the game's clock is slowed or
    // stopped.
    sample(world.clock().unscaledDeltaTime(), world.clock().unscaledMicros());
}

// A key can be held by the device, by a pad button standing for it, or by holdKey(). Press and
// release are reported only when this combined answer changes, so a second source joining or
// leaving goes unnoticed.
bool InputSystem::effectiveHeld(KeyCode k) const {
    if (deviceHeld_.count(k)) return true;
    for (const PadKey& p : kPadKeys)
        if ((padHeld_ & (1u << int(p.button))) && *keyFromName(p.key) == k) return true;
    auto it = holds_.find(k);
    return it != holds_.end() && it->second > 0;
}

void InputSystem::touchEvent(const InputEvent& e, bool fromMouse, Window&) {
    auto it = fingers_.find(e.code);
    switch (e.kind) {
        case K::TouchDown: {
            if (it != fingers_.end()) {
                // The same finger again before its lift was reported: it goes down next frame.
                if (it->second.ending) deferred_.push_back(e);
                return;
            }
            LiveTouch t;
            t.fingerId = allocateFinger();
            t.fromMouse = fromMouse;
            t.position = t.lastPosition = {e.x, e.y};
            // Keyed by the device's id, while the game sees the small fingerId. fingerOrder_ keeps
            // the order in which fingers landed, which is the order of the reported touches.
            fingers_[e.code] = t;
            fingerOrder_.push_back(e.code);
            return;
        }
        case K::TouchMove:
            if (it == fingers_.end() || it->second.ending) return;
            it->second.position = {e.x, e.y};
            return;
        case K::TouchUp:
        case K::TouchCancel:
            if (it == fingers_.end() || it->second.ending) return;
            // A tap within one frame still shows as down for a frame, then up.
            if (it->second.began) {
                deferred_.push_back(e);
                return;
            }
            // Only a mark: the finger stays in the table so that buildTouches can report its end,
            // and the next sample removes it. The position is that of the last move, as a lift's
            // own coordinates are not used.
            it->second.ending = true;
            it->second.canceled = e.kind == K::TouchCancel;
            return;
        default:
            return;
    }
}

void InputSystem::applyEvent(const InputEvent& e, Window& w) {
    switch (e.kind) {
        case K::KeyDown: {
            const KeyCode k = static_cast<KeyCode>(e.code);
            if (deviceHeld_.count(k)) return;
            // Asked before the key is inserted, as afterwards the answer would be yes for any key.
            const bool was = effectiveHeld(k);
            // Whether a chord modifier was held before this key went down.
            bool chord = e.x != 0 && !isChordModifier(k);
            for (KeyCode m : deviceHeld_)
                if (isChordModifier(m) && !isChordModifier(k)) chord = true;
            deviceHeld_.insert(k);
            w.pressed.insert(k);
            if (!was) w.down.insert(k);
            if (chord) w.chorded.insert(k);
            return;
        }
        case K::KeyUp: {
            const KeyCode k = static_cast<KeyCode>(e.code);
            // A release without a matching press is ignored, such as the real key-up that arrives
            // after ReleaseAll has already let the key go.
            if (!deviceHeld_.count(k)) return;
            // A key tapped within one frame is seen down (and held) for a frame, then up.
            if (w.pressed.count(k)) {
                deferred_.push_back(e);
                return;
            }
            deviceHeld_.erase(k);
            // Checked after the erase: the key counts as up only if no pad button and no holdKey()
            // still keeps it down.
            if (!effectiveHeld(k)) w.up.insert(k);
            return;
        }
        case K::MouseMove:
            // The first known position is also taken as the previous one; otherwise the pointer's
            // arrival would show up as one large mouse movement.
            if (!mouseSeen_) lastMousePos_ = {e.x, e.y};
            mouseSeen_ = true;
            mousePos_ = {e.x, e.y};
            // Bit 0 is the left button, the only one that plays a finger, so a mouse moved with it
            // up makes no touch.
            if (mouseAsTouch && (mouseHeld_ & 1u))
                touchEvent(InputEvent::touch(K::TouchMove, kMouseFingerDeviceId, e.x, e.y), true, w);
            return;
        case K::MouseDown:
        case K::MouseUp: {
            if (e.code < 0 || e.code >= kMouseButtonCount) return;
            const uint8_t bit = static_cast<uint8_t>(1u << e.code);
            if (e.kind == K::MouseDown) {
                if (mouseHeld_ & bit) return;
                mouseHeld_ |= bit;
                w.buttonsPressed |= bit;
                w.mouseDown |= bit;
            } else {
                if (!(mouseHeld_ & bit)) return;
                // Pressed and released within one frame: the release waits, so the button reads as
                // held for a frame. The early return also holds back the finger's lift.
                if (w.buttonsPressed & bit) {
                    deferred_.push_back(e);
                    return;
                }
                mouseHeld_ &= static_cast<uint8_t>(~bit);
                w.mouseUp |= bit;
            }
            if (e.code == 0 && mouseAsTouch)
                touchEvent(InputEvent::touch(e.kind == K::MouseDown ? K::TouchDown : K::TouchUp,
                                             kMouseFingerDeviceId, mousePos_.x, mousePos_.y),
                           true, w);
            return;
        }
        case K::Wheel:
            // Added up, since several wheel events can fall in one frame; sample() hands over the
            // sum and starts again from zero.
            wheelAccum_ += Vector2{e.x, e.y};
            return;
        case K::TouchDown:
        case K::TouchMove:
        case K::TouchUp:
        case K::TouchCancel:
            touchEvent(e, false, w);
            return;
        case K::Tilt:
            sensorSeen_ = true;
            sensorAccel_ = {e.x, e.y, e.z};
            return;
        case K::PadAxis:
            // Scripts and devices both end up here, so the index is checked before the array is
            // written.
            if (e.code >= 0 && e.code < kPadAxisCount) pad_[e.code] = std::clamp(e.x, -1.0f, 1.0f);
            return;
        case K::PadDown:
        case K::PadUp: {
            if (e.code < 0 || e.code >= kPadButtonCount) return;
            const uint32_t bit = 1u << e.code;
            const KeyCode key = padKey(static_cast<int>(e.code));
            if (e.kind == K::PadDown) {
                if (padHeld_ & bit) return;
                // If the stood-for key is already held elsewhere, the pad button still goes down
                // as a button, but the key reports no second press.
                const bool was = key && effectiveHeld(key);
                padHeld_ |= bit;
                w.padPressed |= bit;
                w.padDown |= bit;
                if (key && !was) w.down.insert(key);
            } else {
                if (!(padHeld_ & bit)) return;
                if (w.padPressed & bit) {
                    deferred_.push_back(e);
                    return;
                }
                padHeld_ &= ~bit;
                w.padUp |= bit;
                if (key && !effectiveHeld(key)) w.up.insert(key);
            }
            return;
        }
        case K::Text:
            w.text += e.text;
            return;
        case K::ReleaseAll: {
            // Walks a copy, because each KeyUp erases from deviceHeld_ while the loop runs. Going
            // through applyEvent keeps its rules: a key that went down in this same frame has its
            // release deferred.
            for (KeyCode k : std::vector<KeyCode>(deviceHeld_.begin(), deviceHeld_.end()))
                applyEvent(InputEvent::key(K::KeyUp, k), w);
            for (int b = 0; b < kMouseButtonCount; ++b)
                if (mouseHeld_ & (1u << b)) applyEvent(InputEvent::mouseButton(false, b), w);
            for (int b = 0; b < kPadButtonCount; ++b)
                if (padHeld_ & (1u << b)) applyEvent({K::PadUp, b, 0, 0, 0}, w);
            for (float& a : pad_) a = 0;
            return;
        }
    }
}

int InputSystem::allocateFinger() const {
    // Gives the lowest free number, as a phone does. With fingers 0 and 1 down, lifting 0 frees it
    // for the next touch, but only once its end has been reported and the entry removed.
    for (int id = 0;; ++id) {
        bool used = false;
        for (const auto& [dev, t] : fingers_)
            if (t.fingerId == id) used = true;
        if (!used) return id;
    }
}

void InputSystem::sample(float dt, int64_t nowMicros) {
    // Touches whose end was reported last frame are gone now.
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        // Done before new events are applied, so that a deferred touch with the same device id
        // finds the place free and starts as a new finger.
        if (it->second.reportedEnd) {
            fingerOrder_.erase(std::remove(fingerOrder_.begin(), fingerOrder_.end(), it->first),
                               fingerOrder_.end());
            it = fingers_.erase(it);
        } else {
            it->second.began = false;
            ++it;
        }
    }

    // The presses gathered since the last sample become this frame's, and the clear empties the
    // old list for the next round.
    physicalDown_.swap(physicalQueued_);
    physicalQueued_.clear();
    std::vector<InputEvent> fresh;
    if (playing_) {
        const auto& ev = script_.events();
        // Takes everything due up to this frame, in script order. Frame 0 is the first sample
        // after play().
        while (scriptNext_ < ev.size() && ev[scriptNext_].frame <= scriptFrame_)
            fresh.push_back(ev[scriptNext_++].event);
        ++scriptFrame_;
        // Playing ends with the sample that takes the last event, so live input is queued again
        // from then on.
        if (scriptNext_ >= ev.size()) playing_ = false;
    } else {
        fresh.swap(queue_);
    }
    queue_.clear();
    // Deferred releases are made again by the same rule on replay, so only fresh events are kept.
    if (recording_) {
        for (const InputEvent& e : fresh) recorded_.add(recordFrame_, e);
        ++recordFrame_;
    }
    std::vector<InputEvent> events;
    // The swap leaves deferred_ empty, so applyEvent can put off further releases for the next
    // frame while this list is being walked. Held-over events go first because they happened
    // before the fresh ones.
    events.swap(deferred_);
    events.insert(events.end(), fresh.begin(), fresh.end());

    Window w;
    for (const InputEvent& e : events) applyEvent(e, w);

    InputFrame& f = frame_;
    f.held.clear();
    // The list has to come out ascending for hasSorted, so this copy relies on deviceHeld_ being
    // walked in key order; the other two sources are merged in with insertSorted.
    for (KeyCode k : deviceHeld_) f.held.push_back(k);
    for (const auto& [k, n] : holds_)
        if (n > 0) insertSorted(f.held, k);
    for (const PadKey& p : kPadKeys)
        if (padHeld_ & (1u << int(p.button))) insertSorted(f.held, *keyFromName(p.key));
    f.down.assign(w.down.begin(), w.down.end());
    f.chorded.assign(w.chorded.begin(), w.chorded.end());
    f.text = std::move(w.text);
    // Settled before the tilt and axes are worked out, because both read it to leave out keys that
    // belong to a text field.
    keysTaken_ = textFocus_;
    f.up.assign(w.up.begin(), w.up.end());
    f.mouseHeld = mouseHeld_;
    f.mouseDown = w.mouseDown;
    f.mouseUp = w.mouseUp;
    f.mousePosition = mousePos_;
    // Movement over the whole frame, however many move events it took. The mouse axes are built
    // from this value.
    f.mouseDelta = mousePos_ - lastMousePos_;
    lastMousePos_ = mousePos_;
    f.wheel = wheelAccum_;
    wheelAccum_ = {};
    std::copy(std::begin(pad_), std::end(pad_), std::begin(f.pad));
    f.padHeld = padHeld_;
    f.padDown = w.padDown;
    f.padUp = w.padUp;
    // The order matters from here: the tilt reads the finished held list, the acceleration needs
    // the new tilt, and the axes read held, mouseDelta, wheel and pad from the frame.
    buildTouches(nowMicros);
    updateKeyTilt(dt);
    // Without a sensor, gravity of length 1 is turned by keyTilt_ degrees. At 0 it is (0, -1, 0);
    // at 30 it is (0.5, -0.87, 0).
    f.acceleration = sensorSeen_
                         ? sensorAccel_
                         : Vector3{std::sin(keyTilt_ * kDeg2Rad), -std::cos(keyTilt_ * kDeg2Rad), 0.0f};
    lastSampleMicros_ = nowMicros;
    updateAxes(dt);
}

void InputSystem::buildTouches(int64_t nowMicros) {
    frame_.touches.clear();
    for (int64_t dev : fingerOrder_) {
        LiveTouch& t = fingers_.at(dev);
        Touch out;
        out.fingerId = t.fingerId;
        out.position = t.position;
        out.fromMouse = t.fromMouse;
        // A new finger reports Began with no movement, even if it moved within the same frame; its
        // latest position becomes the starting point for the next delta.
        if (t.began) {
            out.phase = TouchPhase::Began;
            t.lastChangeMicros = nowMicros;
            t.deltaTime = 0;
        } else {
            out.deltaPosition = t.position - t.lastPosition;
            const bool moved = !(out.deltaPosition == Vector2{});
            // An ending finger keeps its final delta, and reportedEnd tells the next sample to
            // drop it, so the end is seen for exactly one frame.
            if (t.ending) {
                out.phase = t.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
                t.reportedEnd = true;
            } else {
                out.phase = moved ? TouchPhase::Moved : TouchPhase::Stationary;
            }
            if (moved || t.ending) {
                // Seconds since the touch last changed: 50000 microseconds give 0.05. A stationary
                // finger keeps its previous value, and the time it rested counts towards the next
                // move.
                t.deltaTime = static_cast<float>(nowMicros - t.lastChangeMicros) / 1e6f;
                t.lastChangeMicros = nowMicros;
            }
        }
        out.deltaTime = t.deltaTime;
        t.lastPosition = t.position;
        frame_.touches.push_back(out);
    }
}

void InputSystem::updateKeyTilt(float dt) {
    if (sensorSeen_) return;
    const AxisKeys k = engineAxisKeys("Horizontal");
    auto any = [&](const std::vector<KeyCode>& v) {
        return std::any_of(v.begin(), v.end(), [&](KeyCode c) { return hasSorted(frame_.held, c); });
    };
    const float dir = keysTaken_ ? 0.0f : (any(k.positive) ? 1.0f : 0.0f) - (any(k.negative) ? 1.0f : 0.0f);
    keyTilt_ = math::moveTowards(keyTilt_, dir * keyTiltAngle, keyTiltSpeed * dt);
}

void InputSystem::updateAxes(float dt) {
    using S = EngineAxisSpec::Source;
    const auto& all = specs();
    for (size_t i = 0; i < all.size(); ++i) {
        const EngineAxisSpec& s = all[i];
        float value = 0, raw = 0;
        switch (s.source) {
            case S::MouseX:
                value = raw = frame_.mouseDelta.x * mouseSensitivity;
                break;
            case S::MouseY:
                value = raw = frame_.mouseDelta.y * mouseSensitivity;
                break;
            case S::Wheel:
                // One wheel step of 1 reads as 0.1 on the axis.
                value = raw = frame_.wheel.y * 0.1f;
                break;
            case S::Buttons: {
                auto any = [&](const std::vector<const char*>& names) {
                    if (keysTaken_) return false;
                    for (const char* n : names)
                        if (hasSorted(frame_.held, *keyFromName(n))) return true;
                    return false;
                };
                auto padHeld = [&](int b) { return b >= 0 && (frame_.padHeld & (1u << b)); };
                // The direction asked for by keys and pad buttons: 1, -1, or 0 when neither or
                // both sides are held. The smoothed value chases it, and the raw axis takes it as
                // it is.
                const float target = ((any(s.positiveKeys) || padHeld(s.padPositive)) ? 1.0f : 0.0f) -
                                     ((any(s.negativeKeys) || padHeld(s.padNegative)) ? 1.0f : 0.0f);
                float& cur = axes_[i].value;
                if (target != 0.0f) {
                    if (cur * target < 0.0f) cur = 0.0f;  // reversing snaps through the middle
                    cur = math::moveTowards(cur, target, s.sensitivity * dt);
                } else {
                    cur = math::moveTowards(cur, 0.0f, s.gravity * dt);
                }
                value = cur;
                raw = target;
                // Kept apart from the keyboard: virtualWithPad adds this to an axis that on-screen
                // buttons drive, and those buttons may already answer to the same keys.
                padAxes_[i] = padHeld(s.padPositive) ? 1.0f : padHeld(s.padNegative) ? -1.0f : 0.0f;
                if (s.padAxis >= 0) {
                    float stick = padValue(frame_.pad[s.padAxis]);
                    if (s.padInvert) stick = -stick;
                    if (s.padPushAxis >= 0 && s.padPullAxis >= 0) {
                        // Pressing both pedals evenly gives 0. Right at 1 and left at 0.525 gives
                        // 1 - 0.5 = 0.5, which replaces the stick only if the stick is deflected
                        // less.
                        const float pedals =
                            triggerValue(frame_.pad[s.padPushAxis]) - triggerValue(frame_.pad[s.padPullAxis]);
                        if (std::fabs(pedals) > std::fabs(stick)) stick = pedals;
                    }
                    if (std::fabs(stick) > std::fabs(padAxes_[i])) padAxes_[i] = stick;
                    // The stronger of keyboard and stick wins, as with two hands on two devices.
                    if (std::fabs(stick) > std::fabs(value)) value = stick;
                    if (std::fabs(stick) > std::fabs(raw)) raw = stick;
                }
                break;
            }
        }
        frame_.axes[i] = value;
        frame_.axesRaw[i] = raw;
    }
}

// ---- reading ----

bool InputSystem::warnUnknownKey(std::string_view name) const {
    // insert reports whether the entry is new, so each name is logged once and not every frame.
    // The prefix keeps keys, axes and touches apart in the shared set.
    if (warned_.insert("key:" + std::string(name)).second)
        log::warning("Input: key name '{}' is not known; it reads as never pressed", name);
    return false;
}

bool InputSystem::getKey(KeyCode k) const {
    // Queries answer no while a text field has the keys, though the frame itself still records
    // them.
    return !keysTaken_ && hasSorted(frame_.held, k);
}
bool InputSystem::getKeyDown(KeyCode k) const {
    // A press made with Alt, Ctrl or Super held is left to getChordDown, so a shortcut does not
    // also trigger the plain key's action.
    return !keysTaken_ && hasSorted(frame_.down, k) && !hasSorted(frame_.chorded, k);
}
bool InputSystem::getChordDown(KeyCode k) const {
    return !keysTaken_ && hasSorted(frame_.down, k) && hasSorted(frame_.chorded, k);
}
bool InputSystem::getKeyUp(KeyCode k) const {
    return !keysTaken_ && hasSorted(frame_.up, k);
}

void InputSystem::setTextFocus(bool on) {
    if (on == textFocus_) return;
    textFocus_ = on;
    // Letting go takes effect at the next frame: the Return that closed the field must not
    // also press the button under it.
    if (on) keysTaken_ = true;
    // Without SDL's video part, as in a run with no window, only the focus flags change.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (on)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
}

bool InputSystem::getKey(std::string_view name) const {
    auto k = keyFromName(name);
    return k ? getKey(*k) : warnUnknownKey(name);
}
bool InputSystem::getKeyDown(std::string_view name) const {
    auto k = keyFromName(name);
    return k ? getKeyDown(*k) : warnUnknownKey(name);
}
bool InputSystem::getKeyUp(std::string_view name) const {
    auto k = keyFromName(name);
    return k ? getKeyUp(*k) : warnUnknownKey(name);
}

void InputSystem::holdKey(KeyCode k) {
    const bool was = effectiveHeld(k);
    // Holds are counted, so two on-screen controls can hold the same key and it stays down until
    // both let go. Each call needs its own releaseKey().
    ++holds_[k];
    if (!was) {
        // Written into the current frame at once, so code that runs later in the frame sees the
        // press. The next sample rebuilds both lists: held is filled again from holds_, while down
        // is gone.
        insertSorted(frame_.held, k);
        insertSorted(frame_.down, k);
    }
}

void InputSystem::releaseKey(KeyCode k) {
    auto it = holds_.find(k);
    // A release without a hold is ignored, so the count cannot go below zero.
    if (it == holds_.end() || it->second <= 0) return;
    if (--it->second == 0) holds_.erase(it);
    // The key leaves the current frame only if the device and the pad are not holding it either.
    if (!effectiveHeld(k)) {
        eraseSorted(frame_.held, k);
        insertSorted(frame_.up, k);
    }
}

bool InputSystem::getMouseButton(int b) const {
    // The range check comes first, because shifting by a negative or too large number is
    // undefined.
    return b >= 0 && b < 8 && (frame_.mouseHeld & (1u << b));
}
bool InputSystem::getMouseButtonDown(int b) const {
    return b >= 0 && b < 8 && (frame_.mouseDown & (1u << b));
}
bool InputSystem::getMouseButtonUp(int b) const {
    return b >= 0 && b < 8 && (frame_.mouseUp & (1u << b));
}

const Touch& InputSystem::getTouch(int i) const {
    // Lives for the whole run, so the reference handed out for a bad index stays valid. A
    // reference to a real touch lasts only until the next sample rebuilds the list.
    static const Touch none{};
    if (i < 0 || i >= touchCount()) {
        if (warned_.insert("touch:" + std::to_string(i)).second)
            log::error("Input: touch {} asked for with {} touches down; a blank touch is returned", i,
                       touchCount());
        return none;
    }
    return frame_.touches[static_cast<size_t>(i)];
}

// Looks a finger up by the number the game sees. Null means it is not in this frame, and the
// pointer must not be kept past the next sample.
const Touch* InputSystem::touchById(int fingerId) const {
    for (const Touch& t : frame_.touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

float InputSystem::engineAxis(std::string_view name, bool raw) const {
    int i = specIndex(name);
    if (i < 0) {
        // A name that has a virtual axis is known even though the table lacks it, so it reads 0
        // here without a warning.
        if (!virtual_->registered(name) && warned_.insert("axis:" + std::string(name)).second)
            log::warning("Input: axis '{}' is not known; it reads 0", name);
        return 0.0f;
    }
    return raw ? frame_.axesRaw[size_t(i)] : frame_.axes[size_t(i)];
}

// The pad adds to the virtual axes: in the driving scene the on-screen controls drive them, and
// a pad or wheel must still steer. At rest it adds exactly 0, so held buttons stay exactly 1.
float InputSystem::virtualWithPad(std::string_view name) const {
    const int i = specIndex(name);
    const float pad = i < 0 ? 0.0f : padAxes_[size_t(i)];
    // The sum is clamped: a held button at 1 plus a stick at 0.5 stays 1, while -1 plus 0.4 gives
    // -0.6. A name outside the table has no pad share.
    return std::clamp(virtual_->value(name) + pad, -1.0f, 1.0f);
}

float InputSystem::getAxis(std::string_view name) const {
    // A registered virtual axis hides the engine axis of the same name, its keyboard smoothing
    // included. getEngineAxis() reads past it.
    if (virtual_->registered(name)) return virtualWithPad(name);
    return engineAxis(name, false);
}

// Virtual axes carry exact values already: raw and smoothed are the same there.
float InputSystem::getAxisRaw(std::string_view name) const {
    if (virtual_->registered(name)) return virtualWithPad(name);
    return engineAxis(name, true);
}

float InputSystem::getEngineAxis(std::string_view name) const {
    return engineAxis(name, false);
}
float InputSystem::getEngineAxisRaw(std::string_view name) const {
    return engineAxis(name, true);
}

// ---- scripts ----

void InputSystem::play(InputScript script) {
    script_ = std::move(script);
    scriptNext_ = 0;
    scriptFrame_ = 0;
    // An empty script does not start playing; if it did, the next queued device events would be
    // refused for nothing.
    playing_ = !script_.empty();
    // Drops live events that were waiting, so they do not show up in the input once the script is
    // under way.
    queue_.clear();
}

void InputSystem::stopPlaying() {
    playing_ = false;
}

void InputSystem::startRecording() {
    // Frames are counted from 0 at the next sample, which matches how play() counts them, so a
    // recording can be played from its start.
    recorded_ = InputScript();
    recordFrame_ = 0;
    recording_ = true;
}

InputScript InputSystem::stopRecording() {
    recording_ = false;
    // The recording is moved out, not copied; startRecording() assigns a new script before
    // recorded_ is filled again.
    return std::move(recorded_);
}

}  // namespace ak
