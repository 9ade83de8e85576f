// Widgets bind their events to operations by name with the engine's one binding type.
#pragma once

#include "platform/scene/OperationBinding.h"
