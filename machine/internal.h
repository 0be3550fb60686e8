// Shared between the machine layer's own files (and reached by its tests);
// the program outside machine/ never includes this.
#pragma once

#include <string>

#include "machine/host.h"

// The host that MachineStart connected.
Host& CurrentHost();

// Lets the host rest until the next tick boundary, or until a key arrives
// earlier: a real host sleeps instead of spinning, and a virtual clock moves
// on.  For loops that poll.
void WaitForNextTick();

// A machine call other than a key poll that reads the clock or changes what
// the program or the player can see (a clock reading, a tone, a file, a
// random number; drawing is seen through VgaVersion): the next empty PollKey
// waits for the next tick again instead of for a key alone.
void NoteMachineUse();

// PollKey found the queue empty.  When the program has asked for nothing but
// key polls since its last empty poll (and drawn nothing), nothing it can see
// changes before a key comes, so the host waits for a key with no deadline;
// otherwise it rests until the next tick, as WaitForNextTick.
void WaitAfterEmptyPoll();

// The byte that ends a text file wherever it stands (Ctrl-Z): nothing after
// it is read or listed.
constexpr char EndOfFileByte = 26;

// The folder part of a path: "." for a plain name, "/" for a name in the
// root folder.
std::string FolderOf(const std::string& path);
// Whether the folder part of the path is an existing folder.  A file that is
// missing from a missing folder is reported as a missing path, not a missing
// file.
bool FolderOfExists(const std::string& path);

// The name under which the file is really found.  On the system the game
// was made for, names have no case: LEVEL3.PIC and level3.pic are one file.
// So: the name itself when anything of that name exists (or when its folder
// cannot be read); otherwise the entry of the same folder whose name equals
// the last part of the name ignoring the case of A-Z; when several do, the
// one first in byte order (capitals sort before small letters, so
// Level3.pic is taken before level3.pic); the name itself when none does.
// The folder part is used as given.
std::string FindFileName(const std::string& name);

// The text with a-z turned to A-Z (other bytes stay), as the system
// upper-cases names and the command tail.
std::string UpperCase(std::string text);

// Puts the display back to its state at program start: text mode 0, blank,
// cursor home, colour 7, default palettes.
void ResetDisplay();

// Writes bytes to the text screen as the system's character output does when
// a command lists a file: CR to column 1, LF to the next row (the whole
// 25-row screen scrolls at the bottom), BS back one column, TAB to the next
// multiple of 8, BEL ignored, every other byte drawn at the cursor in the
// current attribute with wrap at column 80.  Switches nothing; text mode only.
void TeletypeWrite(const std::string& bytes);
