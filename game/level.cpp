// Choosing the starting level before a game.
#include <cstdint>

#include "game/game.h"
#include "machine/console.h"
#include "pictures/showbmp.h"
#include "tables/tables.h"

void SelectLevel() {
    int16_t error = 0;
    // Without its picture the choice still works over whatever is on screen.
    ShowPicture("ZYMOLT.DA2", 0, 0, error);
    double value = 0;
    // Only the digits 1 to 9 count; every other key (an extended key's text
    // starts with character 0) reads as a number outside that range.
    do {
        value = ParseNumber(PollKey());
    } while (value < 1 || value > 9);
    Level = RoundToInt16(value);
    RiseDelay = RiseDelayOfLevel(Level);
}
