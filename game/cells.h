// Reading the game tables by their coordinates.  A coordinate outside a
// table reads as an empty cell, so that a piece set which breaks the shape
// rules (the piece-set file only guards its sum and its digits) can never
// make the game read or write outside its tables.  Index 0 of the shape
// table (where a 0 in the piece-set file lands) is never part of a shape.
#pragma once

#include <cstdint>

#include "tables/tables.h"

inline int16_t ShapeCell(int piece, int boxRow, int boxColumn, int rotation) {
    if (piece < 1 || piece > 8 || boxRow < 1 || boxRow > 4 || boxColumn < 1 || boxColumn > 4 ||
        rotation < 1 || rotation > 4) {
        return 0;
    }
    return PieceShape[piece][boxRow][boxColumn][rotation];
}

inline int16_t WellCell(int row, int column) {
    if (row < 0 || row > 25 || column < 0 || column > 18) return 0;
    return Well[row][column];
}

// Marks a settled block; cells outside the table are not written.
inline void SetWellCell(int row, int column, int16_t value) {
    if (row < 0 || row > 25 || column < 0 || column > 18) return;
    Well[row][column] = value;
}
