// The game loop: bringing in pieces, the rise interval, the keys and the rise
// step.
#include <cstdint>
#include <string>

#include "game/cells.h"
#include "game/game.h"
#include "game/layout.h"
#include "machine/console.h"
#include "machine/lowlevel.h"
#include "tables/tables.h"

int16_t CurrentPiece = 0;
int16_t CurrentRotation = 1;
int16_t BoxRow = StartRow;
int16_t BoxColumn = StartColumn;
int16_t NextPiece = 1;
int16_t NextRotation = 1;
int16_t PreviewRow = PreviewTop;
int16_t BarCounter = 0;
int16_t RemovalCount = 0;

namespace {

int32_t IntervalStart = 0;  // tick count at which the current rise interval began

constexpr int16_t KeyEsc = KeyEscape;
constexpr int16_t KeySound = 115;  // lower-case s only
constexpr int16_t KeyUp = -ScanUp;
constexpr int16_t KeyDown = -ScanDown;
constexpr int16_t KeyLeft = -ScanLeft;
constexpr int16_t KeyRight = -ScanRight;

// The piece that never turns.
constexpr int16_t SquarePiece = 5;

// -1 when the rotation of the piece has a filled cell in the box's last row.
int16_t FillsBoxRow4(int16_t piece, int16_t rotation) {
    for (int j = 1; j <= PieceBoxSize; ++j) {
        if (ShapeCell(piece, PieceBoxSize, j, rotation) == -1) return -1;
    }
    return 0;
}

// -1 when a filled cell (i, j) of the rotation meets a settled block at
// Well (BoxRow + i - 1 + rowShift, BoxColumn + j - 1 + columnShift).
int16_t HitsSettled(int16_t rotation, int rowShift, int columnShift) {
    for (int i = 1; i <= PieceBoxSize; ++i) {
        for (int j = 1; j <= PieceBoxSize; ++j) {
            if (ShapeCell(CurrentPiece, i, j, rotation) != -1) continue;
            if (WellCell(BoxRow + i - 1 + rowShift, BoxColumn + j - 1 + columnShift) == -1) {
                return -1;
            }
        }
    }
    return 0;
}

// -1 when box column j of the rotation has a filled cell; a wall test looks
// only at the box column that would stand on the screen column right of the
// well.
int16_t ColumnFilled(int16_t rotation, int j) {
    if (j > PieceBoxSize) return 0;
    for (int i = 1; i <= PieceBoxSize; ++i) {
        if (ShapeCell(CurrentPiece, i, j, rotation) == -1) return -1;
    }
    return 0;
}

void DrawCurrent() {
    DrawPiece(BoxRow, BoxColumn, CurrentPiece, PieceColour[CurrentPiece], CurrentRotation);
}

void EraseCurrent() {
    DrawPiece(BoxRow, BoxColumn, CurrentPiece, 0, CurrentRotation);
}

void RiseTone() {
    if (SoundOn == -1) PlayTone(100, 0.1f);
}

// Ticks since the current rise interval began, as a 32-bit signed number.
int32_t IntervalElapsed() {
    return static_cast<int32_t>(static_cast<uint32_t>(TickCount()) -
                                static_cast<uint32_t>(IntervalStart));
}

// The collision tests on the current piece: -1 on a hit, else 0.
int16_t UpTest() {
    return HitsSettled(CurrentRotation, -1, 0);
}
int16_t LeftTest() {
    return HitsSettled(CurrentRotation, 0, -1);
}
int16_t RightTest() {
    return HitsSettled(CurrentRotation, 0, 1);
}
int16_t RotationTest(int16_t rotation) {
    return HitsSettled(rotation, 0, 0);
}
int16_t RightWallTest() {
    return ColumnFilled(CurrentRotation, WellRight + 1 - BoxColumn);
}
int16_t RotationWallTest(int16_t rotation) {
    return ColumnFilled(rotation, WellRight + 2 - BoxColumn);
}

}  // namespace

void ChooseNextPiece() {
    const double pieceFraction = RandomFraction();
    NextPiece = static_cast<int16_t>(IntegerPart(8.0 * pieceFraction) + 1.0);
    const double rotationFraction = RandomFraction();
    NextRotation = RoundToInt16(4.0 * rotationFraction + 1.0);
    if (NextRotation == 5) NextRotation = 1;
}

