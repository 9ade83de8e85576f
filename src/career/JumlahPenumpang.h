// Counts the passengers' colliders ("Flesh") that enter its trigger; nothing pays for them.
#pragma once

#include <unordered_set>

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
    // Different walkers that entered: the bus is several colliders, so one walker can enter more
    // than once where `count` counts each entry.
    int people() const { return static_cast<int>(seen_.size()); }

    static void reflect(TypeBuilder<JumlahPenumpang>& t);

    void start() override;
    void onTriggerEnter(Collider& other) override;

private:
    std::unordered_set<const SceneObject*> seen_;
};

}  // namespace ak
