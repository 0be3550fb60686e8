// The score as shown beside the well, and centring the cursor for a text.
#include <cstdint>
#include <string>

#include "game/game.h"
#include "machine/console.h"
#include "tables/tables.h"

std::string ScoreText(int32_t value) {
    std::string text = NumberText(value);
    // Zeros are written as the capital letter O.
    for (char& c : text) {
        if (c == '0') c = 'O';
    }
    return Trim(text);
}

void CentreCursor(const std::string& text, int16_t left, int16_t right, int16_t row) {
    const double middle = IntegerPart((right - left) / 2.0 + left);
    const int16_t column = RoundToInt16(middle - static_cast<double>(text.size()) / 2.0);
    MoveCursor(row, column);
}
