#pragma once
// The shared uniform generator. Unseeded in the game; tests and replays seed it.
#include <cstdint>

namespace engine {

class Random {
public:
    // Integer draw from a to b, b excluded (returns a when the range is empty).
    static int Range(int a, int b);
    // Float draw from a to b, both ends included.
    static float Range(float a, float b);
    static float Value() { return Range(0.0f, 1.0f); }
    static void Seed(std::uint64_t seed);
    // Back to an unpredictable seed.
    static void Reseed();
};

}  // namespace engine
