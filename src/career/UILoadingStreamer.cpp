/*
 * Polls the progress of streamers and feeds, and fills a bar with their mean. Waking links the
 * screen to its streamers; each update then recomputes the bar until every source is complete,
 * runs the onDone callbacks and starts the delayed switch-off. Show clears done_ and the bar so
 * that the same object can serve another load.
 */
#include "career/UILoadingStreamer.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/kits/WorldStreamer.h"
#include "platform/scene/World.h"
#include "platform/ui/Image.h"

namespace ak {

void UILoadingStreamer::awake() {
    woke_ = true;
    for (auto& s : streamers) {
        if (!s) continue;
        s->loadingScreen = this;
        s->showLoadingScreen = true;
    }
    if (progressImg) progressImg->fillAmount = 0.0f;
}

void UILoadingStreamer::update() {
    if (streamers.empty() && feeds.empty()) {
        log::message("No streamer Attached");
        return;
    }
    if (!progressImg || done_) return;
    // Done is every streamer initialised and at 1, not the float mean reaching 1: twelve
    // twelfths add up to a hair below 1, and such a screen would never leave.
    const float n = static_cast<float>(streamers.size() + feeds.size());
    float mean = 0.0f;
    bool allIn = true, allStarted = true;
    for (auto& s : streamers) {
        if (!s) {
            // An empty streamer ref still counts in n, so it holds the bar below full and blocks
            // completion.
            allIn = allStarted = false;
            continue;
        }
        mean += s->loadingProgress() / n;
        if (!s->initialized()) allStarted = false;
        if (!s->initialized() || s->loadingProgress() < 1.0f) allIn = false;
    }
    for (auto& f : feeds) {
        // A feed may report outside 0..1 and is clamped so it cannot make up for another source;
        // an empty function counts as 0.
        const float p = f ? std::clamp(f(), 0.0f, 1.0f) : 0.0f;
        mean += p / n;
        if (p < 1.0f) allIn = false;
    }
    progressImg->fillAmount = allIn ? 1.0f : std::min(mean, 1.0f);
    if (!allStarted) return;
    if (allIn) {
        done_ = true;
        for (auto& fn : onDone)
            if (fn) fn();
        startSequence(TurnOff());
    }
}

void UILoadingStreamer::Show() {
    done_ = false;
    if (progressImg) progressImg->fillAmount = 0.0f;
    object().setActive(true);
}

Sequence UILoadingStreamer::TurnOff() {
    co_await wait::seconds(waitTime);
    object().setActive(false);
}

}  // namespace ak
