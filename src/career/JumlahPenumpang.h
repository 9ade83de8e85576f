// Counts the passengers' colliders ("Flesh") that enter its trigger; nothing pays for them.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class GameManager;
class Text;
template <typename T>
class TypeBuilder;

class JumlahPenumpang : public Component {
public:
    Ref<GameManager> gameManagera;  // found by the tag "Manager" at start
    Ref<Text> Penumpang;            // not used
    int count = 0;

    static void reflect(TypeBuilder<JumlahPenumpang>& t);

    void start() override;
    void onTriggerEnter(Collider& other) override;
};

}  // namespace ak
