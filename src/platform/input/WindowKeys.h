// The desktop's window keys, apart from the game's bindings: F11 and Alt+Enter switch fullscreen.
#pragma once

union SDL_Event;

namespace ak {

// True for the key-down (not a repeat) of F11 with no modifier, or of Return or the keypad's
// Enter with Alt held.
bool isFullscreenToggle(const SDL_Event& e);

}  // namespace ak
