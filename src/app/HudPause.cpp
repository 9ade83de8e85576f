#include "app/HudPause.h"

#include "career/GameManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/World.h"

namespace ak {

void HudPause::setPaused(bool on) {
    if (on == paused_) return;
    paused_ = on;
    Clock& clock = world().clock();
    if (on) {
        scaleBefore_ = clock.timeScale();
        clock.setTimeScale(0.0f);
    } else {
        clock.setTimeScale(scaleBefore_ > 0.0f ? scaleBefore_ : 1.0f);
        TutupKonfirmasi();  // an unanswered question is no
    }
    if (AudioSystem* audio = world().system<AudioSystem>()) on ? audio->pauseAll() : audio->resumeAll();
    if (SceneObject* p = panel.get()) p->setActive(on);
}

void HudPause::Pause() {
    setPaused(true);
}

void HudPause::Lanjut() {
    setPaused(false);
}

void HudPause::Menu() {
    // The fade to the menu runs on game time: the clock has to go again first.
    setPaused(false);
    if (GameManager* gm = manager.get()) gm->GantiScene("GameMenu");
}

void HudPause::Keluar() {
    setPaused(false);
    world().requestQuit();
}

void HudPause::TanyaHapus() {
    if (SceneObject* ask = confirmReset.get()) ask->setActive(true);
}

void HudPause::YaHapus() {
    TutupKonfirmasi();
    if (GameManager* gm = manager.get()) gm->Hapus();
}

void HudPause::TutupKonfirmasi() {
    if (SceneObject* ask = confirmReset.get()) ask->setActive(false);
}

void HudPause::update() {
    InputSystem* input = world().system<InputSystem>();
    if (input && input->getKeyDown(key)) setPaused(!paused_);
}

void HudPause::onDestroy() {
    // Leaving the scene by any way must not leave the next one frozen.
    setPaused(false);
}

}  // namespace ak
