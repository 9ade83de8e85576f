// Jobs run side by side come back in the order given, and a fault is the one met first in that
// order, whichever thread ends first.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "content/Parallel.h"

using namespace ak::content;

TEST(RunInParallel, KeepsTheJobsOrderAndReportsTheFirstFaultInIt) {
    std::vector<std::function<int()>> jobs;
    for (int i = 0; i < 20; ++i)
        jobs.push_back([i] {
            // Early jobs take longest, so they end last.
            std::this_thread::sleep_for(std::chrono::milliseconds(20 - i));
            return i * i;
        });
    const std::vector<int> got = runInParallel(jobs);
    ASSERT_EQ(got.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(got[i], i * i);

    EXPECT_TRUE(runInParallel(std::vector<std::function<int()>>{}).empty());

    jobs[3] = [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        throw std::runtime_error("third");
        return 0;
    };
    jobs[15] = []() -> int { throw std::runtime_error("fifteenth"); };
    try {
        runInParallel(jobs);
        ADD_FAILURE() << "a fault was swallowed";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "third");
    }
}
