// ZYMOLT4, the program's main unit: the start-up sequence, the title and the
// main menu.
#include <string>

#include "game/game.h"
#include "machine/console.h"
#include "machine/host.h"
#include "machine/lowlevel.h"
#include "pictures/showbmp.h"
#include "scores/scores.h"
#include "shell/shell.h"
#include "tables/tables.h"

// The start-up sequence and the main menu; neither returns (the program ends
// through EndProgram).
[[noreturn]] static void Zymolt4Main();
[[noreturn]] static void MainMenu();

int RunZymolt(Host& host, double startSecondsOfDay, const std::string& commandTail) {
    MachineStart(host, startSecondsOfDay, commandTail);
    try {
        Zymolt4Main();
    } catch (const ProgramEnded& e) {
        return e.status;
    }
}

// Shows the title picture over whatever the screen holds; a picture that
// cannot be shown leaves the screen as it was.
static void ShowTitlePicture() {
    int16_t pictureError = 0;
    ShowPicture("ZYMOLT.DA1", 0, 0, pictureError);
}

// A sweep from 50 Hz up to 500 Hz and back down, 0.1 tick a tone.
static void PlayTitleSound() {
    for (int16_t frequency = 50; frequency <= 500; frequency = static_cast<int16_t>(frequency + 5))
        PlayTone(frequency, 0.1f);
    for (int16_t frequency = 500; frequency >= 50; frequency = static_cast<int16_t>(frequency - 5))
        PlayTone(frequency, 0.1f);
}

static void Zymolt4Main() {
    // Push whatever the text screen held down and off the bottom, one row a
    // tick.  The window reaches past the screen on purpose: it is clipped.
    for (int step = 1; step <= 25; ++step) {
        ScrollWindowDown(1, 1, 80, 80, 1);
        WaitTicks(1);
    }
    ClearScreen();
    InstallBreakGuard();
    CreateGlobalTables();
    ClearScreen();

    PrintLine("Qeltron (GS 1)");
    PrintLine("Zymolt v1.00 (c) 2026 The Zymolt developers");
    PrintLine("");
    PrintLine("");
    PrintLine("");
    PrintLine("(Use /? for switch info)");
    PrintLine("");

    ProcessSwitches();
    WaitSecondsOrKey(5);
    CheckRequiredFiles();
    CheckPieceSet();
    PrintLine("");
    PrintLine("Everything has checked out O.K.");
    WaitSecondsOrKey(2);
    LoadPieceSet();
    SeedRandom(SecondsSinceMidnight());

    SetScreenMode(13);
    ShowTitlePicture();
    if (SoundOn != 0) PlayTitleSound();
    MainMenu();
}

static void MainMenu() {
    for (;;) {
        std::string key;
        do {
            key = PollKey();
        } while (key.empty());

        if (key == "1") {
            SelectLevel();
            PlayGame();
            ClearScreen();
            EnterNewHighScore();
            ShowHighScores();
            ShowTitlePicture();
        } else if (key == "2") {
            ShowHighScores();
            ShowTitlePicture();
        } else if (key == "3") {
            SetScreenMode(9);
            SetScreenMode(0);
            ExitSequence();
            EndProgram(0);
        } else if (key == "S") {
            SoundOn = SoundOn == -1 ? int16_t{0} : int16_t{-1};
        }
        // Every other key, "s" and the extended keys included, does nothing.
    }
}
