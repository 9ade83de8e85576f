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

TEST(CommandLine, RejectsBadValues) {
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"},        {"--frames", "-3"},     {"--frames", "12x"},
        {"--fixed-dt", "0"}, {"--fixed-dt", "nan"},  {"--size", "100"},
        {"--size", "0x0"},   {"--size", "99999x10"}, {"--what"},
    };
    for (const auto& args : bad) EXPECT_NE(parseCommandLine(args).error, "") << args[0];
}
