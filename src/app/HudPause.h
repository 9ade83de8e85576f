// Esc in a drive pauses it: the game clock stops (the bus, the traffic, the day and the timed
// sequences all wait) and the sound holds, under a panel that goes on, leaves for the menu or
// quits the game. The phone's back key still leaves at once, as the manager does.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class GameManager;

class HudPause : public Component {
public:
    Ref<SceneObject> panel;  // the pause panel, off while driving
    Ref<GameManager> manager;
    Ref<SceneObject> confirmReset;  // "wipe the save?", over the panel until answered
    std::string key = "escape";

    bool paused() const { return paused_; }
    // Bound to the panel's buttons.
    void Pause();
    void Lanjut();
    void Menu();
    void Keluar();
    // The save is wiped only after the question is answered yes.
    void TanyaHapus();
    void YaHapus();
    void TutupKonfirmasi();

    void update() override;
    void onDestroy() override;

private:
    void setPaused(bool on);
    bool paused_ = false;
    float scaleBefore_ = 1.0f;
};

}  // namespace ak
