// The helicopter's finish zone: staying more than five seconds in a "Finish" volume sets the flag;
// any entry starts the count again.
#pragma once

#include "platform/scene/Component.h"

namespace ak {

template <typename T>
class TypeBuilder;

class HeliManager : public Component {
public:
    static constexpr float kHoldSeconds = 5.0f;

    bool FinishA = false;
    float t = 0.0f;  // seconds in the finish zone since the last entry

    static void reflect(TypeBuilder<HeliManager>& t);

    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
};

}  // namespace ak
