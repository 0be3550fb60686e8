// Code page 437, the character set of the display, as Unicode: for the text
// that hosts and tools show or write outside the machine (final screens,
// character grids in JSON, terminal output).
#pragma once

#include <cstddef>
#include <string>

struct Vga;

// Unicode code point of every code page 437 character.  Code 0 (an empty
// text cell) is a space; codes 1-31 and 127 are the symbols the display draws
// for them, not control characters.
extern const char32_t Cp437ToUnicode[256];

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t codePoint);

// Each byte of `text` as its code page 437 character, in UTF-8.
std::string Cp437ToUtf8(const std::string& text);

// The other way, for typed text: UTF-8 to code page 437 codes.  ASCII stays
// as it is (control characters included); every other character becomes the
// code whose symbol it is.  False for text that is not UTF-8 or holds a
// character code page 437 does not have.
bool Utf8ToCp437(const std::string& utf8, std::string& cp437);

// The length of the UTF-8 sequence that starts with `lead`, as its lead byte
// tells it: 1 for ASCII and for a byte that cannot lead (which a conversion
// then refuses on its own), 2, 3 or 4 otherwise.  For splitting typed text
// into characters before converting each.
size_t Utf8SequenceLength(unsigned char lead);

// The 25 rows of the text screen in UTF-8: each row with its trailing spaces
// trimmed and followed by '\n', trailing empty rows dropped (a blank screen
// gives the empty text).  Reads only the text cells, whatever the mode.
std::string FinalTextScreen(const Vga& v);
