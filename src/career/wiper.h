// A wiper switch of its own, with its own two arms and sound (for vehicles whose wipers are not in
// the bus's light record).
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class Animator;
template <typename T>
class TypeBuilder;

class wiper : public Component {
public:
    Ref<SceneObject> Wiper1;  // scene; the two arms
    Ref<SceneObject> Wiper2;
    Ref<SceneObject> Suara;  // scene; the wiper sound
    Ref<Animator> sapi1;     // the arms' animators, taken at start
    Ref<Animator> sapi2;
    bool isWiper = false;

    void start() override;
    void TombolWiper();
    static void reflect(TypeBuilder<wiper>& t);
};

}  // namespace ak
