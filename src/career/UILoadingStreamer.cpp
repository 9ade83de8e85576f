#include "career/UILoadingStreamer.h"

#include "platform/core/Log.h"
#include "platform/kits/WorldStreamer.h"
#include "platform/scene/World.h"
#include "platform/ui/Image.h"

namespace ak {

void UILoadingStreamer::awake() {
    for (auto& s : streamers) {
        if (!s) continue;
        s->loadingScreen = this;
        s->showLoadingScreen = true;
    }
    if (progressImg) progressImg->fillAmount = 0.0f;
}

void UILoadingStreamer::update() {
    if (streamers.empty()) {
        log::message("No streamer Attached");
        return;
    }
    if (!progressImg) return;
    progressImg->fillAmount = 0.0f;
    const float n = static_cast<float>(streamers.size());
    for (auto& s : streamers)
        if (s) progressImg->fillAmount += s->loadingProgress() / n;
    for (auto& s : streamers)
        if (!s || !s->initialized()) return;
    if (progressImg->fillAmount >= 1.0f) {
        for (auto& fn : onDone)
            if (fn) fn();
        startSequence(TurnOff());
    }
}

void UILoadingStreamer::Show() {
    if (progressImg) progressImg->fillAmount = 0.0f;
    object().setActive(true);
}

Sequence UILoadingStreamer::TurnOff() {
    co_await wait::seconds(waitTime);
    object().setActive(false);
}

}  // namespace ak
