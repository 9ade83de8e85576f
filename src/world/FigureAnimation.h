// A walking or cycling figure's animation switch: each frame it plays its moving state while the
// figure's waypoint follower moves and "idle1" while it stands. The registered kinds differ only
// in the moving state they are made with.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/LogOnce.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class Animator;
class WaypointMover;
struct TypeInfo;
template <typename T>
class TypeBuilder;

class FigureAnimation : public Component {
public:
    explicit FigureAnimation(std::string movingState) : movingState(std::move(movingState)) {}

    Ref<WaypointMover> waypointMover;  // taken from this object when first enabled, if not set
    Ref<Animator> anim;                // this object's animator, taken when first enabled
    std::string movingState;           // played by Move(), while the follower moves

    // Found by registerComponent for every kind derived from this one.
    template <typename Kind>
    static void reflect(TypeBuilder<Kind>& t) {
        reflectFields(t.info());
    }

    void Move();
    void Idle();
    void Run();

    void onEnable() override;
    void update() override;

private:
    static void reflectFields(TypeInfo& info);
    void playState(std::string_view state);
    bool taken_ = false;
    LogOnce warnings_;
};

}  // namespace ak
