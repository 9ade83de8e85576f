// A sky material for one camera, in place of the scene's (a mirror camera copies its viewer's).
#pragma once

#include "platform/render/Material.h"
#include "platform/scene/Component.h"

namespace ak {

class Skybox : public Component {
public:
    MaterialPtr material;
};

}  // namespace ak
