// Reading the game tables by their coordinates.  A coordinate outside a
// table reads as an empty cell, so that a piece set which breaks the shape
// rules (the piece-set file only guards its sum and its digits) can never
// make the game read or write outside its tables.  Index 0 of the shape
// table (where a 0 in the piece-set file lands) is never part of a shape.
#pragma once

#include <cstdint>
#include <iterator>

#include "tables/tables.h"

inline int16_t ShapeCell(int piece, int boxRow, int boxColumn, int rotation) {
    if (piece < 1 || piece >= std::ssize(PieceShape) || boxRow < 1 ||
        boxRow >= std::ssize(PieceShape[0]) || boxColumn < 1 ||
        boxColumn >= std::ssize(PieceShape[0][0]) || rotation < 1 ||
        rotation >= std::ssize(PieceShape[0][0][0])) {
        return 0;
    }
    return PieceShape[piece][boxRow][boxColumn][rotation];
}

inline bool InWellTable(int row, int column) {
    return row >= 0 && row < std::ssize(Well) && column >= 0 && column < std::ssize(Well[0]);
}

inline int16_t WellCell(int row, int column) {
    if (!InWellTable(row, column)) return 0;
    return Well[row][column];
}

// Marks a settled block; cells outside the table are not written.
inline void SetWellCell(int row, int column, int16_t value) {
    if (!InWellTable(row, column)) return;
    Well[row][column] = value;
}
