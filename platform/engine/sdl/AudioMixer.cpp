/*
 * Mixes short sounds and streamed music into interleaved stereo floats at one output rate.
 * AddSample converts each sound once, up front, to stereo at the mixer's rate with ToStereo and
 * ResampleStereo. Play then puts a playing of it into one of the fixed voice slots, named by a
 * handle that joins a generation count to the slot index. Music keeps its Ogg stream and decodes
 * on demand: RenderMusic steps a fractional position at the track's own rate, FillMusic tops up a
 * stereo buffer in chunks and trims its old part, and AdvanceMusic only moves the position when
 * there is no output buffer. The public methods lock mutex_ before they touch samples_, voices_,
 * music_ or master_, so the private helpers always run under that lock.
 */
#include "platform/engine/sdl/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace sdlbackend {

namespace {

// Limits a volume to [0, 1]. Every volume setter and the master volume use it, so 1.5 gives 1 and
// -0.2 gives 0.
float Clamp01(float v) {
    if (!(v >= 0.0f)) return 0.0f;  // also NaN
    return v > 1.0f ? 1.0f : v;
}

// Limits a pan to [-1, 1], where -1 is full left and +1 full right as Render applies it. The
// negated test sends NaN to -1.
float ClampPan(float v) {
    if (!(v >= -1.0f)) return -1.0f;
    return v > 1.0f ? 1.0f : v;
}

// Left and right gains of each channel of a Vorbis channel layout.
void ChannelGains(int channels, int c, float& l, float& r) {
    // Both gains start at zero, so any channel that no branch below matches adds nothing to either
    // side.
    l = r = 0.0f;
    // Mono is copied to both sides at full gain.
    if (channels == 1) {
        l = r = 1.0f;
        return;
    }
    // Even indices go left and odd indices go right, so with 4 channels c=2 lands left and c=3
    // lands right.
    if (channels == 2 || channels == 4) {  // L R (RL RR)
        (c % 2 == 0 ? l : r) = 1.0f;
        return;
    }
    // L C R ...: centre to both sides, later channels alternate sides, LFE dropped.
    if (c == 0) l = 1.0f;
    else if (c == 1) l = r = 0.7071f;
    else if (c == 2) r = 1.0f;
    else if ((channels == 6 && c == 5) || (channels == 7 && c == 6) || (channels == 8 && c == 7)) return;
    else if (channels == 7 && c == 5) l = r = 0.7071f;
    else (c % 2 == 1 ? l : r) = 0.7071f;
}

// Frames asked of the stream per Read. It also sets the size of Music::chunk and the trim
// threshold in FillMusic, which is 4 chunks, or 16384 frames.
constexpr int kMusicChunk = 4096;

}  // namespace

// Each output frame is the sum of its input channels weighted by ChannelGains. For example, a
// 6-channel frame with only the centre at 1.0 gives 0.7071 on both sides. Stereo input is copied
// unchanged. Past the eighth channel, channels are skipped, but the i * channels stride still
// steps over them.
std::vector<float> ToStereo(const float* in, int64_t frames, int channels) {
    // Two floats per frame, zero-initialised, so a frame count of 0 gives an empty vector.
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    if (channels == 2) {
        std::copy(in, in + frames * 2, out.begin());
        return out;
    }
    // Sized 8 to match the cap used by both loops.
    float gl[8], gr[8];
    for (int c = 0; c < channels && c < 8; ++c) ChannelGains(channels, c, gl[c], gr[c]);
    for (int64_t i = 0; i < frames; ++i) {
        float l = 0, r = 0;
        for (int c = 0; c < channels && c < 8; ++c) {
            float s = in[i * channels + c];
            l += s * gl[c];
            r += s * gr[c];
        }
        out[i * 2] = l;
        out[i * 2 + 1] = r;
    }
    return out;
}

