// Lets a control make a figure jump: every call starts "Lompat" from its beginning.
#pragma once

#include "platform/core/LogOnce.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class Animator;
template <typename T>
class TypeBuilder;

class Anime : public Component {
public:
    Ref<Animator> m_Animator;  // this object's animator, taken when first enabled

    static void reflect(TypeBuilder<Anime>& t);

    void Melompat();
    void onEnable() override;

private:
    bool taken_ = false;
    LogOnce warnings_;
};

}  // namespace ak
