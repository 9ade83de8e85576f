/*
 * Checks that LogOnce lets a key through once and then holds it back until reset, and that a
 * copied or assigned object starts with no keys seen.
 */
#include "platform/core/LogOnce.h"

#include <gtest/gtest.h>

namespace ak {

TEST(LogOnce, EachKeyIsReportedOnceUntilReset) {
    log::Capture capture;
    LogOnce once;
    // Only the pass with i = 0 is logged, so its argument is the one in the text.
    for (int i = 0; i < 3; ++i) {
        once.warning("a", "problem a {}", i);
        once.error("b", "problem b");
    }
    EXPECT_EQ(capture.count(log::Level::Warning), 1);
    EXPECT_EQ(capture.count(log::Level::Error), 1);
    EXPECT_TRUE(capture.contains("problem a 0"));
    EXPECT_FALSE(capture.contains("problem a 1"));
    once.reset();
    EXPECT_TRUE(once.warning("a", "again"));
    EXPECT_EQ(capture.count(log::Level::Warning), 2);
}

TEST(LogOnce, ACopyStartsWithNothingReported) {
    LogOnce original;
    EXPECT_TRUE(original.first("x"));
    LogOnce copy = original;
    EXPECT_TRUE(copy.first("x"));
    EXPECT_FALSE(original.first("x"));
    LogOnce assigned;
    assigned = original;
    EXPECT_FALSE(assigned.seen("x"));
}

}  // namespace ak
