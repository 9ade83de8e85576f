// The walker's obstacle lives with the navigation module; this name stays for the kits' users.
#pragma once

#include "platform/navigation/NavMeshObstacle.h"
