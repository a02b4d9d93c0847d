// The sound mixer of the sdl backend: decoded samples played on numbered
// channels, and streamed Ogg Vorbis music tracks, mixed into interleaved
// stereo floats at one output rate.
//
// Render is called from the audio device's thread, or, when no device could
// be opened, with no output buffer from the engine's clock so that channels
// and tracks still start, advance and end on time while nothing is heard.
// Every operation takes the mixer's lock.
#pragma once

#include "platform/engine/sdl/OggStream.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace sdlbackend {

class AudioMixer {
public:
    static constexpr int kChannelSlots = 32;

    explicit AudioMixer(int rate);
    ~AudioMixer();

    int Rate() const { return rate_; }

    // Takes interleaved samples of any rate and 1-8 channels; returns the sample id.
    int AddSample(const std::vector<float>& interleaved, int channels, int rate);
    void FreeSample(int sample);  // stops its channels
    bool HasSample(int sample);
    int64_t SampleFrames(int sample);  // frames at the output rate, -1 for none

    // Channels: a handle names one playing of a sample; once that playing has
    // ended the handle is dead and every operation on it does nothing.
    int Play(int sample);  // handle, or -1
    void ChannelSetup(int channel, float volume, float pan);
    bool ChannelIsPlaying(int channel);
    void ChannelStop(int channel);
    void ChannelSetVolume(int channel, float volume);
    void ChannelSetPan(int channel, float pan);

    int AddMusic(std::unique_ptr<OggStream> stream);  // id, or -1
    void FreeMusic(int music);
    // Starts the track from startSeconds (0: the beginning).
    void MusicPlay(int music, double startSeconds, bool loop);
    void MusicStop(int music);
    void MusicPause(int music);
    void MusicResume(int music);
    void MusicSetVolume(int music, float volume);
    // Moves the volume to the target over the time; a fade to 0 stops the
    // track when it ends.
    void MusicFade(int music, float volume, float seconds);
    bool MusicIsPlaying(int music);  // started and not yet ended or stopped; true while paused
    bool MusicIsPaused(int music);
    float MusicVolume(int music);    // the current, possibly fading, volume
    double MusicPosition(int music);  // seconds into the track
    double MusicLength(int music);    // seconds, 0 when unknown

    void SetMasterVolume(float volume);
    float GetMasterVolume();

    // Mixes frames stereo frames into out (overwritten), or only advances
    // time when out is null.
    void Render(float* out, int frames);

private:
    struct Sample;
    struct Voice;
    struct Music;

    Voice* FindVoice(int channel);
    Music* FindMusic(int music);
    void RenderMusic(Music& m, float* out, int frames);
    void AdvanceMusic(Music& m, int frames);
    bool FillMusic(Music& m, int64_t needFrame);

    std::mutex mutex_;
    int rate_;
    float master_ = 1.0f;
    std::vector<std::shared_ptr<Sample>> samples_;
    std::vector<Voice> voices_;
    std::vector<std::unique_ptr<Music>> music_;
    uint32_t generation_ = 0;
    std::vector<float> scratch_;
};

// Converts interleaved samples with 1-8 channels to stereo and resamples them
// linearly from one rate to another.
std::vector<float> ToStereo(const float* in, int64_t frames, int channels);
std::vector<float> ResampleStereo(const std::vector<float>& in, int fromRate, int toRate);

}  // namespace sdlbackend
