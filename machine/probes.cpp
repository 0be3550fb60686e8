// The machine probes of the system report.  This machine has no BIOS or DOS to
// ask, so most answers describe the machine the program stands on: a later
// processor, 640 KB of conventional memory, no printer, serial or game port,
// DOS 6.22 on drive C and no disk cache.  The pure decoders are the same ones
// a real machine's answers would go through.
#include <cstdint>
#include <string>

#include "machine/lowlevel.h"

int16_t CpuMhzFromTicks(uint16_t t) {
    if (t == 0) return 0;
    return static_cast<int16_t>((23593u / t + 50u) / 100u);
}

void DecodeEquipmentWord(uint16_t word, int16_t& printers, int16_t& serialPorts,
                         int16_t& gamePort) {
    printers = static_cast<int16_t>((word >> 14) & 3);
    serialPorts = static_cast<int16_t>((word >> 9) & 7);
    gamePort = static_cast<int16_t>((word >> 12) & 1);
}

void FoldDosVersion(uint8_t al, uint8_t ah, int16_t& major, int16_t& minor) {
    if (al == 0) {
        major = 1;
        minor = 0;
        return;
    }
    major = al;
    minor = ah;
}

int16_t DetectCpuClass() {
    // Every processor this program can run on answers the alignment-check
    // test as an 80486 or later does.
    return 5;
}

namespace {

// Steps in one pass of the timing loop, by processor class: each class times
// its own body on a PC (16, 6, 16, 16, 15 and 15 instructions), all of about
// 200 clock cycles on a processor of that class.
constexpr uint32_t StepsPerPass[] = {16, 6, 16, 16, 15, 15};

// The timed workload: 65536 passes of the class's number of dependent integer
// steps, the stand-in for the instruction loop a PC would time.  The result
// is used so that the compiler keeps the loop.
uint32_t TimingLoop(int16_t cpuClass) {
    const uint32_t steps = StepsPerPass[cpuClass >= 0 && cpuClass < 6 ? cpuClass : 5];
    volatile uint32_t sink = 0;
    uint32_t x = 1;
    for (uint32_t pass = 0; pass < 65536; ++pass) {
        for (uint32_t step = 0; step < steps; ++step) {
            x = x * 1103515245u + 12345u;
            x ^= x >> 7;
        }
    }
    sink = x;
    return sink;
}

}  // namespace

int16_t EstimateCpuMhz() {
    // The loop is timed against the low 16 bits of the tick count, as a PC
    // would time it.  A modern processor finishes it within one tick, so the
    // answer is usually 0 (and 236 when a tick happens to pass during it).  A
    // virtual clock does not move while the program computes: always 0.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int16_t cpuClass = DetectCpuClass();
        const auto start = static_cast<int16_t>(TickCount() & 0xFFFF);
        TimingLoop(cpuClass);
        const auto end = static_cast<int16_t>(TickCount() & 0xFFFF);
        if (end >= start) return CpuMhzFromTicks(static_cast<uint16_t>(end - start));
        // The low word passed 7FFFh during the loop: measure again.
    }
    return 0;
}

void GetEquipment(int16_t& memory, int16_t& printers, int16_t& serialPorts, int16_t& gamePort) {
    memory = 640;
    // No printer, serial or game port.
    constexpr uint16_t EquipmentWord = 0;
    DecodeEquipmentWord(EquipmentWord, printers, serialPorts, gamePort);
}

void GetDosVersion(int16_t& major, int16_t& minor) {
    FoldDosVersion(6, 22, major, minor);
}

std::string GetCurrentDrive() {
    constexpr int CurrentDrive = 2;  // C
    return std::string(1, static_cast<char>('A' + CurrentDrive));
}

int16_t IsSmartDriveCaching(const std::string&) {
    // No disk cache answers for any drive.
    return 0;
}
