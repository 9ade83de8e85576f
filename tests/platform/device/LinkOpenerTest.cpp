// The link opener hands the link over as one argument with no shell in between, refuses what is
// not a web link, and opens nothing when headless. A recorder program stands in for xdg-open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "TestPictures.h"
#include "platform/core/Log.h"
#include "platform/device/LinkOpener.h"

namespace ak::test {
namespace {

// Starts LinkOpener with a recorder program and compares what that program wrote with the link it
// was given. The fixture puts the record path in AK_ARGV_RECORD before each test, and recorded()
// reads that file back one line per entry. The opener runs as a separate program, so tests call
// waitForOpeners before they read the record. A record that was never written reads back as an
// empty list, which is how the tests show that nothing was started.
struct LinkOpenerTest : ::testing::Test {
    TempFolder dir{"links"};
    std::filesystem::path record = dir / "argv.txt";
    void SetUp() override { ::setenv("AK_ARGV_RECORD", record.c_str(), 1); }
    void TearDown() override { ::unsetenv("AK_ARGV_RECORD"); }
    std::vector<std::string> recorded() {
        std::ifstream in(record);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
};

TEST_F(LinkOpenerTest, ShellCharactersReachTheOpenerAsOneArgumentAndRunNothing) {
    // The canary exists beforehand and pwned does not, so a shell acting on the rm or touch pieces
    // of the link would change one of them.
    const std::filesystem::path canary = dir / "canary";
    std::filesystem::create_directories(canary);
    const std::string pwned = (dir / "pwned").string();
    const std::string link = "https://example.org/app?id=x; rm -rf " + canary.string() + " && touch " +
                             pwned + " $(touch " + pwned + ") `touch " + pwned + "` 'q\" | cat";
    LinkOpener opener(LinkOpener::Mode::Desktop, AK_ARGV_RECORDER);
    ASSERT_TRUE(opener.open(link));
    ASSERT_TRUE(opener.waitForOpeners(std::chrono::seconds(10)));
    // Splitting the link at its spaces or quotes would raise the count above 1 or change the
    // second line.
    EXPECT_EQ(recorded(), (std::vector<std::string>{"argc=1", link}));
    EXPECT_TRUE(std::filesystem::exists(canary));
    EXPECT_FALSE(std::filesystem::exists(pwned));
}

TEST_F(LinkOpenerTest, OnlyWebLinksArePassedOn) {
    LinkOpener opener(LinkOpener::Mode::Desktop, AK_ARGV_RECORDER);
    const char* refused[] = {
        "",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "--help",
        "-https://example.org",
        "https://example.org/\nsecond line",
        "https://example.org/\x1b[2J",
        "https:///no-host",
        "http://",
        "/usr/bin/xterm",
    };
    // A fresh capture per link keeps an earlier refusal's log line from satisfying a later check.
    for (const char* link : refused) {
        log::Capture logs;
        EXPECT_FALSE(opener.open(link)) << link;
        EXPECT_TRUE(logs.contains("not opened")) << link;
        EXPECT_FALSE(LinkOpener::refusal(link).empty()) << link;
    }
    // Waiting first gives a recorder started by mistake time to write, otherwise the empty record
    // would prove little.
    EXPECT_TRUE(opener.waitForOpeners(std::chrono::seconds(5)));
    EXPECT_TRUE(recorded().empty());
    // These go only through the static refusal(), where an empty string means accepted, so no
    // program starts.
    for (const char* link : {"https://example.org/a b", "HTTP://Example.org/", "http://x/?q=%41&r=1"})
        EXPECT_EQ(LinkOpener::refusal(link), "") << link;
}

TEST_F(LinkOpenerTest, HeadlessLogsTheLinkAndOpensNothing) {
    LinkOpener opener(LinkOpener::Mode::Headless, AK_ARGV_RECORDER);
    log::Capture logs;
    EXPECT_FALSE(opener.open("https://example.org/rate"));
    EXPECT_TRUE(logs.contains("headless"));
    EXPECT_TRUE(logs.contains("https://example.org/rate"));
    EXPECT_TRUE(recorded().empty());
}

TEST_F(LinkOpenerTest, AMissingOpenerIsReportedNotPretendedOpened) {
    // The folder is newly made, so this path cannot exist and the start itself has to fail.
    LinkOpener opener(LinkOpener::Mode::Desktop, (dir / "no-such-opener").string());
    log::Capture logs;
    EXPECT_FALSE(opener.open("https://example.org/"));
    EXPECT_EQ(logs.count(log::Level::Error), 1);
    EXPECT_TRUE(logs.contains("cannot start"));
}

}  // namespace
}  // namespace ak::test
