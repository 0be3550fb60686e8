#include "hosts/sdl/speaker.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// How long a paused device waits for the next tone before it is closed: long
// enough that a game's tones (one a rise step, about a second apart at level
// 1) keep it open, short enough that a menu soon lets it go.
constexpr std::chrono::seconds PauseBeforeClosing{3};
// How often a playing device is looked at for its last tone, and how long
// it must have had nothing to play before it is paused: the tones of a run
// follow each other closely, but a program thread woken late under load may
// let the timeline run dry for a moment, and a pause there would put the rest
// of the run out of step.
constexpr std::chrono::milliseconds PlayingLook{100};
constexpr std::chrono::milliseconds IdleBeforePause{500};

SDL_AudioDeviceID device = 0;
SDL_AudioSpec granted{};  // what the device gave at the first opening
ToneTimeline* timeline = nullptr;

// What the device does: plays (the callback runs), is paused, or is closed.
enum class Speaker { Playing, Paused, Closed };
Speaker speaker = Speaker::Closed;  // window's thread only
Clock::time_point pausedAt{};
Clock::time_point idleSince = Clock::time_point::max();  // playing with nothing left
// Set while the device is paused or closed: the program's thread then asks
// the window's thread to wake it for a new tone.
std::atomic<bool> resting{false};

struct CallbackState {
    RealHost* host = nullptr;
    ToneTimeline* timeline = nullptr;
};
CallbackState callbackState;

// The device asks for samples; the timeline says what the speaker plays at
// this moment of the tick clock, a fixed latency behind it.
void FillAudio(void* userdata, Uint8* stream, int length) {
    auto* state = static_cast<CallbackState*>(userdata);
    const int frames = length / static_cast<int>(sizeof(float));
    state->timeline->Pull(state->host->SecondsSinceStart(), reinterpret_cast<float*>(stream),
                          frames);
}

// The sound libraries under SDL (ALSA above all) print their own complaints
// on standard error while SDL tries them, a line for every device they fail
// to find.  While SDL's audio starts, standard error points at /dev/null;
// SDL's error text still says what went wrong, and OpenSpeaker says it in
// one line.  Only the starting thread runs at this point.
class QuietStandardError {
  public:
    QuietStandardError() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStandardError() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
    int saved_ = -1;
};

// Starts SDL's audio and opens the default device; on failure, why.
bool OpenDevice(SDL_AudioSpec& have, std::string& why) {
    QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver && std::strcmp(driver, "dummy") == 0) {
        why = "SDL's dummy audio driver";
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = FillAudio;
    want.userdata = &callbackState;
    // The format and channel count stay ours (SDL converts); the rate and the
    // buffer size are the device's.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                 SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device == 0) {
        why = SDL_GetError();
        return false;
    }
    return true;
}

// Opens the device again after a rest, with the rate and buffer size of the
// first opening, which the timeline is made for (SDL converts if the device
// now differs).  Starts paused.
bool ReopenDevice() {
    SDL_AudioSpec want = granted;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.callback = FillAudio;
    want.userdata = &callbackState;
    SDL_AudioSpec have{};
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    return device != 0;
}

void Pause() {
    SDL_PauseAudioDevice(device, 1);
    speaker = Speaker::Paused;
    pausedAt = Clock::now();
    resting.store(true);
}

}  // namespace

std::unique_ptr<ToneTimeline> OpenSpeaker(RealHost& host) {
    SDL_AudioSpec have{};
    std::string why;
    if (!OpenDevice(have, why)) {
        std::fprintf(stderr, "zymolt: no sound (%s); playing without it\n", why.c_str());
        return nullptr;
    }
    // The play position trails the clock by two device buffers and a margin,
    // so that a tone placed "now" is never already behind the device.
    const double buffer = static_cast<double>(have.samples) / have.freq;
    auto made = std::make_unique<ToneTimeline>(static_cast<double>(have.freq), 2 * buffer + 0.020);
    granted = have;
    timeline = made.get();
    callbackState.host = &host;
    callbackState.timeline = timeline;
    host.ConnectTimeline(timeline);
    // SDL opens a device paused; it rests until the first tone.
    Pause();
    return made;
}

Clock::time_point TendSpeaker(Clock::time_point now) {
    if (!timeline) return Clock::time_point::max();
    const bool idle = timeline->Idle();
    if (speaker == Speaker::Playing && idle && idleSince == Clock::time_point::max())
        idleSince = now;
    if (speaker == Speaker::Playing && !idle) idleSince = Clock::time_point::max();
    if (speaker == Speaker::Playing && idle && now - idleSince < IdleBeforePause)
        return std::min(now + PlayingLook, idleSince + IdleBeforePause);
    if (speaker == Speaker::Playing && idle) {
        idleSince = Clock::time_point::max();
        // Everything placed has gone to the device, which plays what it
        // holds; SDL feeds it silence from now on instead of calling us.
        Pause();
        // A tone placed meanwhile found the device not yet resting and asked
        // for nothing: look again.
        if (timeline->Idle()) return pausedAt + PauseBeforeClosing;
    }
    if (speaker == Speaker::Paused && timeline->Idle()) {
        if (now - pausedAt < PauseBeforeClosing) return pausedAt + PauseBeforeClosing;
        SDL_CloseAudioDevice(device);
        device = 0;
        speaker = Speaker::Closed;
        return Clock::time_point::max();
    }
    if (speaker == Speaker::Closed && !timeline->Idle() && !ReopenDevice()) {
        // The device has gone: the program goes on without sound.
        std::fprintf(stderr, "zymolt: no sound (%s); playing without it\n", SDL_GetError());
        callbackState.host->ConnectTimeline(nullptr);
        callbackState.timeline = nullptr;
        timeline = nullptr;
        resting.store(false);
        return Clock::time_point::max();
    }
    if (speaker != Speaker::Playing && !timeline->Idle()) {
        // The device has been quiet: the timeline puts its play position a
        // latency behind the clock again, never after the start of the tone.
        timeline->Restart();
        resting.store(false);
        SDL_PauseAudioDevice(device, 0);
        speaker = Speaker::Playing;
    }
    if (speaker == Speaker::Closed) return Clock::time_point::max();
    return now + PlayingLook;
}

bool SpeakerNeedsWaking() {
    return resting.exchange(false);
}

void CloseSpeaker() {
    if (device != 0) SDL_CloseAudioDevice(device);
    device = 0;
}
