#include "platform/engine/sdl/SdlAudio.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sdlbackend {

namespace {
constexpr int kNullRate = 44100;
}

SdlAudio::SdlAudio() : mixer_(std::make_unique<AudioMixer>(kNullRate)) {}

SdlAudio::~SdlAudio() { Close(); }

void SdlAudio::Open() {
    if (opened_) return;
    opened_ = true;
    last_ = std::chrono::steady_clock::now();
    carry_ = 0.0;
    const char* choice = std::getenv("DELVORA_AUDIO");
    if (choice && std::strcmp(choice, "none") == 0) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "Sound: no audio system (%s); playing silently\n", SDL_GetError());
        return;
    }
    subsystem_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    // The mixer runs at the rate the device takes; samples are converted to
    // it when they are loaded.
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (dev == 0) {
        std::fprintf(stderr, "Sound: no audio device (%s); playing silently\n", SDL_GetError());
        return;
    }
    // The device starts paused, so the callback cannot run yet. Open() is
    // called before anything is loaded into the mixer.
    if (have.freq != mixer_->Rate()) {
        float master = mixer_->GetMasterVolume();
        mixer_ = std::make_unique<AudioMixer>(have.freq);
        mixer_->SetMasterVolume(master);
    }
    device_ = dev;
    SDL_PauseAudioDevice(device_, 0);
}

void SdlAudio::Close() {
    if (device_) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
    opened_ = false;
}

void SdlAudio::Pump() {
    if (device_ || manualClock_) return;
    auto now = std::chrono::steady_clock::now();
    double frames = std::chrono::duration<double>(now - last_).count() * mixer_->Rate() + carry_;
    last_ = now;
    // A long stall (a breakpoint, a suspended process) ends sounds but is not
    // worth more than a minute of work.
    if (frames > 60.0 * mixer_->Rate()) frames = 60.0 * mixer_->Rate();
    int whole = static_cast<int>(frames);
    carry_ = frames - whole;
    if (whole > 0) mixer_->Render(nullptr, whole);
}

void SdlAudio::Callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<SdlAudio*>(user);
    int frames = len / static_cast<int>(2 * sizeof(float));
    self->mixer_->Render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace sdlbackend
