// Registers the camera controller, the view record and the cab parts for scene files and buttons.
#pragma once

namespace ak {
void registerCameraTypes();
}
