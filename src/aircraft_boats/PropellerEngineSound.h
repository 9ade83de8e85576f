// The light aircraft's engine loop, made in code: a four-cylinder engine and its two-bladed
// propeller. At pitch 0.5, where the aircraft's sound sits at rest, it runs at 1200 rpm.
#pragma once

#include <memory>

namespace ak {

class AudioClip;

// One second, mono, 48 kHz; its end joins its start without a click. The same samples every call.
std::shared_ptr<AudioClip> propellerEngineSound();

}  // namespace ak
