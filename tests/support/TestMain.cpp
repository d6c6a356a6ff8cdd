// Test entry: quiet log, dummy SDL drivers, the built assets and binary known, and a data
// folder of the test run's own, so no test writes into the user's real game data.
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("TI_ASSETS", TI_DEFAULT_ASSETS, 0);
    setenv("TI_BINARY", TI_DEFAULT_BINARY, 0);
    std::random_device rd;
    auto data = std::filesystem::temp_directory_path() / ("ti-test-data-" + std::to_string(rd()));
    std::filesystem::create_directories(data);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    if (!std::getenv("TI_LOG")) engine::Log::SetEcho(false);
    ::testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return result;
}
