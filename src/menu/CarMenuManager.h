// The record on every garage vehicle template naming the two materials of the model that a
// livery repaints. Materials are shared assets, so a repaint shows on every vehicle using them.
#pragma once

#include "menu/MenuCodecs.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"
#include "platform/scene/Reflect.h"

namespace ak {

class CarMenuManager : public Component {
public:
    MaterialPtr MatBody;  // the body
    MaterialPtr MatKaca;  // the glass

    static void reflect(TypeBuilder<CarMenuManager>& t) {
        t.field("MatBody", &CarMenuManager::MatBody).field("MatKaca", &CarMenuManager::MatKaca);
    }
};

}  // namespace ak