std::vector<float> ResampleStereo(const std::vector<float>& in, int fromRate, int toRate) {
    int64_t inFrames = static_cast<int64_t>(in.size() / 2);
    if (fromRate == toRate || inFrames == 0 || fromRate <= 0 || toRate <= 0) return in;
    // The count is truncated, so 1000 frames from 44100 to 48000 gives 1088. Multiplying in int64
    // before dividing keeps long inputs from overflowing.
    int64_t outFrames = inFrames * toRate / fromRate;
    std::vector<float> out(static_cast<size_t>(outFrames) * 2);
    double step = static_cast<double>(fromRate) / toRate;
    for (int64_t i = 0; i < outFrames; ++i) {
        double p = static_cast<double>(i) * step;
        int64_t i0 = static_cast<int64_t>(p);
        // The last output frames would read past the input, so i1 is clamped to the final frame
        // and they repeat it instead.
        int64_t i1 = std::min(i0 + 1, inFrames - 1);
        float f = static_cast<float>(p - static_cast<double>(i0));
        for (int c = 0; c < 2; ++c) {
            float a = in[i0 * 2 + c], b = in[i1 * 2 + c];
            out[i * 2 + c] = a + (b - a) * f;
        }
    }
    return out;
}

// Held through shared_ptr, both in samples_ and in each Voice playing it. frames always equals
// data.size() / 2.
struct AudioMixer::Sample {
    std::vector<float> data;  // stereo at the output rate
    int64_t frames = 0;
};

// One slot of voices_. pos counts frames at the output rate. handle is generation * kChannelSlots
// + slot. sampleId lets FreeSample find the voices that still use a sample.
struct AudioMixer::Voice {
    std::shared_ptr<Sample> sample;
    int sampleId = -1;
    int64_t pos = 0;
    float volume = 1.0f;
    float pan = 0.0f;
    int handle = -1;
    bool active = false;
};

// One streamed track. The fade fields are active while fadeTotal > 0, and they count output-rate
// frames, since MusicFade sizes them by rate_ and RenderMusic steps them once per output frame.
struct AudioMixer::Music {
    std::unique_ptr<OggStream> stream;
    int srcRate = 0;
    int channels = 0;
    int64_t total = -1;  // frames of the track at its own rate, -1 unknown
    bool playing = false, paused = false, loop = false;
    float volume = 1.0f;
    float fadeFrom = 0.0f, fadeTo = 0.0f;
    int64_t fadeTotal = 0, fadeDone = 0;
    // Position in frames of the track's rate since the start of the track,
    // counting on through loops.
    double pos = 0.0;
    // Decoded stereo frames [bufStart, bufStart + frames) of that running count.
    std::vector<float> buf;
    // Running-count index of the first frame held in buf.
    int64_t bufStart = 0;
    // Set when a read yields nothing or a seek fails. FillMusic then gives up at once.
    bool eos = false;
    bool resync = true;  // the decoder must be put at pos before decoding
    // Scratch space for one Read of kMusicChunk frames in the stream's own channel count, sized by
    // AddMusic.
    std::vector<float> chunk;

    // One past the last buffered frame. Equal to bufStart when buf is empty.
    int64_t BufEnd() const { return bufStart + static_cast<int64_t>(buf.size() / 2); }
    // Linear ramp between fadeFrom and fadeTo. A fade from 1 to 0 over 44100 frames, after 11025
    // frames, gives 0.75.
    float CurrentVolume() const {
        if (fadeTotal <= 0) return volume;
        return fadeFrom + (fadeTo - fadeFrom) * static_cast<float>(fadeDone) / static_cast<float>(fadeTotal);
    }
    // At the end of a fade it snaps volume to the exact target and clears the fade, so
    // CurrentVolume returns volume again.
    void StepFade(int64_t frames) {
        if (fadeTotal <= 0) return;
        fadeDone += frames;
        if (fadeDone >= fadeTotal) {
            volume = fadeTo;
            fadeTotal = fadeDone = 0;
            // A fade out ends the track.
            if (volume <= 0.0f) playing = false;
        }
    }
};

