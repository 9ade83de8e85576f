// A light aircraft's dihedral: the wings roll back toward level by themselves, so that letting go
// of the steering ends a turn instead of leaving the aircraft banked where it was.
#pragma once

#include "platform/core/LogOnce.h"
#include "platform/scene/Component.h"

namespace ak {

template <typename T>
class TypeBuilder;

class RollStability : public Component {
public:
    float stability = 8.0f;  // roll torque per kg with a wing straight up; bank under full steering is
                             // asin(yawSpeed / stability)

    static void reflect(TypeBuilder<RollStability>& t);
    void fixedUpdate() override;

private:
    LogOnce once_;
};

}  // namespace ak
