// Test entry point: quiet console (captures still see everything) unless AK_TEST_LOG is set.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/SanitizerSupport.h"

int main(int argc, char** argv) {
    ak::sanitizer::prepareGraphicsDriver();
    ::testing::InitGoogleTest(&argc, argv);
    ak::log::Level level = ak::log::Level::Error;
    if (const char* env = std::getenv("AK_TEST_LOG")) ak::log::parseLevel(env, level);
    ak::log::setLevel(level);
    return RUN_ALL_TESTS();
}
