/*
 * Keeps the player's key choices in the settings store and turns them into a remap for the input.
 * keyActions() is the fixed list the rest walks: boundKey() reads one choice, assignKey() checks
 * and stores a new one, and applyKeys() rebuilds the whole remap from the store. assignKey() and
 * resetKeys() call applyKeys() themselves when given an input.
 */
#include "app/KeyBindings.h"

#include <algorithm>
#include <unordered_map>

#include "app/OptionKeys.h"
#include "app/Translations.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/settings/SettingsStore.h"

namespace ak {

const std::vector<KeyAction>& keyActions() {
    static const std::vector<KeyAction> list = {
        {"Throttle", N_("Gas"), "w"},
        {"Brake", N_("Rem / mundur"), "s"},
        {"Left", N_("Setir kiri"), "a"},
        {"Right", N_("Setir kanan"), "d"},
        {"Handbrake", N_("Rem tangan"), "space"},
        {"Board", N_("Naik / turun"), "e"},
        {"Camera", N_("Kamera"), "c"},
        {"Finish", N_("Selesai"), "f"},
        {"Lights", N_("Lampu"), "l"},
        {"Reset", N_("Reset bus"), "return"},
    };
    return list;
}

namespace {

std::string storedName(const KeyAction& a) {
    return std::string(optionkeys::KeyPrefix) + a.id;
}

// Keys the game keeps for itself: the menu's and the HUD's other controls, the arrows (always
// there beside the letters), the window keys and the modifiers that make chords.
bool reserved(KeyCode k) {
    static const char* names[] = {
        "escape",   "f1",        "f11",       "up",         "down",       "left",        "right", "t", "p",
        "b",        "m",         "j",         "n",          "q",          "r",           "h",     "k", "i",
        "o",        "g",         "1",         "2",          "3",          "4",           "5",     "6", "7",
        "8",        "[2]",       "[4]",       "[6]",        "[8]",  // the helicopter's tilt
        "left alt", "right alt", "left ctrl", "right ctrl", "left shift", "right shift", "tab"};
    for (const char* n : names)
        if (auto c = keyFromName(n); c && *c == k) return true;
    // Choices are stored by name, so a key whose name is empty or starts with "keycode" is
    // refused, as is one with "gui" in its name.
    const std::string name = keyName(k);
    return name.empty() || name.rfind("keycode", 0) == 0 || name.find("gui") != std::string::npos;
}

const KeyAction* find(const std::string& id) {
    for (const KeyAction& a : keyActions())
        if (id == a.id) return &a;
    return nullptr;
}

}  // namespace

KeyCode boundKey(const SettingsStore& s, const KeyAction& a) {
    // Dereferenced unchecked: each defaultKey in the list has to be a name keyFromName() knows.
    const KeyCode fallback = *keyFromName(a.defaultKey);
    const std::string name = s.getString(storedName(a), "");
    if (name.empty()) return fallback;
    auto k = keyFromName(name);
    if (!k || reserved(*k)) {
        log::warning("Stored key '{}' for {} is not usable; {} stays on '{}'", name, storedName(a), a.id,
                     a.defaultKey);
        return fallback;
    }
    return *k;
}

std::string assignKey(SettingsStore& s, InputSystem* input, const std::string& actionId, KeyCode key,
                      std::string* takenBy) {
    const KeyAction* a = find(actionId);
    if (!a) return N_("Aksi tidak dikenal");
    if (reserved(key)) return N_("Tombol itu dipakai permainan");
    // A key counts as taken by where the actions sit now, so a default its action has left is
    // free. The action itself is skipped, so giving it its present key passes.
    for (const KeyAction& other : keyActions())
        if (&other != a && boundKey(s, other) == key) {
            if (takenBy) *takenBy = other.label;
            return N_("Tombol sudah dipakai");
        }
    // The default is stored as an absent entry.
    if (key == *keyFromName(a->defaultKey))
        s.deleteKey(storedName(*a));
    else
        s.setString(storedName(*a), keyName(key));
    if (input) applyKeys(s, *input);
    return {};
}

void resetKeys(SettingsStore& s, InputSystem* input) {
    for (const KeyAction& a : keyActions()) s.deleteKey(storedName(a));
    if (input) applyKeys(s, *input);
}

void applyKeys(const SettingsStore& s, InputSystem& input) {
    std::unordered_map<KeyCode, KeyCode> map;
    std::vector<KeyCode> pressedAs;
    for (const KeyAction& a : keyActions()) {
        const KeyCode physical = boundKey(s, a), logical = *keyFromName(a.defaultKey);
        pressedAs.push_back(physical);
        if (physical != logical) map[physical] = logical;
    }
    // An action's own key, moved elsewhere and taken by no other action, does nothing.
    for (const KeyAction& a : keyActions()) {
        // With Gas moved to "x" and the brake to "w", the first loop maps x to w and w to s. Here
        // w is skipped because the brake is pressed with it, which keeps its entry; s is pressed
        // for nothing and maps to None.
        const KeyCode logical = *keyFromName(a.defaultKey);
        if (std::find(pressedAs.begin(), pressedAs.end(), logical) == pressedAs.end())
            map[logical] = keys::None;
    }
    input.setKeyRemap(std::move(map));
}

}  // namespace ak
