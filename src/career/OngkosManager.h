// The route's end and its money, on the arrival panel: the finish shows the panel it sits on over
// the driving controls, the bonus is paid once when the panel is first enabled (where it sits in
// the scene decides when that is), and the finish button pays the stored fare once a drive.
#pragma once

#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class SavedGame;
class SceneObject;
template <typename T>
class TypeBuilder;

class OngkosManager : public Component {
public:
    // The menu stores fares from 200,000 to 700,000; a stored fare far outside that is damage, and
    // paying it would empty or fill the wallet.
    static constexpr int kMaxFare = 10000000;

    // What the arrival panel covers: hidden while it shows.
    std::vector<Ref<SceneObject>> hiddenAtFinish;

    // The bonus of a route code; 0 for a code that is not a route.
    static int routeBonus(std::string_view kota);
    // Credits the stored ticket's fare, unless it is outside 0 to kMaxFare.
    static void payFare(const SavedGame& saved);

    OngkosManager() = default;
    OngkosManager(const OngkosManager&) = default;
    static void reflect(TypeBuilder<OngkosManager>& t);

    void Ongkos(int amount);
    void onEnable() override;

    // Shows the arrival panel (the first showing pays the bonus) and hides what it covers.
    void showFinish();
    // Pays the stored fare and hides the panel; false, paying nothing, once this drive's is paid.
    bool payFareOnce(const SavedGame& saved);

private:
    // A copy is a new payer: it pays when it is first enabled, and its own drive's fare.
    struct Paid {
        Paid() = default;
        Paid(const Paid&) {}
        Paid& operator=(const Paid&) { return *this; }
        bool bonus = false;
        bool fare = false;
    };
    Paid paid_;
};

}  // namespace ak
