// What the display says about the way the bus moves: the gear sign by the speed read-out shows R
// while the bus rolls backwards (whatever pedal does it), and the reversing beep sounds with it.
// The driving controls show only while the player is seated.
#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class AudioSource;
class GameManager;
class Text;

class HudDrive : public Component {
public:
    // Slower than this backwards counts as standing: a bus settling on its springs never beeps.
    static constexpr float kReverseSpeed = -0.3f;  // m/s

    Ref<Text> gearSign;
    Ref<AudioSource> beep;
    // Shown only while the player sits in a vehicle: the wheel, the pedals, the speed read-out.
    std::vector<Ref<SceneObject>> seatedOnly;
    // Shown only on foot (the walker's jump).
    std::vector<Ref<SceneObject>> onFootOnly;
    // The dashboard's warning lamp, lit while the hazard lights are on; a Blinking inside it
    // flashes the light at its own rhythm.
    Ref<SceneObject> warningLamp;
    Ref<GameManager> manager;

    // "R" rolling backwards, "D" otherwise.
    static const char* gearFor(float speed);
    bool reversing() const { return reversing_; }

    void start() override;
    void update() override;

private:
    bool reversing_ = false;
};

}  // namespace ak
