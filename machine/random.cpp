// The random generator, and the controls with which the tests and the
// headless runner make it repeatable.
#include <bit>
#include <cstdint>
#include <deque>
#include <vector>

#include "machine/console.h"
#include "machine/internal.h"
#include "machine/services_state.h"
#include "machine/sim_controls.h"

namespace {

// splitmix64: one 64-bit word of state, every output a full-period step.
constexpr uint64_t DefaultSeed = 0x5A594D4F4C54ull;
uint64_t randomState = DefaultSeed;
std::deque<float> scriptedFractions;
bool seedForced = false;
uint64_t forcedSeed = 0;

uint64_t Mix(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t NextRandomWord() {
    randomState += 0x9E3779B97F4A7C15ull;
    return Mix(randomState);
}

// Scrambles a seed once so that nearby seeds (a clock read a moment apart)
// start far apart in the sequence.
uint64_t StateFromSeed(uint64_t seed) {
    return Mix(seed + 0x9E3779B97F4A7C15ull);
}

}  // namespace

void ResetRandom() {
    randomState = StateFromSeed(seedForced ? forcedSeed : DefaultSeed);
}

void SeedRandom(double seed) {
    NoteMachineUse();
    randomState = StateFromSeed(seedForced ? forcedSeed : std::bit_cast<uint64_t>(seed));
}

float RandomFraction() {
    NoteMachineUse();
    if (!scriptedFractions.empty()) {
        const float f = scriptedFractions.front();
        scriptedFractions.pop_front();
        return f;
    }
    // The top 24 bits as k / 2^24: exact in a float and never 1.
    const uint64_t k = NextRandomWord() >> 40;
    return static_cast<float>(k) / 16777216.0f;
}

void ScriptRandomFractions(std::vector<float> fractions) {
    scriptedFractions.assign(fractions.begin(), fractions.end());
}

void ForceRandomSeed(uint64_t seed) {
    seedForced = true;
    forcedSeed = seed;
    randomState = StateFromSeed(seed);
}

void CurrentRandomControls(std::vector<float>& fractions, bool& forced, uint64_t& seed) {
    fractions.assign(scriptedFractions.begin(), scriptedFractions.end());
    forced = seedForced;
    seed = forcedSeed;
}

void ClearRandomControls() {
    scriptedFractions.clear();
    seedForced = false;
}
