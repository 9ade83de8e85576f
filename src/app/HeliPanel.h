// The flying controls and the switch between control panels. While the vehicle carrying "Player"
// has a controller of a listed kind, that kind's panel shows and the bus's own controls hide; on
// foot or in the bus everything is as the bus left it. Boats, the train and the bike add a row.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/core/LogOnce.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class Component;
class HeliController;
class SceneObject;
class World;
template <typename T>
class TypeBuilder;

class VehiclePanelSwitch : public Component {
public:
    struct Entry {
        std::string controllerType;  // registered name of the vehicle's controller
        Ref<SceneObject> panel;
    };
    std::vector<Entry> entries;
    std::vector<Ref<SceneObject>> busOnly;  // hidden while any entry's vehicle is driven

    void update() override;
    // The entry whose vehicle carries "Player" now, or -1.
    int current() const { return current_; }

private:
    int current_ = -1;
    std::vector<bool> wasShown_;  // busOnly's states before they were hidden
};

// The helicopter panel's behaviour: the four tilt buttons, held by a finger or a key, reach the
// helicopter that carries "Player".
class HeliPanel : public Component {
public:
    // Roll right, roll left, nose down, nose up; each also by its keypad key.
    std::array<std::string, 4> tiltKeys{"6", "4", "8", "2"};

    static void reflect(TypeBuilder<HeliPanel>& t);
    void update() override;
    void onDisable() override;

    void TombolKanan();
    void TombolKiri();
    void TombolMaju();
    void TombolMundur();
    void TombolOff();

    HeliController* flown() const;

private:
    LogOnce once_;
};

struct HeliControls {
    SceneObject* panel = nullptr;       // off until a helicopter is flown
    SceneObject* crashPanel = nullptr;  // off until a rotor strike lasts too long
    HeliPanel* controls = nullptr;
};

// The panel under parent (climb, descend, yaw both ways, four tilt buttons) and the crash panel
// on canvas.
HeliControls buildHeliControls(World& w, SceneObject* parent, SceneObject* canvas);

}  // namespace ak
