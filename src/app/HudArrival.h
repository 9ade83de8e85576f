// The arrival panel's summary: what the drive earned, written when the panel shows, before the
// finish button fades out. The total is what arriving pays: the route bonus paid as the panel
// shows and the fare its button pays; cargo was paid at each delivery and is shown on its own.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class Text;
struct NumberLocale;

struct ArrivalFigures {
    int fare = 0;        // the stored fare, 0 when it is not one a route pays
    int bonus = 0;       // the route's bonus
    int passengers = 0;  // passengers that boarded
    int deliveries = 0;  // cargo jobs delivered
    int total() const { return fare + bonus; }
};

struct ArrivalLines {
    std::string fare, passengers, cargo, total;
};

ArrivalLines arrivalLines(const ArrivalFigures& f, const NumberLocale& locale);

class ArrivalSummary : public Component {
public:
    Ref<Text> TiketFinish;
    Ref<Text> PenumpangFinish;
    Ref<Text> BarangFinish;
    Ref<Text> TotalFinish;

    // Read from the store and the "Player" bus when the panel shows.
    ArrivalFigures figures() const;
    void onEnable() override;
};

}  // namespace ak
