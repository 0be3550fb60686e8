// Test and simulation controls of the random generator.  The headless runner
// and the tests use them to make runs repeatable; the program itself never
// calls them.  They survive MachineStart, so they can be set before the
// program starts.
#pragma once

#include <cstdint>
#include <vector>

// RandomFraction hands out these values first, in order (each must lie in
// [0, 1)); after them it goes on with the generator.
void ScriptRandomFractions(std::vector<float> fractions);

// From now on the generator starts from this seed, and SeedRandom ignores the
// seed the program gives it.
void ForceRandomSeed(uint64_t seed);

// The controls in force: the fractions still to be handed out, and the
// forced seed if any (a recording keeps them).
void CurrentRandomControls(std::vector<float>& fractions, bool& forced, uint64_t& seed);

// Drops the scripted fractions and the forced seed.
void ClearRandomControls();
