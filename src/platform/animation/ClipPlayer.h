// The simple clip player: a list of clips by name, one playing at a time, looping or once, with
// no state machine. Doors, scare props and anything that only needs "play this clip".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/animation/AnimatedComponent.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/PoseBindings.h"
#include "platform/core/NotCopied.h"

namespace ak {

template <typename T>
class TypeBuilder;

class ClipPlayer : public AnimatedComponent {
public:
    enum class Wrap : uint8_t {
        Default,  // each clip's own loop flag
        Once,     // stops at the end, holding the last pose
        Loop,
    };

    std::vector<ClipPtr> clips;  // found by their names
    std::string clip;            // played when first enabled if playAutomatically
    bool playAutomatically = true;
    Wrap wrapMode = Wrap::Default;
    float speed = 1.0f;

    ClipPlayer() = default;
    static void reflect(TypeBuilder<ClipPlayer>& t);

    void addClip(ClipPtr c);  // replaces a clip of the same name
    ClipPtr getClip(std::string_view name) const;
    // Plays the named clip from its start, stopping any other; a clip already playing goes on.
    // False (logged once per name) when there is no such clip.
    bool play(std::string_view name);
    bool play();  // the default clip
    void stop();
    void stop(std::string_view name);  // only if that clip is the one playing
    void rewind();                     // the playing clip back to its start
    bool isPlaying() const { return playing_; }
    bool isPlaying(std::string_view name) const;
    const std::string& playingClip() const;
    float time() const { return static_cast<float>(time_); }  // seconds into the clip

    void onEnable() override;
    void advance(float deltaTime) override;

private:
    // For buttons and delayed calls bound by name.
    void playNamed(std::string name) { play(name); }
    void stopAll() { stop(); }
    bool loops() const;

    // A copy shares the clips and is not playing.
    NotCopied<ClipPtr> current_;
    NotCopied<double> time_;
    NotCopied<bool> playing_;
    NotCopied<bool> entered_;
    NotCopied<bool> autoPlayed_;
    NotCopied<PoseBindings> bindings_;
    NotCopied<PoseBindings::Pose> pose_;
    NotCopied<std::vector<std::string>> events_;
    NotCopied<std::unordered_set<std::string>> warned_;
};

}  // namespace ak
