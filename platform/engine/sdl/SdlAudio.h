// The audio output of the sdl backend: an SDL audio device fed by the mixer
// from its own thread. When no device can be opened the mixer runs without
// output on the engine's clock (Pump), so that sounds still start, play for
// their length and end, only silently. The environment variable
// DELVORA_AUDIO=none keeps the device closed (silent play on any machine).
#pragma once

#include "platform/engine/sdl/AudioMixer.h"

#include <SDL2/SDL_audio.h>

#include <chrono>
#include <memory>

namespace sdlbackend {

class SdlAudio {
public:
    SdlAudio();
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the device (or settles for silence). Safe to call more than once.
    void Open();
    void Close();
    bool HasDevice() const { return device_ != 0; }
    AudioMixer& Mixer() { return *mixer_; }

    // Without a device: advances the mixer by the time passed since the last
    // call. With a device: nothing.
    void Pump();
    // Tests: Pump no longer follows the clock; time moves only through
    // Mixer().Render(nullptr, frames).
    void SetManualClock(bool on) { manualClock_ = on; }

private:
    static void Callback(void* user, Uint8* stream, int len);

    std::unique_ptr<AudioMixer> mixer_;
    SDL_AudioDeviceID device_ = 0;
    bool opened_ = false;
    bool subsystem_ = false;
    std::chrono::steady_clock::time_point last_;
    double carry_ = 0.0;
    bool manualClock_ = false;
};

}  // namespace sdlbackend
