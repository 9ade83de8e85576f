// The animator's state machine asset: parameters, layers, states with their clips, transitions
// with conditions and exit times. Read-only once loaded and shared by every animator that uses
// it; per-figure state lives in the Animator. The JSON format is described in docs/animation.md.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimationClip.h"

namespace ak {

class ClipLibrary;

enum class ParameterType : uint8_t { Bool, Int, Float, Trigger };
const char* parameterTypeName(ParameterType t);

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;  // bools and triggers
};

enum class ConditionMode : uint8_t {
    True,     // bool is true
    False,    // bool is false
    Greater,  // int or float above the threshold
    Less,     // int or float below the threshold
    Equals,   // int equal, float within 1e-5
    NotEqual,
    Trigger,  // trigger is set; firing the transition consumes it
};

struct AnimatorCondition {
    int parameter = -1;  // index into the controller's parameters
    ConditionMode mode = ConditionMode::True;
    float threshold = 0;
};

struct AnimatorTransition {
    int to = -1;                                // state index in the same layer
    std::vector<AnimatorCondition> conditions;  // all must hold
    // Fires only on the frame the normalized time passes exitTime (each cycle when below 1).
    bool hasExitTime = false;
    float exitTime = 1.0f;
    float duration = 0.25f;            // blend length
    bool fixedDuration = true;         // seconds; otherwise a fraction of the source state's length
    float offset = 0;                  // normalized time the destination starts at
    bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimatorState {
    std::string name;
    std::string fullPath;  // "Layer.State"
    int nameHash = 0;
    int fullPathHash = 0;
    std::string clipName;
    ClipPtr clip;         // may be null: the state then only keeps time
    float length = 1.0f;  // seconds; a clip of another length is stretched to it
    bool loop = false;
    float speed = 1.0f;
    int speedParameter = -1;  // float parameter multiplying the speed
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1.0f;  // the first layer always weighs 1
    bool ikPass = false;         // calls onAnimatorIK(layer) and solves the goals each frame
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyState;  // checked before the current state's own

    int findState(std::string_view name) const;  // short name or full path; -1 when absent
    int findStateHash(int hash) const;
};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    int findParameter(std::string_view name) const;
    // Fills hashes, full paths and the name index, and leaves out (logging each) what an
    // animator could not run: layers without states, transitions to states or on parameters that
    // do not exist. The loader calls it; an animator calls it on a controller built in code and
    // never finalized.
    void finalize();
    bool finalized() const { return finalized_; }

    // The same 32-bit hash of a name the state infos carry (FNV-1a).
    static int hashName(std::string_view name);

private:
    std::map<std::string, int, std::less<>> parameterIndex_;
    bool finalized_ = false;
};

struct ControllerLoad {
    std::shared_ptr<AnimatorController> controller;  // null only when nothing was readable
    std::vector<std::string> faults;                 // each "file: path: message", also logged
};

// Reads a controller; clips are named from `clips` ("clip") or read from files relative to the
// controller ("clipFile"). Every bad value is reported and left out; what is sound is kept.
ControllerLoad loadAnimatorController(const std::string& path, const ClipLibrary* clips = nullptr);
ControllerLoad parseAnimatorController(std::string_view jsonText, const std::string& sourceName,
                                       const ClipLibrary* clips = nullptr);

}  // namespace ak
