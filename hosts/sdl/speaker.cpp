#include "hosts/sdl/speaker.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

SDL_AudioDeviceID device = 0;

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
    auto timeline =
        std::make_unique<ToneTimeline>(static_cast<double>(have.freq), 2 * buffer + 0.020);
    callbackState.host = &host;
    callbackState.timeline = timeline.get();
    host.ConnectTimeline(timeline.get());
    SDL_PauseAudioDevice(device, 0);
    return timeline;
}

void CloseSpeaker() {
    if (device != 0) SDL_CloseAudioDevice(device);
    device = 0;
}
