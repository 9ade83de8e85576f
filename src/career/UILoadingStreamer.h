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
    Ref<Image> progressImg;
    float waitTime = 2.0f;
    std::vector<std::function<void()>> onDone;

    void awake() override;
    void update() override;
    void Show();
    Sequence TurnOff();
};

}  // namespace ak
