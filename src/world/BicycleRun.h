// On a cycling figure: plays its riding state "Take 001" while its waypoint follower moves and
// "idle1" while it stands.
#pragma once

#include <string_view>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class Animator;
class WaypointMover;
template <typename T>
class TypeBuilder;

class BicycleRun : public Component {
public:
    Ref<WaypointMover> waypointMover;  // taken from this object when first enabled, if not set
    Ref<Animator> anim;                // this object's animator, taken when first enabled

    static void reflect(TypeBuilder<BicycleRun>& t);

    void Move();
    void Idle();
    void Run();

    void onEnable() override;
    void update() override;

private:
    void playState(std::string_view state);
    bool taken_ = false;
    bool warnedMover_ = false, warnedAnimator_ = false;
};

}  // namespace ak
