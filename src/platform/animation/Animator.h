// The animator: runs a controller's state machine for one figure. Each animate step it advances
// every layer's state time by frame time x speed, takes the first transition whose conditions and
// exit time hold, writes the clips' curves to the transforms (cross-fading during a transition,
// layers over layers), fires clip events, and on layers with an IK pass calls onAnimatorIK on the
// object's components and solves the hand and foot goals they set.
#pragma once

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/animation/AnimatedComponent.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/PoseBindings.h"
#include "platform/core/NotCopied.h"
#include "platform/scene/Handle.h"

namespace ak {

template <typename T>
class TypeBuilder;

enum class AvatarIKGoal : uint8_t { LeftFoot, RightFoot, LeftHand, RightHand };
enum class AvatarIKHint : uint8_t { LeftKnee, RightKnee, LeftElbow, RightElbow };

struct AnimatorStateInfo {
    bool valid = false;  // false for a layer that does not exist or no state
    std::string name;
    std::string fullPath;  // "Layer.State"
    int nameHash = 0;
    int fullPathHash = 0;
    // 0 at the start of the clip, 1 at its end, and on past 1 (looping or not) while the state
    // stays current.
    float normalizedTime = 0;
    float length = 0;  // seconds
    float speed = 0;   // the state's speed with its multiplier, without the animator's
    bool loop = false;

    bool isName(std::string_view n) const { return valid && (n == name || n == fullPath); }
    bool isNameHash(int h) const { return valid && (h == nameHash || h == fullPathHash); }
};

class Animator : public AnimatedComponent {
public:
    static constexpr float kFromStart = -std::numeric_limits<float>::infinity();

    std::shared_ptr<AnimatorController> controller;  // shared; the state machine's state is per animator
    float speed = 1.0f;                              // multiplies the frame time

    Animator() = default;
    // Shares the controller and speed; the copy starts in the default states, as if new.
    static void reflect(TypeBuilder<Animator>& t);

    // Parameters. An unknown name or the wrong kind is logged once per name and ignored;
    // getters then give false or 0.
    void setBool(std::string_view name, bool value);
    void setInteger(std::string_view name, int value);
    void setFloat(std::string_view name, float value);
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool getBool(std::string_view name) const;
    int getInteger(std::string_view name) const;
    float getFloat(std::string_view name) const;
    bool hasParameter(std::string_view name) const;

    // Makes `state` current on `layer` (-1: the first layer that has it), ending any transition.
    // With no normalized time the state starts from the beginning unless it is already current
    // (or being blended to), which goes on undisturbed; with one it starts there, even when
    // already current, so play(current, layer, 0) restarts the clip. Takes effect at once.
    void play(std::string_view state, int layer = -1, float normalizedTime = kFromStart);
    void play(int stateHash, int layer = -1, float normalizedTime = kFromStart);
    // Forces the normalized time of the layer's current state.
    void setNormalizedTime(int layer, float normalizedTime);

    // The current state is the one being left while a transition runs.
    AnimatorStateInfo currentStateInfo(int layer) const;
    AnimatorStateInfo nextStateInfo(int layer) const;
    bool isInTransition(int layer) const;
    bool hasState(int layer, std::string_view state) const;
    int layerCount() const;
    int layerIndex(std::string_view name) const;  // -1 when absent
    float layerWeight(int layer) const;
    void setLayerWeight(int layer, float weight);

    // Inverse-kinematics goals, world space, read in the IK pass: set them from onAnimatorIK.
    // Each pass starts with weights 0 and the goals at the animated pose.
    void setIKPositionWeight(AvatarIKGoal goal, float weight);
    void setIKRotationWeight(AvatarIKGoal goal, float weight);
    void setIKPosition(AvatarIKGoal goal, const Vector3& position);
    void setIKRotation(AvatarIKGoal goal, const Quaternion& rotation);
    void setIKHintPositionWeight(AvatarIKHint hint, float weight);
    void setIKHintPosition(AvatarIKHint hint, const Vector3& position);
    float getIKPositionWeight(AvatarIKGoal goal) const;
    float getIKRotationWeight(AvatarIKGoal goal) const;
    Vector3 getIKPosition(AvatarIKGoal goal) const;
    Quaternion getIKRotation(AvatarIKGoal goal) const;
    float getIKHintPositionWeight(AvatarIKHint hint) const;
    Vector3 getIKHintPosition(AvatarIKHint hint) const;

    // One step of deltaTime seconds (the animation system passes the frame time).
    void advance(float deltaTime) override;
    // Binds the clips' curves and the IK joints afresh (after changing the hierarchy).
    void rebind();

private:
    struct LayerRun {
        int state = 0;
        double time = 0;      // normalized; double, so hours of looping keep their precision
        bool entered = true;  // nothing has advanced the state since it was entered
        int next = -1;        // destination while a transition runs
        double nextTime = 0;
        bool nextEntered = true;
        double blendElapsed = 0, blendDuration = 0;  // seconds
        float weight = 1;
    };
    struct ParamValue {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Goal {
        Vector3 position;
        Quaternion rotation;
        float positionWeight = 0, rotationWeight = 0;
    };
    struct Hint {
        Vector3 position;
        float weight = 0;
    };
    struct Chain {
        Ref<SceneObject> upper, mid, end;
        bool resolved = false;
        bool found = false;
    };

    const AnimatorController* ready() const;  // the controller, with the runtime built for it
    // Index of a parameter of that kind (or a trigger, when orTrigger), else -1 after logging.
    int param(std::string_view name, ParameterType type, const char* op, bool orTrigger = false) const;
    int resolveLayer(std::string_view state, int layer, int& stateIndex) const;
    void playOn(int layer, int state, float normalizedTime);
    void warnOnce(const std::string& key, std::string_view text) const;
    bool goalIndex(int goal, const char* op) const;

    bool conditionsHold(const AnimatorTransition& t) const;
    bool exitPassed(const AnimatorTransition& t, double prev, double now, bool entered) const;
    void startTransition(const AnimatorLayer& layer, LayerRun& run, const AnimatorTransition& t);
    void advanceState(const AnimatorState& s, double& time, bool& entered, float step);
    void advanceLayer(const AnimatorLayer& layer, LayerRun& run, float step);
    float stateSpeed(const AnimatorState& s) const;
    void samplePose();
    void sampleState(const AnimatorState& s, double time, PoseBindings::Pose& out);
    void fireEvents();
    void runIKPass(int layer);
    bool chainFor(int goal, Transform*& upper, Transform*& mid, Transform*& end);

    // Built from the controller on first use, and again whenever the field changes; a copy shares
    // the controller and builds its own state machine, parameters and bindings.
    mutable NotCopied<const AnimatorController*> bound_;
    mutable NotCopied<std::vector<ParamValue>> params_;
    mutable NotCopied<std::vector<LayerRun>> layers_;
    mutable NotCopied<std::unordered_set<std::string>> warned_;
    NotCopied<const AnimatorController*> poseFor_;  // the controller the bindings were made for
    NotCopied<PoseBindings> bindings_;
    NotCopied<PoseBindings::Pose> pose_, layerPose_, nextPose_;
    NotCopied<std::vector<uint8_t>> written_;  // what the last pose set, per binding
    NotCopied<std::vector<const std::string*>> pendingEvents_;
    NotCopied<std::array<Goal, 4>> goals_;
    NotCopied<std::array<Hint, 4>> hints_;
    NotCopied<std::array<Chain, 4>> chains_;
    NotCopied<bool> inIKPass_;
};

}  // namespace ak
