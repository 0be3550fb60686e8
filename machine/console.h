// The console, graphics and sound services: the contract through which the
// program reaches the screen, the keyboard, the speaker, the clock and its
// text files.  Numbers are 16-bit or 32-bit two's complement as the game
// states them; texts are strings of 8-bit code page 437 characters.
#pragma once

#include <cstdint>
#include <string>

#include "machine/keynames.h"

// ---- Screen and text -------------------------------------------------------

// Mode 0 (80 x 25 text), 13 (320 x 200, 256 colours, 40 x 25 text grid) or
// 9 (passed through).  Blank screen, standard palette, no logical window,
// cursor at row 1, column 1.  Any other mode is an "Illegal function call".
void SetScreenMode(int16_t mode);
// Blanks the screen (index 0 / blank text cells) and homes the cursor.
void ClearScreen();
// Foreground colour of the following text output.
void SetColour(int16_t colour);
// Rows 1-25, columns 1 to the grid width; outside is "Illegal function call".
void MoveCursor(int16_t row, int16_t column);
// Writes the item at the cursor, then breaks the line (scrolling rows 1-24
// when the cursor was on row 24).  A number is written as its number text
// followed by one space.
void PrintLine(const std::string& text);
// Code page 437's full block: a settled block's cell, the name field's
// empty places.
constexpr char FullBlock = static_cast<char>(219);
void PrintLine(int16_t number);
void PrintLine(int32_t number);
int16_t CursorRow();
int16_t CursorColumn();

// ---- Drawing (mode 13) -----------------------------------------------------

// Points outside the screen are clipped.  Under the logical window the
// coordinates are logical.
void SetPixel(int32_t x, int32_t y, int16_t colour);
void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t colour);
// From now on logical (0, 0)-(right, bottom) covers the whole screen, until
// the next mode switch.
void SetLogicalWindow(float right, float bottom);

// ---- Keyboard --------------------------------------------------------------

// The scan codes of the extended keys (ScanUp, ScanDown, ScanLeft, ScanRight
// are the ones the program tests) and the key texts: machine/keynames.h.

// The oldest waiting key press, removed from the queue: "" when none waits,
// one character for an ordinary key, character 0 and the scan code for an
// extended key.  Never waits for a key.
std::string PollKey();

// ---- Sound -----------------------------------------------------------------

// Waits until every earlier tone has finished, starts a square wave of
// `frequency` Hz (37-32767) lasting `durationTicks` clock ticks, and returns.
// Plays nothing itself when called; callers test SoundOn.
void PlayTone(int16_t frequency, float durationTicks);

// ---- Random numbers and time of day ----------------------------------------

float SecondsSinceMidnight();
void SeedRandom(double seed);
// Uniform in [0, 1); never 1.
float RandomFraction();

// ---- Text files (the program's file number 1) -------------------------------

enum class TextFileMode { Read, Write };

// Reading: the file must exist ("File not found").  Writing: the file is
// created or emptied.  Only one text file is open at a time.
void OpenTextFile(const std::string& name, TextFileMode mode);
// The characters up to the next CR; an LF right after it is skipped.  The end
// of the file or a byte 26 ends the last line.  Past the end: "Input past end
// of file".
std::string ReadTextLine();
// -1 when nothing is left to read, else 0.
int16_t EndOfTextFile();
// Appends the item as PrintLine forms it, then CR LF.
void WriteTextLine(const std::string& text);
void WriteTextLine(int16_t number);
void WriteTextLine(int32_t number);
// Finishes the file: for writing, everything written is on disk and has
// replaced the old file as one piece.
void CloseTextFile();

// ---- Text and numbers --------------------------------------------------------

// Sign cell (space or "-") and digits, no trailing space.
std::string NumberText(int32_t number);
// The text without its leading and trailing spaces.
std::string Trim(const std::string& text);
// The number at the start of the text after leading spaces (sign, digits,
// decimal point, E or D exponent); 0 when there is none.
double ParseNumber(const std::string& text);
// A fraction stored into an integer: the nearest whole number, halves to the
// even neighbour.  Values beyond the type's range are clamped to it and NaN
// gives 0, so every value has a defined result.
int16_t RoundToInt16(double value);
int32_t RoundToInt32(double value);
// The integer part: the largest whole number not above the value.
double IntegerPart(double value);

// ---- Command line and commands ---------------------------------------------

// The program's arguments, leading spaces removed, a-z turned to A-Z.
std::string CommandTail();
// Runs a command line.  The only command known is TYPE <file>, which lists the
// file on the text screen; no shell is ever involved.
void RunCommandLine(const std::string& commandLine);

// ---- Ending the program ----------------------------------------------------

// Ends the program with this exit status (throws ProgramEnded to the host).
[[noreturn]] void EndProgram(int status);
// A service asked to do what it cannot: shows the failure's name on the text
// screen and on standard error and ends the program with status 1.
[[noreturn]] void ServiceFailure(const std::string& failure);
