// Test entry: quiet log, dummy SDL drivers, the built assets mounted.
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!std::getenv("TI_LOG")) engine::Log::SetEcho(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
