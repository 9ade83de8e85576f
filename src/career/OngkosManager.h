// Pays the chosen route's bonus once, when it is first enabled; where it sits in the scene decides
// when that is.
#pragma once

#include <string_view>

#include "platform/scene/Component.h"

namespace ak {

template <typename T>
class TypeBuilder;

class OngkosManager : public Component {
public:
    // The bonus of a route code; 0 for a code that is not a route.
    static int routeBonus(std::string_view kota);

    OngkosManager() = default;
    // A copy is a new payer: it pays when it is first enabled.
    OngkosManager(const OngkosManager& o) : Component(o) {}
    static void reflect(TypeBuilder<OngkosManager>& t);

    void Ongkos(int amount);
    void onEnable() override;

private:
    bool paid_ = false;
};

}  // namespace ak
