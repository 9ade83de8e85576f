/*
 * Enters the game's component types and then its scenes, so that both can be reached by name. The
 * types are shared by the whole process and go in once, whichever World asks first; the scenes
 * belong to a World and are registered each time registerGameScenes() is called with one. That
 * function is the entry point: it runs the type step first and then passes the World to the three
 * scene registrars declared below.
 */
#include "app/GameScenes.h"

#include <mutex>

#include "aircraft_boats/AircraftBoatsTypes.h"
#include "app/HeliPanel.h"
#include "app/HudArrival.h"
#include "app/HudDrive.h"
#include "app/HudKeys.h"
#include "app/HudPause.h"
#include "app/OptionsScreen.h"
#include "app/StartOnFoot.h"
#include "career/CareerTypes.h"
#include "career/GameManager.h"
#include "career/LoadingTypes.h"
#include "career/RouteTypes.h"
#include "controls/CameraTypes.h"
#include "controls/ControlsTypes.h"
#include "maps/MapTypes.h"
#include "menu/MenuTypes.h"
#include "platform/audio/AudioSource.h"
#include "platform/kits/SkyTime.h"
#include "platform/kits/TrafficSpawner.h"
#include "platform/kits/WalkingCharacter.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehiclePhysics.h"
#include "player/PlayerTypes.h"
#include "world/WorldTypes.h"

namespace ak {

void registerGamePlayScene(World& world);
void registerGameMenuScene(World& world);
void registerAirfieldScene(World& world);

// std::call_once makes a second caller wait until the first has finished, so no thread gets past
// here with a half-filled list. An exception from a step leaves the flag unset, and the next call
// starts the whole list again.
void registerGameTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        registerVehicleTypes();
        registerSkyTypes();
        registerTrafficTypes();
        walking::registerWalkingCharacterTypes();
        registerCareerTypes();
        registerRouteTypes();
        registerLoadingTypes();
        registerControlsTypes();
        registerCameraTypes();
        registerPlayerTypes();
        registerMenuTypes();
        registerMapTypes();
        registerWorldTypes();
        registerAircraftBoatsTypes();
        registerComponent<StartOnFoot>("StartOnFoot").field("character", &StartOnFoot::character);
        registerComponent<HudKeys>("HudKeys").field("helpPanel", &HudKeys::helpPanel);
        registerComponent<OptionsScreen>("OptionsScreen");
        registerComponent<HudDrive>("HudDrive")
            .field("gearSign", &HudDrive::gearSign)
            .field("beep", &HudDrive::beep)
            .field("seatedOnly", &HudDrive::seatedOnly);
        // An op's string is separate from the method it points at: renaming the method in C++
        // leaves bindings made by string intact, while changing the string breaks them.
        registerComponent<HudPause>("HudPause")
            .field("panel", &HudPause::panel)
            .field("manager", &HudPause::manager)
            .op("Pause", &HudPause::Pause)
            .op("Lanjut", &HudPause::Lanjut)
            .op("Menu", &HudPause::Menu)
            .op("Keluar", &HudPause::Keluar)
            .op("TanyaHapus", &HudPause::TanyaHapus)
            .op("YaHapus", &HudPause::YaHapus)
            .op("TutupKonfirmasi", &HudPause::TutupKonfirmasi)
            .field("confirmReset", &HudPause::confirmReset);
        registerComponent<ArrivalSummary>("ArrivalSummary")
            .field("TiketFinish", &ArrivalSummary::TiketFinish)
            .field("PenumpangFinish", &ArrivalSummary::PenumpangFinish)
            .field("BarangFinish", &ArrivalSummary::BarangFinish)
            .field("TotalFinish", &ArrivalSummary::TotalFinish);
        registerComponent<HeliPanel>("HeliPanel");
        registerComponent<VehiclePanelSwitch>("VehiclePanelSwitch");
    });
}

void registerGameScenes(World& world) {
    registerGameTypes();
    registerGamePlayScene(world);
    registerGameMenuScene(world);
    registerAirfieldScene(world);
}

}  // namespace ak
