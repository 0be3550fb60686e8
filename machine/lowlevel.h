// The program's own low-level routines on the machine: the tick clock and
// timed waits, text-window scrolling, the break-key guard, the byte-level file
// access layer, the machine probes, the restart and the block palette service.
#pragma once

#include <cstdint>
#include <string>

// ---- Tick clock and timed waits --------------------------------------------

// Ticks since midnight when the program started, counting on from there
// without wrapping (so nothing stalls at midnight).
int32_t TickCount();
// Returns when the tick count has reached its value at the call plus n.
void WaitTicks(int32_t n);
// Returns after s x 18 ticks, or as soon as a key was read (and thrown away).
void WaitSecondsOrKey(int16_t s);

// ---- Text-window scrolling -------------------------------------------------

// Moves the cells of the rectangle (1-based, corners inclusive, clipped to the
// screen) up or down by `lines`, filling the freed lines with blank cells in
// the colours of the rectangle's upper-left cell.  `lines` at or above the
// rectangle's height blanks the whole rectangle.  Works in text mode and in
// mode 13 (on the 40 x 25 grid of 8 x 8 cells).
void ScrollWindowUp(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t lines);
void ScrollWindowDown(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t lines);

// ---- Break-key guard --------------------------------------------------------

void InstallBreakGuard();
void RemoveBreakGuard();
// True while the guard is installed (hosts ask before acting on Ctrl-C).
bool BreakGuardInstalled();

// ---- File access layer -----------------------------------------------------
// Errors: 0 success, -1 short read, otherwise the DOS error number (2 file not
// found, 3 path not found, 4 too many open files, 5 access denied, 6 invalid
// handle, 12 invalid access, 32 sharing violation, 19-31 device failures).

void FileExists(const std::string& name, int16_t& exists);
void OpenFile(const std::string& name, int16_t access, int16_t sharing, int16_t& handle,
              int16_t& error);
void ReadIntoText(int16_t handle, std::string& text, uint16_t& countRead, int16_t& error);
void ReadIntoBlock(int16_t handle, void* block, uint16_t bytes, uint16_t& countRead,
                   int16_t& error);
// 1-based position of the next read.
void SeekFile(int16_t handle, int32_t& position);
// Length in bytes, or -1; the read position is unchanged.
int32_t FileLength(int16_t handle);
void CloseFile(int16_t handle);

// ---- System probes ---------------------------------------------------------

void GetVideoState(int16_t& mode, int16_t& columns, int16_t& page);
// Processor class 0 (NEC V20/V30) to 5 (80486 or later).
int16_t DetectCpuClass();
int16_t EstimateCpuMhz();
void GetEquipment(int16_t& memory, int16_t& printers, int16_t& serialPorts, int16_t& gamePort);
void GetDosVersion(int16_t& major, int16_t& minor);
std::string GetCurrentDrive();
int16_t IsSmartDriveCaching(const std::string& drive);

// The pure parts of the probes.
// (23593 div T + 50) div 100, 0 for T = 0.
int16_t CpuMhzFromTicks(uint16_t t);
// Printers (bits 14-15), serial ports (bits 9-11), game port (bit 12).
void DecodeEquipmentWord(uint16_t word, int16_t& printers, int16_t& serialPorts, int16_t& gamePort);
// A DOS that reports major version 0 is version 1.0.
void FoldDosVersion(uint8_t al, uint8_t ah, int16_t& major, int16_t& minor);

// ---- Restart ---------------------------------------------------------------

// This machine cannot be restarted: the program ends at once with status 3.
[[noreturn]] void WarmRestart();

// ---- Palette ---------------------------------------------------------------

// Sets `count` display palette entries from `first` on, from red, green, blue
// triples of 6-bit values (the VGA's block palette service).
void SetPaletteBlock(int16_t first, int16_t count, const uint8_t* rgb);