// A rate that is not positive falls back to 44100. All kChannelSlots voices start inactive.
AudioMixer::AudioMixer(int rate) : rate_(rate > 0 ? rate : 44100), voices_(kChannelSlots) {}

AudioMixer::~AudioMixer() = default;

int AudioMixer::AddSample(const std::vector<float>& interleaved, int channels, int rate) {
    if (channels < 1 || channels > 8 || rate <= 0) return -1;
    auto s = std::make_shared<Sample>();
    // A trailing partial frame is dropped: 7 floats in stereo make 3 frames.
    int64_t frames = static_cast<int64_t>(interleaved.size()) / channels;
    // The conversion runs before the lock is taken, so the audio thread is not held up by it.
    s->data = ResampleStereo(ToStereo(interleaved.data(), frames, channels), rate, rate_);
    s->frames = static_cast<int64_t>(s->data.size() / 2);
    std::lock_guard<std::mutex> lock(mutex_);
    // The first freed id is reused, so ids stay small. samples_ never shrinks.
    for (size_t i = 0; i < samples_.size(); ++i) {
        if (!samples_[i]) {
            samples_[i] = std::move(s);
            return static_cast<int>(i);
        }
    }
    samples_.push_back(std::move(s));
    return static_cast<int>(samples_.size() - 1);
}

void AudioMixer::FreeSample(int sample) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (sample < 0 || sample >= static_cast<int>(samples_.size())) return;
    // Playings of the sample are stopped first, so no voice keeps the freed sound alive.
    for (Voice& v : voices_) {
        if (v.active && v.sampleId == sample) {
            v.active = false;
            v.sample.reset();
        }
    }
    samples_[sample].reset();
}

bool AudioMixer::HasSample(int sample) {
    std::lock_guard<std::mutex> lock(mutex_);
    return sample >= 0 && sample < static_cast<int>(samples_.size()) && samples_[sample];
}

int64_t AudioMixer::SampleFrames(int sample) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (sample < 0 || sample >= static_cast<int>(samples_.size()) || !samples_[sample]) return -1;
    return samples_[sample]->frames;
}

// The slot is handle % kChannelSlots, so handle 101 (generation 3, slot 5) looks at slot 5. It
// matches only while that slot still holds the same playing. Once the slot is reused it gets a new
// handle, and old handles find nothing.
AudioMixer::Voice* AudioMixer::FindVoice(int channel) {
    if (channel < 0) return nullptr;
    Voice& v = voices_[channel % kChannelSlots];
    return (v.active && v.handle == channel) ? &v : nullptr;
}

int AudioMixer::Play(int sample) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (sample < 0 || sample >= static_cast<int>(samples_.size()) || !samples_[sample]) return -1;
    // A free slot, or else the one that has played longest.
    int slot = -1;
    for (int i = 0; i < kChannelSlots; ++i) {
        if (!voices_[i].active) {
            slot = i;
            break;
        }
    }
    // pos counts frames already played, so this takes the voice furthest into its sound. On a tie,
    // the lowest slot wins.
    if (slot < 0) {
        slot = 0;
        for (int i = 1; i < kChannelSlots; ++i) {
            if (voices_[i].pos > voices_[slot].pos) slot = i;
        }
    }
    // The generation cycles through 1..0xffffff and is never 0. Every handle is therefore at least
    // 32, and the largest, 0xffffff * 32 + 31, still fits in an int.
    generation_ = generation_ % 0xffffffu + 1;
    Voice& v = voices_[slot];
    v.sample = samples_[sample];
    v.sampleId = sample;
    v.pos = 0;
    v.volume = 1.0f;
    v.pan = 0.0f;
    v.handle = static_cast<int>(generation_) * kChannelSlots + slot;
    // A zero-length sample gets a handle that is already dead.
    v.active = v.sample->frames > 0;
    return v.handle;
}

