// Shared by the game's tests: a machine in graphics mode 13 with the delivered
// piece set loaded, a scratch folder as the current directory, and helpers to
// prepare wells and read the character grid.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "game/layout.h"
#include "machine/console.h"
#include "machine/keynames.h"
#include "machine/sim_controls.h"
#include "machine/vga.h"
#include "tables/tables.h"
#include "tests/support/machine_fixture.h"

// The texts of the arrow keys as the keyboard delivers them: character 0,
// then the scan code.
inline const std::string Up = NamedKeyText(NamedKey::Up);
inline const std::string Down = NamedKeyText(NamedKey::Down);
inline const std::string Left = NamedKeyText(NamedKey::Left);
inline const std::string Right = NamedKeyText(NamedKey::Right);

inline std::string DeliveredPieceSet() {
    return DeliveredDataFile("PIECE.DAT");
}

// The delivered file split at its CR LF line ends.
inline std::vector<std::string> DeliveredPieceLines() {
    return SplitCrLf(DeliveredPieceSet());
}

class GameTest : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        ClearRandomControls();
        scratch.Write("PIECE.DAT", DeliveredPieceSet());
        LoadPieceSet();
        SetScreenMode(13);
        SoundOn = 0;
        Level = 1;
        RiseDelay = 20;
        Score = 0;
        Lines = 0;
        BarCounter = 0;
        RemovalCount = 0;
        CurrentPiece = 0;
        CurrentRotation = 1;
        BoxRow = StartRow;
        BoxColumn = StartColumn;
    }
    void TearDown() override { ClearRandomControls(); }

    // Fills row r of the well (its columns WellLeft..WellRight) except the
    // listed columns, and draws the blocks so that the screen matches the well.
    void FillRow(int r, const std::vector<int>& gaps = {}) {
        for (int c = WellLeft; c <= WellRight; ++c) {
            bool gap = false;
            for (int g : gaps) gap = gap || g == c;
            if (!gap) Block(r, c);
        }
    }
    void Block(int r, int c) {
        Well[r][c] = -1;
        SetColour(SettledColour);
        MoveCursor(static_cast<int16_t>(r), static_cast<int16_t>(c));
        PrintLine(std::string(1, FullBlock));
    }
    // The character and colour shown in a cell of the grid.
    int CellChar(int row, int column) const {
        int ch = 0, colour = 0;
        RecogniseCell(vga, row, column, ch, colour);
        return ch;
    }
    int CellColour(int row, int column) const {
        int ch = 0, colour = 0;
        RecogniseCell(vga, row, column, ch, colour);
        return colour;
    }
    // The well's columns of a row: '#' for a settled block, '.' for empty.
    static std::string WellRow(int r) {
        std::string s;
        for (int c = WellLeft; c <= WellRight; ++c)
            s += Well[r][c] == -1 ? '#' : (Well[r][c] == 0 ? '.' : '?');
        return s;
    }
    // The same columns of the screen (or columns first..last): '#' for a full
    // block, '.' for a blank cell, the character itself otherwise.
    std::string ScreenRow(int r, int first = WellLeft, int last = WellRight) const {
        std::string s;
        for (int c = first; c <= last; ++c) {
            const int ch = CellChar(r, c);
            s += ch == static_cast<unsigned char>(FullBlock) ? '#'
                 : ch == ' '                                 ? '.'
                 : ch < 0                                    ? '?'
                                                             : static_cast<char>(ch);
        }
        return s;
    }

    ScratchDir scratch;
};
