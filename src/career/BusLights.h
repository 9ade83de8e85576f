// On the player's bus: what its light and wiper switches are set to, and the switching itself,
// on the lamps, wipers and sound its CarManager record lists and its own roof strobe bar.
#pragma once

#include "platform/core/LogOnce.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class Animator;
class CarManager;
class SceneObject;
template <typename T>
class TypeBuilder;

class BusLights : public Component {
public:
    Ref<SceneObject> strobeBar;  // the roof bar's light group
    bool mainLights = false;
    bool leftIndicator = false;  // the left switch; hazard lights the same lamps without moving it
    bool rightIndicator = false;
    bool hazard = false;
    bool strobe = false;
    bool wipers = false;

    static void reflect(TypeBuilder<BusLights>& t);

    // Main lights: the road lights and the lit head and tail surfaces, or the unlit look.
    void toggleMainLights();
    void setHighBeam(bool on);
    // Each indicator switches the other off; hazard lights or darkens both.
    void toggleLeftIndicator();
    void toggleRightIndicator();
    void toggleHazard();
    void toggleStrobe();
    // Both arms swing and the wiper sound plays while on; off, the arms stay where they are.
    void toggleWipers();

    Animator* wiperAnimator(bool left) const;

private:
    const CarManager* record() const;
    void indicate(bool left, bool on);
    void show(const Ref<SceneObject>& group, bool on, const char* field) const;

    LogOnce log_;
};

}  // namespace ak