void AudioMixer::ChannelSetup(int channel, float volume, float pan) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Voice* v = FindVoice(channel)) {
        v->volume = Clamp01(volume);
        v->pan = ClampPan(pan);
    }
}

bool AudioMixer::ChannelIsPlaying(int channel) {
    std::lock_guard<std::mutex> lock(mutex_);
    return FindVoice(channel) != nullptr;
}

// Dropping the sample reference lets a freed sample's data go once no voice uses it.
void AudioMixer::ChannelStop(int channel) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Voice* v = FindVoice(channel)) {
        v->active = false;
        v->sample.reset();
    }
}

void AudioMixer::ChannelSetVolume(int channel, float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Voice* v = FindVoice(channel)) v->volume = Clamp01(volume);
}

void AudioMixer::ChannelSetPan(int channel, float pan) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Voice* v = FindVoice(channel)) v->pan = ClampPan(pan);
}

// Rate, channel count and length are read before the stream is moved into the track. The decode
// buffer is sized here, for example 8192 floats for a stereo stream. Freed ids are reused as in
// AddSample.
int AudioMixer::AddMusic(std::unique_ptr<OggStream> stream) {
    if (!stream || !stream->IsOpen()) return -1;
    auto m = std::make_unique<Music>();
    m->srcRate = stream->Rate();
    m->channels = stream->Channels();
    m->total = stream->TotalFrames();
    m->stream = std::move(stream);
    m->chunk.resize(static_cast<size_t>(kMusicChunk) * m->channels);
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < music_.size(); ++i) {
        if (!music_[i]) {
            music_[i] = std::move(m);
            return static_cast<int>(i);
        }
    }
    music_.push_back(std::move(m));
    return static_cast<int>(music_.size() - 1);
}

// The caller must hold mutex_. Returns null for an id out of range or already freed.
AudioMixer::Music* AudioMixer::FindMusic(int music) {
    if (music < 0 || music >= static_cast<int>(music_.size())) return nullptr;
    return music_[music].get();
}

// The track is moved out under the lock. gone destroys it, closing its stream, only after the lock
// has been released at the end of the block.
void AudioMixer::FreeMusic(int music) {
    std::unique_ptr<Music> gone;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (music < 0 || music >= static_cast<int>(music_.size())) return;
        gone = std::move(music_[music]);
    }
}

// The start is converted to track-rate frames: 2.5 s at 44100 gives 110250. A start at or past a
// known end restarts from 0. Setting resync makes the next RenderMusic seek the decoder there.
void AudioMixer::MusicPlay(int music, double startSeconds, bool loop) {
    std::lock_guard<std::mutex> lock(mutex_);
    Music* m = FindMusic(music);
    if (!m) return;
    double start = std::isfinite(startSeconds) && startSeconds > 0 ? startSeconds * m->srcRate : 0.0;
    if (m->total >= 0 && start >= static_cast<double>(m->total)) start = 0.0;
    m->pos = std::floor(start);
    m->loop = loop;
    m->playing = true;
    m->paused = false;
    // Any fade is cancelled, and the volume stays wherever it was.
    m->fadeTotal = m->fadeDone = 0;
    m->resync = true;
}

void AudioMixer::MusicStop(int music) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Music* m = FindMusic(music)) {
        m->playing = false;
        m->paused = false;
        m->fadeTotal = m->fadeDone = 0;
    }
}

void AudioMixer::MusicPause(int music) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Music* m = FindMusic(music); m && m->playing) m->paused = true;
}

void AudioMixer::MusicResume(int music) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Music* m = FindMusic(music)) m->paused = false;
}

void AudioMixer::MusicSetVolume(int music, float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Music* m = FindMusic(music)) {
        m->volume = Clamp01(volume);
        m->fadeTotal = m->fadeDone = 0;
    }
}

