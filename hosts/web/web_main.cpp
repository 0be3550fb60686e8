// zymolt.js + zymolt.wasm: the game in a browser page.  The program keeps its
// one thread and its waits: built with Asyncify, every wait gives the thread
// back to the browser until the deadline or a key, so the page stays
// responsive without a loop of its own.  The page (index.html, page.js) owns
// the canvas, the keyboard, the buttons and the audio context; host.js, inside
// the module, connects them to the calls below.
#include <emscripten.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hosts/common/replay_files.h"
#include "hosts/common/run.h"
#include "hosts/common/screen_cells.h"
#include "hosts/common/synth.h"
#include "hosts/web/dom_keys.h"
#include "machine/cp437.h"
#include "machine/host.h"
#include "machine/lowlevel.h"
#include "machine/replay.h"
#include "machine/vga.h"
#include "shell/shell.h"

// ---- The browser's side (host.js) -------------------------------------------

// Gives the thread back to the browser for `ms` milliseconds or until a key
// arrives, whichever comes first.
EM_ASYNC_JS(void, ZymoltSleep, (double ms), { await zymoltSleep(ms); });

// Gives the thread back to the browser until a key arrives, with no timer.
EM_ASYNC_JS(void, ZymoltSleepForKey, (), { await zymoltSleep(-1); });

// Shows `width` x `height` pixels of red, green, blue, alpha bytes.
EM_JS(void, ZymoltShow, (const uint8_t* rgba, int width, int height),
      { zymoltShow(rgba, width, height); });

// A tone has been placed: the audio scheduler starts if it rests.
EM_JS(void, ZymoltToneAdded, (), { zymoltAudioWake(); });

// Whether tones are wanted: not while the page's sound has failed to start.
EM_JS(int, ZymoltAudioWanted, (), { return zymoltAudioWanted() ? 1 : 0; });

// The audio context's sample rate, 0 without sound.
EM_JS(double, ZymoltAudioRate, (), { return zymoltAudioRate(); });

// The seconds of the audio scheduler's lead, for the timeline's latency.
EM_JS(double, ZymoltAudioLead, (), { return zymoltAudioLead(); });

// After every wait: writes the high-score table back to the browser's
// storage when it has changed.
EM_JS(void, ZymoltKeepFiles, (), { zymoltKeepFiles(); });

// Seconds since local midnight, with fractions.
EM_JS(double, ZymoltSecondsOfDay, (), {
    var now = new Date();
    return now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds() +
           now.getMilliseconds() / 1000;
});

// The program has ended with `status`; `text` is the final text screen.
EM_JS(void, ZymoltEnded, (int status, const char* text),
      { zymoltEnded(status, UTF8ToString(text)); });

namespace {

class WebHost : public Host {
  public:
    WebHost() : startMs_(emscripten_get_now()) {}

    double SecondsSinceStart() const { return (emscripten_get_now() - startMs_) / 1000.0; }

    // Ticks since the start, on performance.now(): every tick boundary is
    // computed from the start, so no error builds up.
    // On a grid of 1/65536 tick (under a microsecond), which a recording
    // keeps in a few bytes a reading.
    double Now() override {
        return std::floor(SecondsSinceStart() * TicksPerSecond * 65536.0) / 65536.0;
    }

    void Wait(double until) override {
        // The program has finished what it was doing: if that changed the
        // screen, now is the time to show it, and a save is written back now.
        Present();
        ZymoltKeepFiles();
        if (!(until > 0)) return;
        const double ms = until / TicksPerSecond * 1000.0 - (emscripten_get_now() - startMs_);
        if (ms > 0) ZymoltSleep(ms);
    }

    void WaitForKey(double keyDue) override {
        if (std::isfinite(keyDue)) {
            Wait(keyDue);
            return;
        }
        Present();
        ZymoltKeepFiles();
        ZymoltSleepForKey();
    }

    // Keys are pushed by the page's key handler while the program sleeps.
    void Pump() override {}

