// The keyboard actions a player may move to other keys. The game keeps reading each action's own
// key; the input translates the key pressed into it, so every binding follows the player's choice.
#pragma once

#include <string>
#include <vector>

#include "platform/input/Keys.h"

namespace ak {

class InputSystem;
class SettingsStore;

struct KeyAction {
    const char* id;          // stored as "Key" + id
    const char* label;       // Indonesian, translated on screen
    const char* defaultKey;  // the key the game reads
};

const std::vector<KeyAction>& keyActions();
// The key the player gave the action (its default when none or when the stored name is bad).
KeyCode boundKey(const SettingsStore& s, const KeyAction& a);
// Gives the action the key and applies it; empty when done, else why not (Indonesian source
// text): a key of another action (named in takenBy), or one the game keeps for itself, is refused.
std::string assignKey(SettingsStore& s, InputSystem* input, const std::string& actionId, KeyCode key,
                      std::string* takenBy = nullptr);
void resetKeys(SettingsStore& s, InputSystem* input);
// Hands the stored choice to the input (at start and after every change).
void applyKeys(const SettingsStore& s, InputSystem& input);

}  // namespace ak
