// The options screen of the menu: steering, graphics and traffic (the menu manager's own
// buttons), volumes, fullscreen, frame cap, language, the controller seen, and the keyboard keys
// of the driving actions. Every row shows its current choice.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Reflect.h"

namespace ak {

class World;
class Image;
class Text;
class MenuManager;

// What the options change outside the scenes: the window and the frame pacing. The executable
// provides it; without it (tests) the choices are only stored.
struct DesktopOptions {
    std::function<void(bool)> setFullscreen;
    std::function<bool()> fullscreen;
    int frameCap = 60;  // frames a second; 0: no cap
    // Set when the language changed, so the rebuilt menu opens its options again.
    bool reopenOptions = false;
};

class OptionsScreen : public Component {
public:
    struct Choice {
        Ref<Image> background;
        std::string value;
    };
    struct Row {
        std::string what;  // a stored key, or "Fullscreen", "FrameCap", "Language"
        std::vector<Choice> choices;
    };
    Ref<MenuManager> menu;
    std::vector<Row> rows;
    Ref<Text> masterValue, effectsValue, padText, message;
    Ref<SceneObject> panel, keysPanel;
    std::vector<Ref<Text>> keyTexts;  // in the order of keyActions()

    static void reflect(TypeBuilder<OptionsScreen>& t);
    void start() override;
    void update() override;
    void lateUpdate() override;

    void SetFullscreen(int on);
    void SetFrameCap(int fps);
    void SetLanguage(std::string code);
    // The hour a drive starts at: morning, noon, evening or night.
    void SetStartTime(std::string when);
    void MasterVolume(int step);
    void EffectsVolume(int step);
    void ShowKeys();
    void HideKeys();
    void ResetKeys();
    void CaptureKey(std::string action);

    // The value a row shows as chosen now.
    std::string current(const std::string& what) const;
    const std::string& capturing() const { return capturing_; }

private:
    void click();
    void applyVolume();
    void fitTexts();
    std::string capturing_;
    bool fitted_ = false;
};

// Fills the options panel (its rows, the key panel) and wires it to the menu manager.
OptionsScreen* buildOptionsScreen(World& w, SceneObject* panel, MenuManager* menu);
// Applies the stored desktop options at start: volume, keys, language, frame cap.
void applyStoredOptions(World& w);

}  // namespace ak
