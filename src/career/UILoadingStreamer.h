// The loading screen of the driving scene: a filled bar with the streamers' mean progress, gone
// a little after everything is in.
#pragma once

#include <functional>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class WorldStreamer;
class Image;

class UILoadingStreamer : public Component {
public:
    std::vector<Ref<WorldStreamer>> streamers;
    // Loads other than tiles (a scene's textures, world, bodies), each 0..1; they count like streamers.
    std::vector<std::function<float()>> feeds;
    Ref<Image> progressImg;
    float waitTime = 2.0f;
    std::vector<std::function<void()>> onDone;

    void awake() override;
    void update() override;
    void Show();
    Sequence TurnOff();
    // Whether the screen has been live at all: a scene built in one go never showed it.
    bool woke() const { return woke_; }

private:
    bool woke_ = false;
    bool done_ = false;
};

}  // namespace ak
