// The machine itself: the connection to the host, the key queue, the tone
// timeline, the random generator, the time of day, the command line and the
// ways the program ends.
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "machine/console.h"
#include "machine/host.h"
#include "machine/internal.h"
#include "machine/services_state.h"
#include "machine/sim_controls.h"
#include "machine/vga.h"

namespace {

Host* currentHost = nullptr;
double startSeconds = 0;
int32_t startTicks = 0;
std::string commandTail;

// ---- Key queue ----
// Hosts may push keys from their own thread, so the queue has a lock.
constexpr size_t KeyQueueSize = 15;
std::mutex keyMutex;
std::deque<std::string> keyQueue;

// ---- Tone timeline ----
// Elapsed ticks at which the last requested tone stops sounding.
double toneEnd = 0;

// ---- Random generator ----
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

// ---- Start ----------------------------------------------------------------

void MachineStart(Host& host, double startSecondsOfDay, const std::string& tail) {
    currentHost = &host;
    startSeconds = startSecondsOfDay;
    startTicks = static_cast<int32_t>(std::floor(startSecondsOfDay * TicksPerSecond));
    commandTail = tail;
    ResetDisplay();
    {
        std::lock_guard<std::mutex> lock(keyMutex);
        keyQueue.clear();
    }
    toneEnd = 0;
    randomState = StateFromSeed(seedForced ? forcedSeed : DefaultSeed);
    AbandonTextFile();
    ResetBreakGuard();
}

Host& CurrentHost() {
    return *currentHost;
}

int32_t StartTickCount() {
    return startTicks;
}

// ---- Keyboard -------------------------------------------------------------

bool MachinePushKey(const std::string& keyText) {
    std::lock_guard<std::mutex> lock(keyMutex);
    if (keyQueue.size() >= KeyQueueSize) return false;
    keyQueue.push_back(keyText);
    return true;
}

int MachineQueuedKeys() {
    std::lock_guard<std::mutex> lock(keyMutex);
    return static_cast<int>(keyQueue.size());
}

std::string TakeKey() {
    CurrentHost().Pump();
    std::lock_guard<std::mutex> lock(keyMutex);
    if (keyQueue.empty()) return "";
    std::string key = std::move(keyQueue.front());
    keyQueue.pop_front();
    return key;
}

std::string PollKey() {
    std::string key = TakeKey();
    // Every caller polls in a loop, so an empty poll lets the host rest.
    if (key.empty()) WaitForNextTick();
    return key;
}

// ---- Sound ----------------------------------------------------------------

void PlayTone(int16_t frequency, float durationTicks) {
    if (frequency < 37 || !std::isfinite(durationTicks) || durationTicks < 0)
        ServiceFailure("Illegal function call");
    if (durationTicks == 0) return;
    Host& host = CurrentHost();
    double start = host.Now();
    if (toneEnd > start) {
        // Wait for the earlier tones; this one follows the last without a gap.
        while (host.Now() < toneEnd) host.Wait(toneEnd);
        start = toneEnd;
    }
    toneEnd = start + static_cast<double>(durationTicks);
    host.Tone(start, frequency, static_cast<double>(durationTicks));
}

// ---- Random numbers and time of day -----------------------------------------

float SecondsSinceMidnight() {
    const double seconds = startSeconds + CurrentHost().Now() / TicksPerSecond;
    return static_cast<float>(std::fmod(seconds, 86400.0));
}

void SeedRandom(double seed) {
    randomState = StateFromSeed(seedForced ? forcedSeed : std::bit_cast<uint64_t>(seed));
}

float RandomFraction() {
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

void ClearRandomControls() {
    scriptedFractions.clear();
    seedForced = false;
}

// ---- Command line -----------------------------------------------------------

std::string UpperCase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::string CommandTail() {
    size_t first = 0;
    while (first < commandTail.size() && commandTail[first] == ' ') ++first;
    return UpperCase(commandTail.substr(first));
}

// ---- Ending -----------------------------------------------------------------

void EndProgram(int status) {
    // A save still in progress is dropped: the old file stays complete.
    AbandonTextFile();
    throw ProgramEnded{status};
}

void ServiceFailure(const std::string& failure) {
    static bool failing = false;
    if (!failing) {
        failing = true;
        try {
            if (vga.mode != 0) SetScreenMode(0);
            PrintLine(failure);
        } catch (const ProgramEnded&) {
            // The screen could not show it; standard error still does.
        }
        failing = false;
    }
    std::fprintf(stderr, "zymolt: %s\n", failure.c_str());
    std::fflush(stderr);
    EndProgram(1);
}
