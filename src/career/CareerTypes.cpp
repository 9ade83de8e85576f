// The career's names for scene files. Safe to call more than once: a type registers its fields,
// operations and sequences only the first time.
#include "career/CareerTypes.h"

#include "career/Blinking.h"
#include "career/BusLights.h"
#include "career/GameManager.h"
#include "career/Keuangan.h"
#include "career/LampuKota.h"
#include "career/LampuReting.h"
#include "career/LampuStrobo.h"
#include "career/RouteTypes.h"
#include "career/WarningBBM.h"
#include "career/wiper.h"
#include "platform/kits/SkyTime.h"
#include "platform/kits/TrafficSpawner.h"
#include "platform/scene/Reflect.h"

namespace ak {

void registerCareerTypes() {
    // The manager, the wallet, lights and wipers.
    registerComponent<GameManager>("GameManager");
    registerComponent<BusLights>("BusLights");
    registerComponent<Keuangan>("Keuangan");
    registerComponent<LampuReting>("LampuReting");
    registerComponent<Blinking>("Blinking");
    registerComponent<WarningBBM>("WarningBBM");
    registerComponent<LampuStrobo>("LampuStrobo");
    registerComponent<LampuKota>("LampuKota");
    registerComponent<wiper>("wiper");

    // Route components (passengers, cargo, arrival, bonuses) and the waypoint and map-marker kits
    // they use: RouteTypes.cpp lists them, next to the classes.
    registerRouteTypes();

    // Kits of the driving scene: road traffic and the time of day.
    registerTrafficTypes();
    registerSkyTypes();
}

}  // namespace ak
