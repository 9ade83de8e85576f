// The driving scene's heads-up display: top bar, control area, route buttons, arrival, map and
// tutorial panels and the fade image, laid out for a 16:9 phone and usable with a mouse.
#pragma once

#include "platform/scene/World.h"

namespace ak {

class GameManager;
class HudDrive;
class Text;
class Image;
class RawImage;
class CanvasGroup;

struct Hud {
    SceneObject* canvas = nullptr;
    SceneObject* warningLamp = nullptr;
    HudDrive* drive = nullptr;  // the seated and on-foot controls' switch  // on the speed gauge, shown with
                                // the hazard lights
    SceneObject* PanelTopMenu = nullptr;
    SceneObject* PanelKontrol = nullptr;
    SceneObject* controlsRoot = nullptr;  // where the wheel, button and tilt panels go
    SceneObject* PanelFinish = nullptr;
    SceneObject* PanelMap = nullptr;
    SceneObject* Minimap = nullptr;
    SceneObject* ButtonPenumpang = nullptr;
    SceneObject* ButtonPickup = nullptr;
    SceneObject* ButtonPut = nullptr;
    SceneObject* PanelTutorial = nullptr;
    SceneObject* lightsBar = nullptr;
    SceneObject* cameraBar = nullptr;
    SceneObject* boardButton = nullptr;
    SceneObject* leaveButton = nullptr;
    SceneObject* helpPanel = nullptr;
    SceneObject* PanelPause = nullptr;
    Text* gearSign = nullptr;
    Text* kecepatan = nullptr;
    Text* Tiket = nullptr;
    Text* TiketFinish = nullptr;
    Text* PenumpangFinish = nullptr;
    Text* BarangFinish = nullptr;
    Text* TotalFinish = nullptr;
    Text* playerCurrency = nullptr;
    CanvasGroup* PanelSembunyi = nullptr;
    Image* screenFade = nullptr;
    RawImage* largeMap = nullptr;
    RawImage* miniMap = nullptr;
};

// Builds the display with its buttons bound to the manager's operations by name.
Hud buildHud(World& world, GameManager& manager);

}  // namespace ak
