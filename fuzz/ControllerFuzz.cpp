// The animator controller loader on arbitrary JSON text. Whatever it returns must index only
// what exists, and an animator must run it, driven through every parameter.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/ClipLibrary.h"
#include "platform/animation/HumanClips.h"
#include "platform/scene/World.h"

using namespace ak;

namespace {

ClipLibrary* clips = nullptr;

void checkUsable(const AnimatorController& c) {
    const int params = static_cast<int>(c.parameters.size());
    for (const AnimatorLayer& l : c.layers) {
        AK_FUZZ_CHECK(!l.states.empty());
        const int states = static_cast<int>(l.states.size());
        AK_FUZZ_CHECK(l.defaultState >= 0 && l.defaultState < states);
        auto checkTransitions = [&](const std::vector<AnimatorTransition>& ts) {
            for (const AnimatorTransition& t : ts) {
                AK_FUZZ_CHECK(t.to >= 0 && t.to < states);
                AK_FUZZ_CHECK(t.hasExitTime || !t.conditions.empty());
                AK_FUZZ_CHECK(std::isfinite(t.duration) && t.duration >= 0);
                for (const AnimatorCondition& cond : t.conditions)
                    AK_FUZZ_CHECK(cond.parameter >= 0 && cond.parameter < params);
            }
        };
        checkTransitions(l.anyState);
        for (const AnimatorState& s : l.states) {
            AK_FUZZ_CHECK(std::isfinite(s.length) && s.length >= AnimationClip::kMinLength);
            AK_FUZZ_CHECK(std::isfinite(s.speed));
            AK_FUZZ_CHECK(s.speedParameter < params);
            checkTransitions(s.transitions);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    registerAnimationTypes();
    clips = new ClipLibrary;
    human::addHumanClips(*clips);
    // "clipFile" names resolve against the working folder: the game's own clips, read-only.
    if (chdir(AK_ASSET_DIR "/animation") != 0) std::perror("chdir to the animation assets");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ControllerLoad load = parseAnimatorController(text, "fuzz.json", clips);
    for (const std::string& f : load.faults) {
        // The loader's last guard caught an exception: some read was not checked. (A key may
        // spell the same words, but it cannot end the line this way.)
        const bool guard = f.rfind("fuzz.json: unexpected fault while reading (", 0) == 0 && f.size() > 23 &&
                           f.compare(f.size() - 23, 23, "; controller not loaded") == 0;
        AK_FUZZ_CHECK(!guard);
    }
    if (!load.controller) return 0;
    checkUsable(*load.controller);

    World world;
    AnimationSystem::install(world);
    SceneObject* figure = world.createObject("Fuzzed");
    Animator* a = figure->addComponent<Animator>();
    a->controller = load.controller;
    world.runFrames(1, 0.1);
    for (const AnimatorParameter& p : load.controller->parameters) {
        a->setFloat(p.name, 2.0f);
        a->setBool(p.name, true);
        a->setInteger(p.name, 3);
        a->setTrigger(p.name);
    }
    world.runFrames(6, 0.1);
    for (const AnimatorParameter& p : load.controller->parameters) a->setBool(p.name, false);
    world.runFrames(6, 0.25);
    return 0;
}
