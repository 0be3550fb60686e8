// The games of a run, as zymolt-sim --results writes them: for each game its
// final score, rows and level, and the high-score table after it.  A game is
// seen from the files the program opens: it begins with the first level
// picture after the menu and is over when the high-score screen's picture is
// opened (the new entry, if any, has been saved by then).
#pragma once

#include <string>

// Starts following the program's games (before the run).
void StartGameReport();
// Stops following and returns the report; a game the run ended in is
// reported as not finished.
std::string FinishGameReport();
