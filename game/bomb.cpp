// The bomb: it clears the settled blocks around the place where it stops.
#include <cstdint>

#include "game/cells.h"
#include "game/game.h"
#include "game/layout.h"
#include "machine/console.h"
#include "tables/tables.h"

void ExplodeBomb(int16_t row, int16_t column) {
    SetColour(BombFlashColour);
    // Every block of the 3 x 3 area flashes first, each with its own sound.
    for (int r = row - 1; r <= row + 1; ++r) {
        for (int c = column - 1; c <= column + 1; ++c) {
            if (WellCell(r, c) == 0) continue;
            MoveCursor(static_cast<int16_t>(r), static_cast<int16_t>(c));
            PrintLine("*");
            if (SoundOn != 0) {
                for (int16_t f = 51; f <= 67; f = static_cast<int16_t>(f + 4)) PlayTone(f, 0.5f);
                for (int16_t f = 70; f >= 54; f = static_cast<int16_t>(f - 4)) PlayTone(f, 0.5f);
            }
        }
    }
    // Then they go, one by one, each with a short falling rumble.
    for (int r = row - 1; r <= row + 1; ++r) {
        for (int c = column - 1; c <= column + 1; ++c) {
            if (WellCell(r, c) == 0) continue;
            MoveCursor(static_cast<int16_t>(r), static_cast<int16_t>(c));
            PrintLine(" ");
            SetWellCell(r, c, 0);
            if (SoundOn != 0) {
                for (int16_t n = 17; n >= 1; n = static_cast<int16_t>(n - 4)) {
                    PlayTone(static_cast<int16_t>(70 + n), 0.5f);
                }
            }
        }
    }
    // The bomb itself was never part of the well.
    MoveCursor(row, column);
    PrintLine(" ");
}
