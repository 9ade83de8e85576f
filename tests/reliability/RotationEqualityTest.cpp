// One rotation has two quaternions, q and -q. The game's rotation equality (wheel pose sync, clip
// loop detection, the map marker, the boarding pose) must take them as one.
#include "platform/core/Math.h"

#include <gtest/gtest.h>

namespace ak::test {
namespace {

Quaternion negated(const Quaternion& q) {
    return {-q.x, -q.y, -q.z, -q.w};
}

TEST(RotationEquality, BothSignsOfOneRotationAreTheSameAndOthersAreNot) {
    const Quaternion turned = Quaternion::euler(20, 35, -50);
    const struct {
        const char* what;
        Quaternion a, b;
        bool same;
    } rows[] = {
        {"a rotation and itself", turned, turned, true},
        {"a rotation and its negation", turned, negated(turned), true},
        {"identity and its negation", Quaternion::identity(), negated(Quaternion::identity()), true},
        {"a turn of 350 and of -10 degrees", Quaternion::euler(0, 350, 0), Quaternion::euler(0, -10, 0),
         true},
        {"a turn of 190 and of -170 degrees", Quaternion::angleAxis(190, Vector3{1, 0, 0}),
         Quaternion::angleAxis(-170, Vector3{1, 0, 0}), true},
        {"identity and one degree", Quaternion::identity(), Quaternion::euler(0, 1, 0), false},
        {"identity and the negation of one degree", Quaternion::identity(),
         negated(Quaternion::euler(0, 1, 0)), false},
        {"identity and a half turn", Quaternion::identity(), Quaternion::euler(0, 180, 0), false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Quaternion::sameRotation(row.a, row.b), row.same) << row.what;
        EXPECT_EQ(Quaternion::sameRotation(row.b, row.a), row.same) << row.what << ", the other way";
    }
}

}  // namespace
}  // namespace ak::test
