// The game's sounds, made from nothing at start-up: no recorded files ship with it. Every call
// makes the same samples (mono, 48 kHz); loops join their end to their start without a click.
// Each call synthesises afresh (a few milliseconds): keep the clip rather than calling again.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace ak::Synth {

constexpr int kSampleRate = 48000;
// The engine loops fire at this rate: six cylinders at 720 rpm, 36 firings a second. Pitch 1 is
// idle; pitch = rpm / kEngineLoopRpm plays the engine at rpm.
constexpr float kEngineLoopRpm = 720.0f;

// Loops.
std::shared_ptr<AudioClip> engineIdle();       // bus diesel at idle, 1 s
std::shared_ptr<AudioClip> engineLoad();       // the same engine pulling hard, same firing rate, 1 s
std::shared_ptr<AudioClip> wiper();            // one out-and-back sweep: motor whirr, rubber squeak, 1.25 s
std::shared_ptr<AudioClip> hydraulics();       // pump whine and pulses under the hiss of oil, 1 s
std::shared_ptr<AudioClip> helicopterRotor();  // blade thump at 20 Hz over turbine whine, 1 s
std::shared_ptr<AudioClip> boatMotor();        // inboard at cruise with exhaust burble and water, 1 s
std::shared_ptr<AudioClip> reversingBeep();    // a reversing warning: 0.5 s of 1 kHz, 0.5 s silence

// One-shots.
std::shared_ptr<AudioClip> doorOpen();       // handle, latch release, swing, stop
std::shared_ptr<AudioClip> doorClose();      // swing in, heavy latch clunk
std::shared_ptr<AudioClip> buttonClick();    // a short, bright click
std::shared_ptr<AudioClip> indicatorTick();  // the relay of the turn indicators
std::shared_ptr<AudioClip> horn();           // two-tone bus horn, one press

struct Entry {
    const char* name;
    std::shared_ptr<AudioClip> (*make)();
    bool loops;
};
// Every sound above, by its clip name.
const std::vector<Entry>& catalogue();
// Null for a name not in the catalogue.
std::shared_ptr<AudioClip> byName(std::string_view name);

}  // namespace ak::Synth
