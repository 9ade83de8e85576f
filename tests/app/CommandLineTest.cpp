/*
 * Feeds argument lists to the parser and checks the options or the error text it returns. An empty
 * error means the whole list was accepted, so tests of good input check it before relying on the
 * values, while bad input needs only some error, whatever its wording.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

using ak::app::parseCommandLine;

TEST(CommandLine, ReadsEveryOption) {
    auto r = parseCommandLine({"--headless", "--data-dir", "/tmp/x", "--scene", "GamePlay", "--frames", "12",
                               "--fixed-dt", "0.02", "--size", "640x360", "--screenshot", "a.png", "--locale",
                               "id", "--autoplay", "tujuh", "--log-level", "warning"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_EQ(r.options.scene, "GamePlay");
    EXPECT_EQ(r.options.frames, 12);
    EXPECT_DOUBLE_EQ(r.options.fixedDt, 0.02);
    EXPECT_EQ(r.options.width, 640);
    EXPECT_EQ(r.options.height, 360);
    EXPECT_EQ(r.options.screenshot, "a.png");
    EXPECT_EQ(r.options.locale, "id");
    EXPECT_EQ(r.options.autoplay, "tujuh");
    EXPECT_EQ(r.options.logLevel, "warning");
}

// Only the first '=' splits an argument, so the path /tmp/a=b survives in the joined form.
TEST(CommandLine, NameEqualsValueReadsAsNameThenValue) {
    auto spaced =
        parseCommandLine({"--data-dir", "/tmp/a=b", "--frames", "7", "--size", "640x360", "--fullscreen"});
    auto joined = parseCommandLine({"--data-dir=/tmp/a=b", "--frames=7", "--size=640x360", "--fullscreen"});
    ASSERT_EQ(spaced.error, "");
    ASSERT_EQ(joined.error, "");
    EXPECT_EQ(joined.options.dataDir, "/tmp/a=b");
    EXPECT_EQ(joined.options.frames, 7);
    EXPECT_EQ(joined.options.width, spaced.options.width);
    EXPECT_TRUE(joined.options.fullscreen);
    EXPECT_TRUE(parseCommandLine({"--version"}).options.version);
    // An empty value after '=' is a value, not the next argument.
    auto empty = parseCommandLine({"--scene=", "--headless"});
    EXPECT_EQ(empty.options.scene, "");
    EXPECT_TRUE(empty.options.headless);
}

// A number must be used up whole, so 12x fails, and a size needs two parts in range. Switches that
// take no value refuse one after '=', and an unknown name fails with or without it. Each row holds
// one mistake, so no other error can hide its acceptance.
TEST(CommandLine, RejectsBadValues) {
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"},        {"--frames", "-3"},     {"--frames", "12x"},
        {"--fixed-dt", "0"}, {"--fixed-dt", "nan"},  {"--size", "100"},
        {"--size", "0x0"},   {"--size", "99999x10"}, {"--what"},
        {"--headless=1"},    {"--frames="},          {"--what=1"},
        {"--fullscreen=no"},
    };
    for (const auto& args : bad) EXPECT_NE(parseCommandLine(args).error, "") << args[0];
}
