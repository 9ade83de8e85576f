/*
 * Makes the map rigs and the panel switch known to the scene system by name, with their object
 * references and pan limits as fields. Only the two large-map rigs get an operation here,
 * KeTengah, which lets a button centre them on demand.
 */
#include "maps/MapTypes.h"

#include "maps/CamMap.h"
#include "maps/LargeMapCam.h"
#include "maps/LargeMapCenter.h"
#include "maps/MapPanelCamera.h"
#include "maps/MiniMapCam.h"
#include "maps/MiniMapCamCompas.h"
#include "platform/scene/Reflect.h"

namespace ak {

// The strings are what scene data refers to, so renaming one breaks the scenes using it.
void registerMapTypes() {
    registerComponent<MiniMapCam>("MiniMapCam").field("target", &MiniMapCam::target);
    registerComponent<MiniMapCamCompas>("MiniMapCamCompas").field("target", &MiniMapCamCompas::target);
    registerComponent<LargeMapCam>("LargeMapCam")
        .field("target", &LargeMapCam::target)
        .op("KeTengah", &LargeMapCam::KeTengah);
    registerComponent<LargeMapCenter>("LargeMapCenter")
        .field("target", &LargeMapCenter::target)
        .op("KeTengah", &LargeMapCenter::KeTengah);
    registerComponent<MapPanelCamera>("MapPanelCamera").field("mapCamera", &MapPanelCamera::mapCamera);
    registerComponent<CamMap>("CamMap")
        .field("target", &CamMap::target)
        .field("eventSystem", &CamMap::eventSystem)
        .field("dragSurface", &CamMap::dragSurface)
        .field("targetPanCam", &CamMap::targetPanCam)
        .field("PanLimitsLeftRight", &CamMap::PanLimitsLeftRight)
        .field("PanLimitsUpDown", &CamMap::PanLimitsUpDown);
}

}  // namespace ak
