// Desktop keys for the on-screen controls: a key presses the button it names (when the button is
// shown), and F1 shows or hides the list of keys.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class Button;
class HudPause;

class HudKeys : public Component {
public:
    struct Binding {
        std::string key;
        std::vector<Ref<Button>> buttons;  // the first one shown is pressed
    };
    std::vector<Binding> bindings;
    Ref<SceneObject> helpPanel;
    // While this pause holds, the keys wait with the rest of the drive.
    Ref<HudPause> pause;
    std::string helpKey = "f1";

    void bind(std::string key, std::vector<Button*> buttons);
    void update() override;
};

}  // namespace ak
