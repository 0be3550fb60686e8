// ZYMOLT.EXE: the game in a window.  The program runs on a thread of its own
// against the real clock; this thread owns SDL: the window, the keyboard,
// presenting the in-memory screen, and the audio device.
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "hosts/common/controls.h"
#include "hosts/common/keypad_draw.h"
#include "hosts/common/replay_files.h"
#include "hosts/common/run.h"
#include "hosts/sdl/keymap.h"
#include "hosts/sdl/presenter.h"
#include "hosts/sdl/real_host.h"
#include "hosts/sdl/sessions.h"
#include "hosts/sdl/speaker.h"
#include "machine/cp437.h"
#include "machine/lowlevel.h"
#include "machine/replay.h"
#include "machine/sim_controls.h"
#include "machine/vga.h"
#include "shell/shell.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int DefaultWidth = 960;
constexpr int DefaultHeight = 720;
// How often an unchanged screen is looked at.
constexpr std::chrono::milliseconds IdleLook{100};
// How often the window's thread wakes while the program rests until a key:
// nothing on the screen can change then, and SDL only looks for a gamepad
// plugged in meanwhile when it is woken.
constexpr std::chrono::seconds RestingLook{1};

// The window's title once the program has ended and its last screen waits.
constexpr const char* EndedTitle = "Zymolt has ended - press a key or click to close";

// Shift, Ctrl, Alt, the logo keys and the lock keys, pressed alone.
bool IsModifierKey(SDL_Scancode code) {
    return (code >= SDL_SCANCODE_LCTRL && code <= SDL_SCANCODE_RGUI) ||
           code == SDL_SCANCODE_CAPSLOCK || code == SDL_SCANCODE_NUMLOCKCLEAR ||
           code == SDL_SCANCODE_SCROLLLOCK;
}

// A key stopped the replay.
std::atomic<bool> replayStopped{false};

// Set by the program's thread when the program has ended.
std::atomic<bool> programEnded{false};
std::atomic<int> programStatus{0};
Uint32 programEndedEvent = 0;

// Optional records for measuring and testing the host, named by environment
// variables: ZYMOLT_SCREENSHOT (a BMP of the last presented frame, replaced
// at every present) and ZYMOLT_HOST_LOG (times of key presses and presents).
const char* screenshotPath = nullptr;
std::FILE* hostLog = nullptr;

void LogEvent(const RealHost& host, const char* what) {
    if (!hostLog) return;
    std::fprintf(hostLog, "%.3f %s\n", host.SecondsSinceStart() * 1000.0, what);
    std::fflush(hostLog);
}

void SaveScreenshot(const uint32_t* pixels, int width, int height) {
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(pixels), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!frame) return;
    // Written beside and renamed, so a reader never sees half a file.
    const std::string partial = std::string(screenshotPath) + ".part";
    if (SDL_SaveBMP(frame, partial.c_str()) == 0) std::rename(partial.c_str(), screenshotPath);
    SDL_FreeSurface(frame);
}

// Seconds since local midnight, with fractions.
double SecondsOfDayNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const double fraction =
        std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(t)).count();
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

