#include "hosts/sdl/speaker.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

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

void WarnSilent(const char* why) {
    std::fprintf(stderr, "zymolt: no sound (%s); playing without it\n", why);
}

}  // namespace

std::unique_ptr<ToneTimeline> OpenSpeaker(RealHost& host) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        WarnSilent(SDL_GetError());
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver && std::strcmp(driver, "dummy") == 0) {
        WarnSilent("SDL's dummy audio driver");
        return nullptr;
    }
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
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
        WarnSilent(SDL_GetError());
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
