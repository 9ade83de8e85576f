// The input module's component types.
#include "platform/input/InputTypes.h"

#include "platform/input/AxisTouchButton.h"
#include "platform/input/KeyTouchButton.h"
#include "platform/input/TiltInput.h"

namespace ak {

// Ties three component classes to the text each is looked up by; a further input component needs
// its own line here.
void registerInputTypes() {
    registerComponent<AxisTouchButton>("AxisTouchButton");
    registerComponent<TiltInput>("TiltInput");
    registerComponent<KeyTouchButton>("KeyTouchButton");
}

}  // namespace ak