// Frames are counted at the output rate, so 0.5 s at 48000 gives 24000. The fade begins from the
// current, possibly mid-fade, volume, so the level does not jump.
void AudioMixer::MusicFade(int music, float volume, float seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    Music* m = FindMusic(music);
    if (!m) return;
    float target = Clamp01(volume);
    int64_t frames = std::isfinite(seconds) && seconds > 0 ? static_cast<int64_t>(static_cast<double>(seconds) * rate_) : 0;
    // A zero, negative or non-finite time sets the volume at once. In that case no fade runs, so a
    // target of 0 does not stop the track.
    if (frames <= 0) {
        m->volume = target;
        m->fadeTotal = m->fadeDone = 0;
        return;
    }
    m->fadeFrom = m->CurrentVolume();
    m->fadeTo = target;
    m->fadeTotal = frames;
    m->fadeDone = 0;
}

bool AudioMixer::MusicIsPlaying(int music) {
    std::lock_guard<std::mutex> lock(mutex_);
    Music* m = FindMusic(music);
    return m && m->playing;
}

bool AudioMixer::MusicIsPaused(int music) {
    std::lock_guard<std::mutex> lock(mutex_);
    Music* m = FindMusic(music);
    return m && m->playing && m->paused;
}

float AudioMixer::MusicVolume(int music) {
    std::lock_guard<std::mutex> lock(mutex_);
    Music* m = FindMusic(music);
    return m ? m->CurrentVolume() : 0.0f;
}

// pos keeps counting through loops. With a 441000-frame track at 44100 looping and pos 485100, the
// position is 44100 frames, or 1.0 s.
double AudioMixer::MusicPosition(int music) {
    std::lock_guard<std::mutex> lock(mutex_);
    Music* m = FindMusic(music);
    if (!m || m->srcRate <= 0) return 0.0;
    double p = m->pos;
    if (m->total > 0) {
        // A looping track wraps; one that has ended stays at its end.
        p = m->loop ? std::fmod(p, static_cast<double>(m->total)) : std::min(p, static_cast<double>(m->total));
    }
    return p / m->srcRate;
}

double AudioMixer::MusicLength(int music) {
    std::lock_guard<std::mutex> lock(mutex_);
    Music* m = FindMusic(music);
    if (!m || m->total < 0 || m->srcRate <= 0) return 0.0;
    return static_cast<double>(m->total) / m->srcRate;
}

void AudioMixer::SetMasterVolume(float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    master_ = Clamp01(volume);
}

float AudioMixer::GetMasterVolume() {
    std::lock_guard<std::mutex> lock(mutex_);
    return master_;
}

// Decodes chunks until buf reaches needFrame. On a looping track of known length, end of stream
// seeks to 0 and appending goes on, so the running count passes total without a gap. Returns false
// when the frame can never be reached.
bool AudioMixer::FillMusic(Music& m, int64_t needFrame) {
    while (m.BufEnd() <= needFrame) {
        if (m.eos) return false;
        int n = m.stream->Read(m.chunk.data(), kMusicChunk);
        if (n == 0 && m.loop && m.total > 0) {
            if (!m.stream->Seek(0)) {
                m.eos = true;
                return false;
            }
            n = m.stream->Read(m.chunk.data(), kMusicChunk);
        }
        if (n <= 0) {
            m.eos = true;
            return false;
        }
        std::vector<float> st = ToStereo(m.chunk.data(), n, m.channels);
        m.buf.insert(m.buf.end(), st.begin(), st.end());
    }
    // Forget what lies well behind the position.
    int64_t keepFrom = needFrame - 2;
    if (keepFrom - m.bufStart > 4 * kMusicChunk) {
        m.buf.erase(m.buf.begin(), m.buf.begin() + (keepFrom - m.bufStart) * 2);
        m.bufStart = keepFrom;
    }
    return true;
}