// Ends the process at once, the program's thread wherever it is: nothing of
// the program runs any more, so none of its files is touched.  The window
// and the display connections go with the process.  SDL_Quit is not called:
// it destroys the window on one connection to the X server while a wake-up
// that SDL has just sent itself to that window may still be on its way on
// another, and the X error that follows ends the process with status 1.
[[noreturn]] void EndAtOnce(int status) {
    // The session's recording is kept however the session ends.
    KeepSessionRecording(status);
    EndReplay();
    CloseSpeaker();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

class Window {
  public:
    Window(SDL_Window* window, std::unique_ptr<Presenter> presenter, RealHost& host)
        : window_(window), presenter_(std::move(presenter)), host_(host) {
        SDL_DisplayMode mode{};
        int refresh = 60;
        if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0 &&
            mode.refresh_rate > 0)
            refresh = mode.refresh_rate;
        frameInterval_ = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1.0 / refresh));
    }

    // Runs until the program ends (or the process ends on a closed window or
    // a break key).  The screen is presented when it has changed, at most
    // once per display refresh: at once when the program goes to wait after
    // changing it, and otherwise (a long drawing) at the frame rate while
    // changes go on.  An unchanged screen costs a look ten times a second,
    // and one a second while the program rests until a key (a menu), when
    // nothing can change it.  The speaker is tended here too: it rests while
    // no tone is left to play.
    void Run() {
        Clock::time_point nextAllowed = Clock::now();
        bool busy = false;  // the last look found a change
        while (!programEnded.load()) {
            const auto now = Clock::now();
            const Clock::time_point speakerDue = TendSpeaker(now);
            Clock::duration wait = busy ? frameInterval_ : IdleLook;
            if (!busy && !redraw_ && host_.RestingForKey()) wait = RestingLook;
            if (pending_) wait = std::max(nextAllowed - now, Clock::duration::zero());
            if (speakerDue != Clock::time_point::max())
                wait = std::min(wait, std::max(speakerDue - now, Clock::duration::zero()));
            // A held control's next repeat.
            const double repeatIn = controls_.NextDue() - host_.SecondsSinceStart();
            if (repeatIn < 1.0)
                wait = std::min(wait, std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(std::max(0.0, repeatIn))));
            const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(wait).count();
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, static_cast<int>(std::max<int64_t>(waitMs, 1)))) {
                Handle(event);
                while (SDL_PollEvent(&event)) Handle(event);
            }
            ControlOutput repeats;
            controls_.Due(host_.SecondsSinceStart(), repeats);
            Deliver(repeats);
            busy = VgaVersion.load() != shownVersion_;
            if (busy || redraw_) pending_ = true;
            if (pending_ && Clock::now() >= nextAllowed) {
                Present();
                nextAllowed = Clock::now() + frameInterval_;
            }
        }
    }

    // After the program has ended: its last screen stays in the window, as
    // it stayed on the monitor, until the player presses a key, clicks or
    // closes the window.  Keys and clicks from before the end do not count;
    // neither do a held key's repeats, a modifier key alone, or Alt+Enter,
    // which still switches the full screen.
    void ShowUntilDismissed() {
        controls_.KeypadState().SetOpen(false);
        Present();
        SDL_SetWindowTitle(window_, EndedTitle);
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
        SDL_FlushEvents(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERBUTTONUP);
        SDL_Event event;
        while (SDL_WaitEvent(&event)) {
            switch (event.type) {
                case SDL_QUIT:
                case SDL_MOUSEBUTTONDOWN:
                case SDL_CONTROLLERBUTTONDOWN:
                    return;
                case SDL_WINDOWEVENT:
                    if (event.window.event == SDL_WINDOWEVENT_CLOSE) return;
                    if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                        event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                        event.window.event == SDL_WINDOWEVENT_RESTORED)
                        Present();
                    break;
                case SDL_KEYDOWN: {
                    if (event.key.repeat != 0 || IsModifierKey(event.key.keysym.scancode)) break;
                    const KeyResult r =
                        MapKeyDown(event.key.keysym.sym, event.key.keysym.mod, false, false);
                    if (r.action != KeyAction::ToggleFullScreen) return;
                    ToggleFullScreen();
                    Present();
                    break;
                }
                default:
                    if (event.type == testPadEvent) TestPadEvent(event);
                    break;
            }
        }
    }

    // The display watcher's event (pushed from the program's thread).
    static Uint32 displayEvent;
    static std::atomic<bool> displayEventQueued;
    // A line of the test pad's script (ZYMOLT_TEST_PAD), its text in data1.
    static Uint32 testPadEvent;

  private:
    void Handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                EndAtOnce(0);
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) EndAtOnce(0);
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    event.window.event == SDL_WINDOWEVENT_RESTORED)
                    redraw_ = true;
                break;
            case SDL_KEYDOWN: {
                const KeyResult r = MapKeyDown(event.key.keysym.sym, event.key.keysym.mod,
                                               event.key.repeat != 0, BreakGuardInstalled());
                if (r.action == KeyAction::Queue) Queue(r.text);
                if (r.action == KeyAction::ToggleFullScreen) ToggleFullScreen();
                if (r.action == KeyAction::Interrupt && Replaying()) {
                    StopReplay();
                } else if (r.action == KeyAction::Interrupt) {
                    std::fprintf(stderr, "zymolt: interrupted\n");
                    EndAtOnce(130);
                }
                break;
            }
            case SDL_TEXTINPUT:
                // One key press per character.
                for (char c : TextInputToKeys(event.text.text)) Queue(std::string(1, c));
                break;
            case SDL_CONTROLLERDEVICEADDED:
                OpenPad(event.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                ClosePad(event.cdevice.which);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                if (hostLog) {
                    const std::string what =
                        std::string("button ") + std::to_string(event.cbutton.button) +
                        (event.type == SDL_CONTROLLERBUTTONDOWN ? " down" : " up");
                    LogEvent(host_, what.c_str());
                }
                auto pad = pads_.find(event.cbutton.which);
                const PadButton button =
                    MapPadButton(static_cast<SDL_GameControllerButton>(event.cbutton.button));
                if (pad == pads_.end() || button == PadButton::Count) break;
                ControlOutput out;
                pad->second.input.Button(controls_, button, event.type == SDL_CONTROLLERBUTTONDOWN,
                                         host_.SecondsSinceStart(), out);
                Deliver(out);
                break;
            }
            case SDL_CONTROLLERAXISMOTION: {
                auto pad = pads_.find(event.caxis.which);
                PadAxis axis = PadAxis::Count;
                double value = 0;
                if (pad == pads_.end() ||
                    !MapPadAxis(static_cast<SDL_GameControllerAxis>(event.caxis.axis),
                                event.caxis.value, axis, value))
                    break;
                ControlOutput out;
                pad->second.input.Axis(controls_, axis, value, host_.SecondsSinceStart(), out);
                Deliver(out);
                break;
            }
            default:
                if (event.type == testPadEvent) TestPadEvent(event);
                if (event.type == displayEvent) {
                    displayEventQueued.store(false);
                    pending_ = true;
                }
                break;
        }
    }

    void Queue(const std::string& keyText) {
        // A replay ignores the keyboard except to stop.
        if (Replaying()) {
            StopReplay();
            return;
        }
        // A full queue drops the press, as the keyboard buffer does.
        if (host_.PushKey(keyText) && hostLog) {
            // The key's character codes, e.g. "key 0,75" for Left.
            std::string what = "key ";
            for (size_t i = 0; i < keyText.size(); ++i) {
                if (i > 0) what += ',';
                what += std::to_string(static_cast<unsigned char>(keyText[i]));
            }
            LogEvent(host_, what.c_str());
        }
    }

    // What the controls did: keys to queue, a keypad to draw again.
    void Deliver(const ControlOutput& out) {
        for (const std::string& key : out.keys) Queue(key);
        if (out.keypadChanged) redraw_ = true;
    }

    // A gamepad plugged in (or there at the start): opened, so that its
    // buttons and sticks come as events.
    void OpenPad(int deviceIndex) {
        SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
        if (!controller) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        if (pads_.count(id) != 0) {
            SDL_GameControllerClose(controller);  // opened already
            return;
        }
        pads_.emplace(id, Pad{controller, Gamepad(nextPad_++ % 1000)});
    }

    void ClosePad(SDL_JoystickID id) {
        auto pad = pads_.find(id);
        if (pad == pads_.end()) return;
        pad->second.input.Unplugged(controls_);
        SDL_GameControllerClose(pad->second.controller);
        pads_.erase(pad);
    }

    // The end-to-end test's gamepad (ZYMOLT_TEST_PAD): SDL's virtual game
    // controller, plugged in, pressed and pulled out by lines of the test's
    // script: "attach", "detach", "button NAME 1|0", "axis NAME VALUE", with
    // SDL's names of buttons and axes ("a", "dpleft", "start", "leftx").
    void TestPadEvent(const SDL_Event& event) {
        const std::unique_ptr<std::string> line(static_cast<std::string*>(event.user.data1));
        TestPadCommand(*line);
    }

    void TestPadCommand(const std::string& line) {
        char what[16] = {}, name[32] = {};
        int value = 0;
        const int fields = std::sscanf(line.c_str(), "%15s %31s %d", what, name, &value);
        const std::string command = fields >= 1 ? what : "";
        LogEvent(host_, ("test pad " + line).c_str());
        if (command == "attach" && !testPad_) {
            const int index =
                SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
            if (index >= 0) testPad_ = SDL_JoystickOpen(index);
        } else if (command == "detach" && testPad_) {
            const SDL_JoystickID id = SDL_JoystickInstanceID(testPad_);
            SDL_JoystickClose(testPad_);
            testPad_ = nullptr;
            for (int i = 0; i < SDL_NumJoysticks(); ++i) {
                if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
            }
        } else if (command == "button" && testPad_ && fields == 3) {
            SDL_JoystickSetVirtualButton(testPad_, SDL_GameControllerGetButtonFromString(name),
                                         static_cast<Uint8>(value != 0));
        } else if (command == "axis" && testPad_ && fields == 3) {
            SDL_JoystickSetVirtualAxis(testPad_, SDL_GameControllerGetAxisFromString(name),
                                       static_cast<Sint16>(std::clamp(value, -32768, 32767)));
        } else {
            std::fprintf(stderr, "zymolt: test pad: cannot do '%s'\n", line.c_str());
        }
        // The change becomes the pad's events now, as a real pad's would:
        // a press and its release read in one go must not cancel out.
        SDL_JoystickUpdate();
    }

    // Stops a replay: the program ends at its next read (woken if it
    // sleeps), and the window closes.
    void StopReplay() {
        replayStopped.store(true);
        MachineStopReplay();
        host_.PushKey(" ");
    }

    void ToggleFullScreen() {
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        redraw_ = true;
    }

    // Shows what the in-memory screen holds now.
    void Present() {
        const uint32_t version = VgaVersion.load();
        {
            std::lock_guard<std::mutex> lock(VgaMutex);
            copy_ = vga;
        }
        int width = 0, height = 0;
        RenderVga(copy_, frame_.get(), width, height);
        // The screenshot is the program's screen alone; the keypad is the host's.
        if (screenshotPath) SaveScreenshot(frame_.get(), width, height);
        DrawKeypad(controls_.KeypadState(), frame_.get(), width, height);
        if (!presenter_->Present(frame_.get(), width, height)) {
            std::fprintf(stderr, "zymolt: cannot show the screen: %s\n", SDL_GetError());
        }
        LogEvent(host_, "present");
        shownVersion_ = version;
        pending_ = false;
        redraw_ = false;
    }

    SDL_Window* window_;
    std::unique_ptr<Presenter> presenter_;
    RealHost& host_;
    Clock::duration frameInterval_{};
    uint32_t shownVersion_ = 0;
    bool pending_ = true;  // a present is due
    bool redraw_ = true;   // the window needs drawing again whatever the screen
    Vga copy_;
    // The keyboard's stand-ins: the gamepads plugged in, their held buttons
    // and the keypad.
    struct Pad {
        SDL_GameController* controller;
        Gamepad input;
    };
    std::map<SDL_JoystickID, Pad> pads_;
    int nextPad_ = 0;
    Controls controls_;
    SDL_Joystick* testPad_ = nullptr;
    std::unique_ptr<uint32_t[]> frame_ = std::make_unique<uint32_t[]>(MaxRenderPixels);
};

