// The route's money: the bonus paid once when this component is first enabled (where it sits in
// the scene decides when that is) and the fare the finish button pays.
#pragma once

#include <string_view>

#include "platform/scene/Component.h"

namespace ak {

class SavedGame;
template <typename T>
class TypeBuilder;

class OngkosManager : public Component {
public:
    // The menu stores fares from 200,000 to 700,000; a stored fare far outside that is damage, and
    // paying it would empty or fill the wallet.
    static constexpr int kMaxFare = 10000000;

    // The bonus of a route code; 0 for a code that is not a route.
    static int routeBonus(std::string_view kota);
    // Credits the stored ticket's fare, unless it is outside 0 to kMaxFare.
    static void payFare(const SavedGame& saved);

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