void AudioMixer::RenderMusic(Music& m, float* out, int frames) {
    // Wraps pos into the track, seeks the decoder there and empties buf, so bufStart lines up with
    // the decoder again. A failed seek marks the end of the stream.
    if (m.resync) {
        if (m.total > 0) m.pos = std::fmod(m.pos, static_cast<double>(m.total));
        int64_t start = static_cast<int64_t>(m.pos);
        m.buf.clear();
        m.eos = !m.stream->Seek(start);
        m.bufStart = start;
        m.resync = false;
    }
    // Source frames per output frame: a 22050 track mixed at 44100 moves 0.5 per frame.
    double step = static_cast<double>(m.srcRate) / rate_;
    for (int i = 0; i < frames; ++i) {
        int64_t i0 = static_cast<int64_t>(m.pos);
        // If the current frame cannot be decoded, the track ends. A known length pins the position
        // at the end.
        if (!FillMusic(m, i0)) {
            m.playing = false;
            if (m.total >= 0) m.pos = static_cast<double>(m.total);
            return;
        }
        // At the very end there is no next frame, so the last one is repeated and not
        // interpolated.
        bool hasNext = FillMusic(m, i0 + 1);
        int64_t i1 = hasNext ? i0 + 1 : i0;
        float f = static_cast<float>(m.pos - static_cast<double>(i0));
        // Computed per frame, so fades move smoothly within one buffer.
        float vol = m.CurrentVolume() * master_;
        for (int c = 0; c < 2; ++c) {
            float a = m.buf[(i0 - m.bufStart) * 2 + c];
            float b = m.buf[(i1 - m.bufStart) * 2 + c];
            // Adds onto the voices already mixed into out.
            out[i * 2 + c] += (a + (b - a) * f) * vol;
        }
        m.pos += step;
        m.StepFade(1);
        // A fade out that finishes inside this buffer stops the track here.
        if (!m.playing) return;
    }
}

// Used when there is no output: nothing is decoded and pos moves by the scaled frame count. resync
// makes a later RenderMusic seek to the new position. A track with unknown length never ends here.
void AudioMixer::AdvanceMusic(Music& m, int frames) {
    m.StepFade(frames);
    m.pos += static_cast<double>(frames) * m.srcRate / rate_;
    m.resync = true;
    if (m.total >= 0 && m.pos >= static_cast<double>(m.total)) {
        if (m.loop && m.total > 0) {
            m.pos = std::fmod(m.pos, static_cast<double>(m.total));
        } else {
            m.pos = static_cast<double>(m.total);
            m.playing = false;
        }
    }
}

void AudioMixer::Render(float* out, int frames) {
    if (frames <= 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    // Zeroed first, because voices and music only add to it.
    if (out) std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    for (Voice& v : voices_) {
        if (!v.active) continue;
        // Frames left in the sound, so a voice ending mid-buffer leaves the rest of it untouched.
        int64_t n = std::min<int64_t>(frames, v.sample->frames - v.pos);
        if (out) {
            // Panning only lowers the far side. Pan 0 keeps both gains at 1, while pan 0.5 gives
            // 0.5 on the left and 1 on the right.
            float gl = v.volume * master_ * std::min(1.0f, 1.0f - v.pan);
            float gr = v.volume * master_ * std::min(1.0f, 1.0f + v.pan);
            const float* src = v.sample->data.data() + v.pos * 2;
            for (int64_t i = 0; i < n; ++i) {
                out[i * 2] += src[i * 2] * gl;
                out[i * 2 + 1] += src[i * 2 + 1] * gr;
            }
        }
        v.pos += n;
        if (v.pos >= v.sample->frames) {
            v.active = false;
            v.sample.reset();
        }
    }
    for (auto& mp : music_) {
        if (!mp || !mp->playing || mp->paused) continue;
        if (out) RenderMusic(*mp, out, frames);
        else AdvanceMusic(*mp, frames);
    }
    if (out) {
        // The summed mix can exceed full scale, so every value is clamped to [-1, 1].
        for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
}

}  // namespace sdlbackend
