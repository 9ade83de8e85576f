// The seven routes of the career: each route's code, its destination town, the fare the ticket
// costs and the finish pays, the bonus paid on arrival, the driving scene's destination-marker
// field and the menu button operation that chooses it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Handle.h"

namespace ak {

class GameManager;
class SceneObject;

struct RouteInfo {
    std::string code;  // stored under "Kota"
    std::string town;  // display name, the menu's default under "Tujuan"
    int fare = 0;      // stored under "Tiket"
    int bonus = 0;
    const char* markerField = "";  // the GameManager field of its destination marker
    Ref<SceneObject> GameManager::*marker = nullptr;
    const char* chooseButton = "";  // the MenuManager operation that picks it
};

class RouteTable {
public:
    // In the world's order; the first is the shortest drive and the one an empty code drives.
    static const std::vector<RouteInfo>& all();
    // Null for a code that is no route; an empty code is the first route.
    static const RouteInfo* find(std::string_view code);
};

}  // namespace ak
