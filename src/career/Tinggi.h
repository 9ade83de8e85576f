// Sizes a strip to the advertising banner's height.
#pragma once

#include "platform/scene/Component.h"

namespace ak {

class Tinggi : public Component {
public:
    int TinggiAds = 0;
    void onEnable() override;

private:
    bool done_ = false;
};

}  // namespace ak
