// The lamp finder the driving scene keeps by name; it has no behaviour of its own.
#pragma once

#include "platform/scene/Component.h"

namespace ak {

class CariLampu : public Component {};

}  // namespace ak
