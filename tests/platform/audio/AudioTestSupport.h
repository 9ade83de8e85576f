// A world with a headless mixer, and plain test tones.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/scene/World.h"

namespace ak::test {

// Creates the world first and then gives it the audio system, so world must stay declared above
// audio: the reference binds to what addSystem returns. A test makes a clip with tone(), hands it
// to source() and starts it itself, since source() turns play-on-awake off.
struct HeadlessAudio {
    World world;
    AudioSystem& audio;
    HeadlessAudio()
        : audio(
              world.addSystem(std::make_unique<AudioSystem>(AudioOptions{AudioOptions::Output::Headless}))) {
        registerAudioTypes();
    }
    // A source on a new object, not playing on its own unless asked.
    AudioSource* source(const std::string& name, std::shared_ptr<AudioClip> clip, Vector3 at = {}) {
        SceneObject* o = world.createObject(name);
        o->transform().setPosition(at);
        auto* s = o->addComponent<AudioSource>();
        s->setPlayOnAwake(false);
        s->setClip(std::move(clip));
        return s;
    }
};

inline std::shared_ptr<AudioClip> tone(const std::string& name, double hz, double seconds, float amp = 0.5f,
                                       int rate = 48000) {
    // Rounded to the nearest whole sample, so 0.01 s at 48000 gives 480. The count is cast to
    // size_t, so seconds must not be negative.
    std::vector<float> s(static_cast<size_t>(std::lround(seconds * rate)));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amp * static_cast<float>(std::sin(2.0 * M_PI * hz * double(i) / rate));
    return AudioClip::fromSamples(name, std::move(s), 1, rate);
}

}  // namespace ak::test
