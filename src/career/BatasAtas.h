// Moves a panel's top edge 10 units below the advertising banner.
#pragma once

#include "platform/scene/Component.h"

namespace ak {

class BatasAtas : public Component {
public:
    int TinggiAds = 0;
    void onEnable() override;

private:
    bool done_ = false;
};

}  // namespace ak
