/*
 * Turns the controller text compiled into the game into one animator controller kept for the whole
 * process.
 */
#include "app/BuiltInController.h"

#include "platform/animation/AnimatorController.h"
#include "platform/animation/ClipLibrary.h"
#include "platform/animation/HumanClips.h"

namespace ak::app {

std::shared_ptr<AnimatorController> builtInWalkerController() {
    static const std::shared_ptr<AnimatorController> controller = [] {
        ClipLibrary clips;
        // The parser is handed this library, so the clips must be in it first.
        human::addHumanClips(clips);
        return parseAnimatorController(builtInCharacterController(), "built-in animation/character.json",
                                       &clips)
            .controller;
    }();
    return controller;
}

}  // namespace ak::app
