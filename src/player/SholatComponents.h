// The prayer mat's record: the anchors, with `driver` the figure already kneeling on the mat, and
// the flag that keeps that figure on its place (read by the prayer-mat boarding).
#pragma once

#include "player/BoardingRecord.h"

namespace ak {

template <typename T>
class TypeBuilder;

class SholatComponents : public BoardingRecord {
public:
    bool driving = true;  // while true the kneeling figure belongs on the place

    static void reflect(TypeBuilder<SholatComponents>& t);
};

}  // namespace ak
