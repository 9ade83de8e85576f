/*
 * Picks the fullscreen shortcuts out of raw SDL events.
 */
#include "platform/input/WindowKeys.h"

#include <SDL.h>

namespace ak {

bool isFullscreenToggle(const SDL_Event& e) {
    // The type comes first: e.key is meaningful only for keyboard events.
    if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
    const Uint16 mod = e.key.keysym.mod;
    const SDL_Keycode k = e.key.keysym.sym;
    if (k == SDLK_F11) return !(mod & (KMOD_ALT | KMOD_CTRL | KMOD_GUI | KMOD_SHIFT));
    // Shift is not tested, so Alt+Shift+Enter also counts.
    return (k == SDLK_RETURN || k == SDLK_KP_ENTER) && (mod & KMOD_ALT) && !(mod & (KMOD_CTRL | KMOD_GUI));
}

}  // namespace ak
