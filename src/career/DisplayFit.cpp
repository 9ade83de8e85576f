// Banner strip and panel top edge, fitted once when first enabled.
#include "career/BannerFit.h"
#include "career/BatasAtas.h"
#include "career/Tinggi.h"
#include "platform/device/Screen.h"
#include "platform/scene/World.h"
#include "platform/ui/RectTransform.h"

namespace ak {

namespace {
// Without a Screen service the default Screen values are used, so a fit always comes out.
BannerFit fitFor(World& w) {
    Screen s;
    if (const Screen* given = w.service<Screen>()) s = *given;
    return bannerFit(s.dpi, s.height);
}
}  // namespace

void Tinggi::onEnable() {
    if (done_) return;
    done_ = true;
    // At 320 dpi and 1280 pixels high the scale is 2; 1280 is above 800 but not 1440, so the strip
    // becomes 960 by 100.
    BannerFit b = fitFor(world());
    TinggiAds = b.scale;
    if (auto* rt = getComponent<RectTransform>()) rt->sizeDelta = {960.0f, static_cast<float>(b.height)};
}

void BatasAtas::onEnable() {
    if (done_) return;
    done_ = true;
    BannerFit b = fitFor(world());
    TinggiAds = b.scale;
    if (auto* rt = getComponent<RectTransform>())
        rt->setOffsetMax({0.0f, -static_cast<float>(b.height) - 10.0f});
}

}  // namespace ak
