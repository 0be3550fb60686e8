// What zymolt-sim writes about a run: screenshots as PNG, the character grid
// as JSON, and the list of tones.
#pragma once

#include <string>
#include <vector>

#include "hosts/sim/virtual_host.h"
#include "machine/vga.h"

// `text` (UTF-8) as a JSON string, quotes included.
std::string JsonString(const std::string& text);

// The character grid of the display as a JSON object:
//   {"mode": M, "cursor": [row, column], "rows": [25 strings], "colours": [25 arrays]}
// Text mode: 80 cells a row, each its character and its foreground colour
// (the low nibble of the attribute).  Mode 13: 40 cells a row as recognised
// from the pixels: the character and its colour, a space and 0 for a blank
// cell, U+FFFD and -1 for a cell that is no character.  Mode 9 shows nothing:
// empty rows.  Characters through code page 437.
std::string CellsJson(const Vga& v);

// Writes the display as a PNG picture (RenderVga).  False with `error` set
// when the file cannot be written.
bool WriteShotPng(const Vga& v, const std::string& path, std::string& error);

// One line per tone: start tick, frequency, duration in ticks, tab-separated,
// ticks with 4 decimals.
std::string ToneLines(const std::vector<ToneRecord>& tones);

// Writes `text` to the file, replacing it.  False with `error` set on failure.
bool WriteTextFile(const std::string& path, const std::string& text, std::string& error);
