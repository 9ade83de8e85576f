// A writer process killed with SIGKILL at random moments, many times over: after every kill the
// store must open cleanly and hold everything the writer had seen committed.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "SettingsTestSupport.h"
#include "platform/core/Log.h"
#include "platform/settings/SettingsStore.h"

using namespace ak;
using namespace ak::test;

namespace {

const std::string kPad(300, 'p');
constexpr int kPadKeys = 40;

std::string padKey(int i) {
    return "pad" + std::to_string(i % kPadKeys);
}

// Child side: continue the counter from the file, report each counter once all its keys are in.
// The padding keys make the file grow so that checkpoints happen along the way.
[[noreturn]] void writer(const fs::path& dir, int reportFd) {
    SettingsStore s;
    if (!s.open(dir)) _exit(3);
    int i = s.getInt("counter");
    for (int n = 0; n < 100000; ++n) {
        ++i;
        if (!s.setInt("counter", i)) _exit(4);
        if (!s.setString("text", "value " + std::to_string(i))) _exit(5);
        if (!s.setString(padKey(i), kPad + std::to_string(i))) _exit(6);
        if (write(reportFd, &i, sizeof i) != sizeof i) _exit(7);
    }
    _exit(8);  // never got killed: the test's timing is off
}

}  // namespace

TEST(SettingsStoreKill, CommittedValuesSurviveSigkill) {
    ScratchDir dir;
    {
        SettingsStore s;
        ASSERT_TRUE(s.open(dir.data()));
        ASSERT_TRUE(s.setInt("counter", 0));
        ASSERT_TRUE(s.setString("text", "value 0"));
    }
    std::mt19937 rng(20261229);
    int previous = 0;
    int previousText = 0;
    int killedEarly = 0;
    const int rounds = 1000;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Even rounds: any moment from the fork on, in opening, in the backup, in writes. Odd
        // rounds: mid-stream, a little after the first report.
        const bool midStream = round % 2 == 1;
        const KillRound k = killMidway([&](int fd) { writer(dir.data(), fd); }, midStream,
                                       std::chrono::microseconds(rng() % (midStream ? 3000 : 10000)));
        ASSERT_EQ(k.error, "");
        const int last = k.last;
        if (last < 0) ++killedEarly;

        log::Capture capture;
        SettingsStore s;
        ASSERT_TRUE(s.open(dir.data()));
        // Nothing was damaged, so nothing was set aside or restored.
        ASSERT_EQ(capture.count(log::Level::Warning) + capture.count(log::Level::Error), 0)
            << capture.entries().front().text;
        const int counter = s.getInt("counter");
        // At most one counter can be committed and not yet reported.
        ASSERT_GE(counter, std::max(last, previous));
        ASSERT_LE(counter, std::max(last, previous) + 1);
        // The text trails the counter (a kill can fall between the two writes, in several rounds
        // running), never runs ahead of it, and never goes back.
        const std::string text = s.getString("text");
        ASSERT_EQ(text.rfind("value ", 0), 0u) << text;
        const int textValue = std::stoi(text.substr(6));
        ASSERT_LE(textValue, counter);
        ASSERT_GE(textValue, std::max(last, previousText));
        if (last > 0) {
            ASSERT_EQ(s.getString(padKey(last)), kPad + std::to_string(last));
        }
        previous = counter;
        previousText = textValue;
        s.close();
        ASSERT_EQ(integrityOf(dir.db()), "ok");
        ASSERT_EQ(integrityOf(dir.data() / "settings.db.bak"), "ok");
    }
    EXPECT_GT(previous, rounds);  // the writers did get work done between kills
    EXPECT_EQ(filesStartingWith(dir.data(), "settings.db.corrupt").size(), 0u);
    RecordProperty("killedBeforeFirstReport", killedEarly);
}
