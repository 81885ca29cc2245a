#include <gtest/gtest.h>

#include "engine/core/Log.hpp"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests read the log through LogCapture; stderr stays quiet unless asked for.
    engine::Log::SetEchoToStderr(std::getenv("ESGABUS_TEST_LOG") != nullptr);
    return RUN_ALL_TESTS();
}