// A display to open: one named by the environment, or a video driver asked
// for by name (the console's, say).
bool DisplayNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

// SDL falls back on drivers that show nothing (offscreen, dummy) when no
// display answers; a player would get a game nobody can see.  They count
// only when asked for by name in SDL_VIDEODRIVER.
bool OnRealDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    const std::string name = driver;
    if (name != "offscreen" && name != "dummy") return true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && name == asked) return true;
    SDL_ClearError();
    SDL_Quit();
    return false;
}

Uint32 Window::displayEvent = 0;
std::atomic<bool> Window::displayEventQueued{false};
Uint32 Window::testPadEvent = 0;

// Reads the test pad's script, a line at a time as the test writes it (a
// named pipe), and hands each line to the window's thread.
void ReadTestPad(std::string path) {
    std::ifstream script(path);
    std::string line;
    while (std::getline(script, line)) {
        if (line.empty()) continue;
        SDL_Event event{};
        event.type = Window::testPadEvent;
        event.user.data1 = new std::string(line);
        if (SDL_PushEvent(&event) <= 0) delete static_cast<std::string*>(event.user.data1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    HostOptions options;
    std::string error;
    if (!ParseHostOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "zymolt: %s\n", error.c_str());
        return 2;
    }
    // A test control: the random generator's first fractions.
    if (const char* random = std::getenv("ZYMOLT_TEST_RANDOM"); random && *random) {
        std::vector<float> fractions;
        for (const char* p = random; *p;) {
            char* end = nullptr;
            fractions.push_back(std::strtof(p, &end));
            if (end == p) break;
            p = *end == ',' ? end + 1 : end;
        }
        ScriptRandomFractions(fractions);
    }
    double secondsOfDay = SecondsOfDayNow();
    std::string tail = options.tail;
    if (options.replayFile.empty()) {
        StartRecording();
    } else {
        int status = 0;
        if (!StartReplay(options.replayFile, secondsOfDay, tail, error, status)) {
            std::fprintf(stderr, "zymolt: %s\n", error.c_str());
            return status;
        }
    }

    // The break keys and the interrupt signal are the machine's business.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const PresenterKind kind = ChoosePresenter();
    // Only an X display is named: go straight to it.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("WAYLAND_DISPLAY") &&
        std::getenv("DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (!DisplayNamed() || SDL_Init(SDL_INIT_VIDEO) != 0 || !OnRealDisplay()) {
        std::fprintf(stderr,
                     "zymolt: no display available (set DISPLAY or WAYLAND_DISPLAY to a running "
                     "display)%s%s\n",
                     *SDL_GetError() ? ": " : "", SDL_GetError());
        return 1;
    }
    const std::string title =
        Replaying() ? "Zymolt - replay of " + options.replayFile + " (a key stops it)" : "Zymolt";
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         DefaultWidth, DefaultHeight, SDL_WINDOW_RESIZABLE);
    std::unique_ptr<Presenter> presenter;
    if (window) presenter = MakePresenter(kind, window);
    if (!presenter) {
        std::fprintf(stderr, "zymolt: cannot open the window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    screenshotPath = std::getenv("ZYMOLT_SCREENSHOT");
    if (screenshotPath && !*screenshotPath) screenshotPath = nullptr;
    if (const char* logPath = std::getenv("ZYMOLT_HOST_LOG"); logPath && *logPath)
        hostLog = std::fopen(logPath, "w");
    SDL_StartTextInput();

    RealHost host;
    std::unique_ptr<ToneTimeline> timeline = OpenSpeaker(host);
    // Gamepads, through SDL's game-controller support: those plugged in now
    // come as events at once, later ones when they are plugged in.  A game
    // without the subsystem still plays from the keyboard.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        std::fprintf(stderr, "zymolt: no gamepads (%s)\n", SDL_GetError());
    programEndedEvent = SDL_RegisterEvents(4);
    Window::displayEvent = programEndedEvent + 1;
    Window::testPadEvent = programEndedEvent + 2;
    const Uint32 toneEvent = programEndedEvent + 3;
    if (const char* padScript = std::getenv("ZYMOLT_TEST_PAD"); padScript && *padScript)
        std::thread(ReadTestPad, std::string(padScript)).detach();
    host.WatchDisplay([] {
        // One wake-up at a time is enough.
        if (Window::displayEventQueued.exchange(true)) return;
        SDL_Event changed{};
        changed.type = Window::displayEvent;
        if (SDL_PushEvent(&changed) <= 0) Window::displayEventQueued.store(false);
    });
    host.WatchTones([toneEvent] {
        // A tone for a resting speaker: the window's thread wakes the device
        // (the event itself needs no handling; the loop tends the speaker).
        if (!SpeakerNeedsWaking()) return;
        SDL_Event placed{};
        placed.type = toneEvent;
        SDL_PushEvent(&placed);
    });

    std::thread program([&] {
        programStatus.store(RunToEnd(host, secondsOfDay, tail));
        programEnded.store(true);
        // Wakes the window's thread.
        SDL_Event ended{};
        ended.type = programEndedEvent;
        SDL_PushEvent(&ended);
    });

    {
        Window view(window, std::move(presenter), host);
        view.Run();
        program.join();
        int status = programStatus.load();
        KeepSessionRecording(status);
        if (Replaying()) {
            if (replayStopped.load()) EndAtOnce(0);
            if (!ReplayFollowed(status, error)) {
                std::fprintf(stderr, "zymolt: %s\n", error.c_str());
                programStatus.store(RecordingMismatchStatus);
            }
            EndReplay();
        }
        // The program has ended: the sound stops, the final text screen goes
        // to standard output at once, and the window keeps the last screen
        // until the player dismisses it.
        CloseSpeaker();
        timeline.reset();
        PrintFinalText();
        view.ShowUntilDismissed();
    }
    if (hostLog) std::fclose(hostLog);
    EndAtOnce(programStatus.load());
}