void BringInPiece() {
    if (CurrentPiece != 0) DrawPiece(PreviewRow, PreviewColumn, NextPiece, 0, NextRotation);
    CurrentPiece = NextPiece;
    CurrentRotation = NextRotation;
    ChooseNextPiece();
    PreviewRow = FillsBoxRow4(NextPiece, NextRotation) != 0 ? PreviewTopTall : PreviewTop;
    DrawPiece(PreviewRow, PreviewColumn, NextPiece, PieceColour[NextPiece], NextRotation);
    // The start height follows rotation 1, whichever rotation the piece has.
    BoxRow = FillsBoxRow4(CurrentPiece, 1) != 0 ? StartRowTall : StartRow;
    BoxColumn = StartColumn;
}

int16_t KeyCode(const std::string& key) {
    if (key.empty()) return 0;
    const auto last = static_cast<unsigned char>(key.back());
    if (key.size() == 1) return static_cast<int16_t>(last);
    return static_cast<int16_t>(-static_cast<int>(last));
}

int16_t ActOnKey(int16_t code) {
    EraseCurrent();
    switch (code) {
        case KeySound:
            SoundOn = SoundOn != 0 ? 0 : -1;
            break;
        case KeyEsc:
            // The game ends here; the piece stays erased and is not locked.
            return -1;
        case KeyUp:
            if (UpTest() == 0 && BoxRow > WellTop) {
                BoxRow = static_cast<int16_t>(BoxRow - 1);
                RiseTone();
            }
            break;
        case KeyLeft:
            if (BoxColumn > WellLeft && LeftTest() == 0)
                BoxColumn = static_cast<int16_t>(BoxColumn - 1);
            break;
        case KeyRight:
            // With shapes that start at box column 1 the wall test already
            // stops the box at the well's right column; the bound keeps it
            // there whatever the piece set holds.
            if (RightWallTest() == 0 && RightTest() == 0 && BoxColumn < WellRight) {
                BoxColumn = static_cast<int16_t>(BoxColumn + 1);
            }
            break;
        case KeyDown:
            if (CurrentPiece != SquarePiece) {
                const auto turned = static_cast<int16_t>(CurrentRotation % 4 + 1);
                if (RotationWallTest(turned) == 0 && RotationTest(turned) == 0) {
                    CurrentRotation = turned;
                }
            }
            break;
        default:
            break;
    }
    DrawCurrent();
    return 0;
}

int16_t RiseStep() {
    const int16_t blocked = UpTest();
    if (blocked != 0 && BoxRow >= StartRowTall) return -1;  // the well is full
    if (BoxRow <= WellTop || blocked != 0) {
        if (CurrentPiece == BombPiece) {
            ExplodeBomb(BoxRow, BoxColumn);
        } else {
            // Lock: the piece stays on screen as drawn.
            for (int i = 1; i <= PieceBoxSize; ++i) {
                for (int j = 1; j <= PieceBoxSize; ++j) {
                    if (ShapeCell(CurrentPiece, i, j, CurrentRotation) == -1) {
                        SetWellCell(BoxRow + i - 1, BoxColumn + j - 1, -1);
                    }
                }
            }
            RemoveFullRows();
        }
        BringInPiece();
        return 0;
    }
    EraseCurrent();
    BoxRow = static_cast<int16_t>(BoxRow - 1);
    RiseTone();
    return 0;
}

void PlayGame() {
    ShowLevelPicture(Level);
    ClearWell();
    ShowLevel();
    Score = 0;
    Lines = 0;
    BarCounter = 0;
    RemovalCount = 0;
    CurrentPiece = 0;
    ChooseNextPiece();
    BringInPiece();
    for (;;) {
        DrawCurrent();
        IntervalStart = TickCount();
        // Keys move the piece between rise steps but never restart the
        // interval; time spent in tones counts towards it.
        for (;;) {
            const std::string key = PollKey();
            if (!key.empty() && ActOnKey(KeyCode(key)) != 0) return;
            if (IntervalElapsed() >= RiseDelay) break;
        }
        if (RiseStep() != 0) return;
    }
}