    void Tone(double start, int frequency, double duration) override {
        if (!timeline_ || !ZymoltAudioWanted()) return;
        timeline_->Add(SpeakerTone{start, frequency, duration});
        ZymoltToneAdded();
    }

    // Draws the screen when it has changed since the last time.
    void Present() {
        const uint32_t version = VgaVersion.load();
        if (version == shownVersion_) return;
        shownVersion_ = version;
        int width = 0, height = 0;
        {
            std::lock_guard<std::mutex> lock(VgaMutex);
            RenderVga(vga, frame_.data(), width, height);
        }
        // 0xAARRGGBB words to the canvas's byte order.
        const auto pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
        for (size_t i = 0; i < pixels; ++i) {
            const uint32_t p = frame_[i];
            rgba_[4 * i] = static_cast<uint8_t>(p >> 16);
            rgba_[4 * i + 1] = static_cast<uint8_t>(p >> 8);
            rgba_[4 * i + 2] = static_cast<uint8_t>(p);
            rgba_[4 * i + 3] = 255;
        }
        ZymoltShow(rgba_.data(), width, height);
    }

    void OpenSpeaker() {
        const double rate = ZymoltAudioRate();
        if (rate > 0) timeline_ = std::make_unique<ToneTimeline>(rate, ZymoltAudioLead());
    }
    ToneTimeline* Timeline() { return timeline_.get(); }

  private:
    const double startMs_;
    uint32_t shownVersion_ = 0;
    std::unique_ptr<ToneTimeline> timeline_;
    std::vector<uint32_t> frame_ = std::vector<uint32_t>(MaxRenderPixels);
    std::vector<uint8_t> rgba_ = std::vector<uint8_t>(MaxRenderPixels * 4);
};

WebHost* host = nullptr;

// A replay runs in a folder of its own (never the stored table's); the
// folder the game plays in otherwise.
bool replaying = false;
std::string replayFolder;
std::string recordingBytes;
std::vector<float> audioBlock;

}  // namespace

bool WebReplaying() {
    return replaying;
}

// ---- Calls from the page ------------------------------------------------------

extern "C" {

// A keydown event.  Returns what the page does with it: bit 0 set when the
// browser's own action is to be prevented, bits 1-2 the action (0 nothing,
// 1 queued, 2 full screen, 3 the break key without the guard: the program
// ends).  A queued press wakes the sleeping program.
EMSCRIPTEN_KEEPALIVE int zymolt_key(const char* key, const char* code, int ctrl, int alt, int meta,
                                    int repeat) {
    const DomKeyResult r = MapDomKey(
        DomKeyEvent{key, code, ctrl != 0, alt != 0, meta != 0, repeat != 0}, BreakGuardInstalled());
    int action = 0;
    switch (r.result.action) {
        case KeyAction::Queue:
            if (replaying) {
                // A replay takes no keys: a key stops it, and the program is
                // woken to end.
                MachineStopReplay();
                action = 1;
                break;
            }
            // A full queue drops the press, as the keyboard buffer does.
            action = MachinePushKey(r.result.text) ? 1 : 0;
            break;
        case KeyAction::ToggleFullScreen:
            action = 2;
            break;
        case KeyAction::Interrupt:
            action = 3;
            break;
        case KeyAction::None:
            break;
    }
    return (r.preventDefault ? 1 : 0) | (action << 1);
}

// The next `count` samples of the speaker, for a block that starts playing
// `aheadSeconds` from now.  The block stays valid until the next call.
EMSCRIPTEN_KEEPALIVE float* zymolt_audio_pull(double aheadSeconds, int count) {
    if (count <= 0) return nullptr;
    audioBlock.assign(static_cast<size_t>(count), 0.0f);
    if (host && host->Timeline())
        host->Timeline()->Pull(host->SecondsSinceStart() + aheadSeconds, audioBlock.data(), count);
    return audioBlock.data();
}

// Whether every tone placed has been played (the scheduler may rest).
EMSCRIPTEN_KEEPALIVE int zymolt_audio_idle() {
    return !host || !host->Timeline() || host->Timeline()->Idle() ? 1 : 0;
}

// The scheduler rested and starts again.
EMSCRIPTEN_KEEPALIVE void zymolt_audio_restart() {
    if (host && host->Timeline()) host->Timeline()->Restart();
}

// The 25 rows of characters on the screen, in UTF-8, one line each, as
// zymolt-sim's cells snapshots read them (ScreenRowCells: a cell that holds
// no single-colour character shows as U+FFFD).  For the browser test, which
// reads the high-score table off the screen.
EMSCRIPTEN_KEEPALIVE const char* zymolt_screen_rows() {
    static std::string text;
    text.clear();
    for (int row = 1; row <= TextRows; ++row) {
        for (const ScreenCell& cell : ScreenRowCells(vga, row)) AppendUtf8(text, cell.character);
        text += '\n';
    }
    return text.c_str();
}

// The recording of the session so far, ending with `status`, in its file's
// bytes (none for a replay); zymolt_recording_size gives their number.  The
// bytes stay valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* zymolt_recording(int status) {
    recordingBytes = replaying ? std::string() : EncodeRecording(MachineRecording(status));
    return recordingBytes.data();
}
EMSCRIPTEN_KEEPALIVE int zymolt_recording_size() {
    return static_cast<int>(recordingBytes.size());
}

