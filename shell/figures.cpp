// What a host may read of a session's games: the game globals, which hold a
// game's final values once it is over.
#include <cstdint>

#include "shell/shell.h"
#include "tables/tables.h"

void LastGameFigures(int32_t& score, int16_t& lines, int16_t& level) {
    score = Score;
    lines = Lines;
    level = Level;
}
