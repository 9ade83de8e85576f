// The menu's component types by name.
#include "menu/MenuTypes.h"

#include "menu/CarMenuManager.h"
#include "menu/MenuManager.h"
#include "menu/Turntable.h"
#include "platform/scene/Reflect.h"

namespace ak {

void registerMenuTypes() {
    registerComponent<MenuManager>("MenuManager");
    registerComponent<CarMenuManager>("CarMenuManager");
    registerComponent<Turntable>("Turntable");
}

}  // namespace ak