// The text screen as it stands (for a program stopped by the break key).
EMSCRIPTEN_KEEPALIVE const char* zymolt_final_text() {
    static std::string text;
    text = FinalTextScreen(vga);
    return text.c_str();
}

}  // extern "C"

// Sets up the replay of the recording at `path` (in the module's files): the
// time of day and the command tail become the recording's, and the program
// runs in a folder of its own with the recorded table.  False with the
// message and the status when it cannot be replayed.
static bool StartReplay(const std::string& path, double& secondsOfDay, std::string& tail,
                        std::string& message, int& status) {
    Recording recording;
    if (!LoadRecording(path, recording, message, status)) return false;
    if (!RecordingFitsFolder(recording, message)) {
        message = "the recording " + message;
        status = RecordingMismatchStatus;
        return false;
    }
    if (!MakeReplayFolder(".", recording, replayFolder, message) ||
        chdir(replayFolder.c_str()) != 0) {
        status = 1;
        return false;
    }
    secondsOfDay = recording.startSecondsOfDay;
    tail = recording.commandTail;
    replaying = true;
    MachineReplay(recording);
    return true;
}

// The page passes the program's command line (from its address) as the
// first argument; a replay passes an empty one and the recording's file as
// the second (the page's own option, never the program's).
int main(int argc, char** argv) {
    static WebHost web;
    host = &web;
    web.OpenSpeaker();
    std::string commandTail = argc > 1 ? argv[1] : "";
    double secondsOfDay = ZymoltSecondsOfDay();
    if (argc > 2) {
        std::string message;
        int status = 0;
        if (!StartReplay(argv[2], secondsOfDay, commandTail, message, status)) {
            std::fprintf(stderr, "zymolt: cannot replay: %s\n", message.c_str());
            ZymoltEnded(status, ("Cannot replay: " + message).c_str());
            return status;
        }
    } else {
        MachineRecordSessions(true);
    }
    int status = RunToEnd(web, secondsOfDay, commandTail);
    web.Present();
    if (replaying) {
        std::string message;
        if (!MachineReplayFollowed(status, message)) {
            std::fprintf(stderr, "zymolt: the replay departed from the recording: %s\n",
                         message.c_str());
            status = RecordingMismatchStatus;
        }
        chdir("/zymolt");
        RemoveReplayFolder(replayFolder);
    }
    ZymoltKeepFiles();
    const std::string text = FinalText();
    ZymoltEnded(status, text.c_str());
    return status;
}
