#include "engine/core/Random.h"

#include <random>

namespace engine {

namespace {
std::mt19937_64& Gen() {
    static std::mt19937_64 gen{std::random_device{}()};
    return gen;
}
}  // namespace

int Random::Range(int a, int b) {
    if (b <= a) return a;
    std::uniform_int_distribution<int> d(a, b - 1);
    return d(Gen());
}

float Random::Range(float a, float b) {
    if (b <= a) return a;
    // Both ends are reachable: draw on a closed grid of 2^24 steps.
    std::uniform_int_distribution<std::uint32_t> d(0, 1u << 24);
    return a + (b - a) * (float(d(Gen())) / float(1u << 24));
}

void Random::Seed(std::uint64_t seed) { Gen().seed(seed); }
void Random::Reseed() { Gen().seed(std::random_device{}()); }

}  // namespace engine
