#include "SoundSet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace soundgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Small deterministic noise source (xorshift32).
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    // Uniform in [-1, 1).
    double Next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return double(state_) / 2147483648.0 - 1.0;
    }

private:
    uint32_t state_;
};

double MidiToHz(int note)
{
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

Pcm Blank(const SoundDef& def)
{
    Pcm pcm;
    pcm.channels = def.channels;
    pcm.rate = kRate;
    pcm.samples.assign(size_t(def.frames) * size_t(def.channels), 0.0f);
    return pcm;
}

// Scales the whole sound so that its loudest sample is `peak`.
void Normalise(Pcm& pcm, float peak)
{
    float most = 0.0f;
    for (float s : pcm.samples)
        most = std::max(most, std::fabs(s));
    if (most > 0.0f)
        for (float& s : pcm.samples)
            s *= peak / most;
}

// Linear ramps at both ends so that the sound starts and stops without a pop.
void Fade(Pcm& pcm, int inFrames, int outFrames)
{
    const int frames = int(pcm.Frames());
    for (int i = 0; i < frames; ++i) {
        double g = 1.0;
        if (i < inFrames)
            g = std::min(g, double(i) / inFrames);
        if (frames - 1 - i < outFrames)
            g = std::min(g, double(frames - 1 - i) / outFrames);
        for (int c = 0; c < pcm.channels; ++c)
            pcm.samples[size_t(i) * size_t(pcm.channels) + size_t(c)] *= float(g);
    }
}

// A short dry tick: a noise burst over a fast-decaying 2 kHz ping.
Pcm RenderClick(const SoundDef& def)
{
    Pcm pcm = Blank(def);
    Noise noise(0xC11C);
    for (int i = 0; i < def.frames; ++i) {
        const double t = double(i) / kRate;
        const double burst = noise.Next() * std::exp(-t / 0.003);
        const double ping = std::sin(2 * kPi * 2000.0 * t) * std::exp(-t / 0.008);
        pcm.samples[size_t(i)] = float(0.5 * burst + 0.6 * ping);
    }
    Normalise(pcm, 0.7f);
    Fade(pcm, 8, 64);
    return pcm;
}

// A soft bell-like confirmation tone.
Pcm RenderTone(const SoundDef& def)
{
    Pcm pcm = Blank(def);
    const double f = 660.0;
    for (int i = 0; i < def.frames; ++i) {
        const double t = double(i) / kRate;
        const double v = std::sin(2 * kPi * f * t) + 0.3 * std::sin(2 * kPi * 2 * f * t) +
                         0.1 * std::sin(2 * kPi * 3 * f * t);
        pcm.samples[size_t(i)] = float(v * std::exp(-t / 0.1));
    }
    Normalise(pcm, 0.6f);
    Fade(pcm, 220, 441);
    return pcm;
}

// Two falling buzzy notes.
Pcm RenderError(const SoundDef& def)
{
    Pcm pcm = Blank(def);
    const int note = int(0.15 * kRate);
    const int gap = int(0.05 * kRate);
    const double freqs[2] = {440.0, 330.0};
    for (int n = 0; n < 2; ++n) {
        const int start = n * (note + gap);
        for (int i = 0; i < note && start + i < def.frames; ++i) {
            const double t = double(i) / kRate;
            double v = 0;
            for (int h = 1; h <= 9; h += 2)  // odd harmonics: a mellow square
                v += std::sin(2 * kPi * freqs[n] * h * t) / h;
            double env = std::min(1.0, i / 220.0) * std::min(1.0, (note - 1 - i) / 441.0);
            pcm.samples[size_t(start + i)] = float(v * env);
        }
    }
    Normalise(pcm, 0.6f);
    return pcm;
}

// A decaying rush of noise whose brightness falls away.
Pcm RenderNoiseBurst(const SoundDef& def)
{
    Pcm pcm = Blank(def);
    Noise noise(0xB0057);
    double low = 0.0;
    for (int i = 0; i < def.frames; ++i) {
        const double t = double(i) / kRate;
        const double cutoff = 200.0 + 6000.0 * std::exp(-t / 0.08);
        const double a = 1.0 - std::exp(-2 * kPi * cutoff / kRate);
        low += a * (noise.Next() - low);
        pcm.samples[size_t(i)] = float(low * std::exp(-t / 0.12));
    }
    Normalise(pcm, 0.7f);
    Fade(pcm, 44, 441);
    return pcm;
}

// Adds a voice into a stereo loop; anything that rings past the end wraps to
// the start so that the loop joins without a seam.
void AddWrapped(Pcm& pcm, int frame, double left, double right)
{
    const int frames = int(pcm.Frames());
    const size_t at = size_t(((frame % frames) + frames) % frames) * 2;
    pcm.samples[at] += float(left);
    pcm.samples[at + 1] += float(right);
}

void Pluck(Pcm& pcm, int start, double hz, double gain, double pan, double decay, int length)
{
    const double l = gain * std::sqrt(0.5 * (1.0 - pan));
    const double r = gain * std::sqrt(0.5 * (1.0 + pan));
    for (int i = 0; i < length; ++i) {
        const double t = double(i) / kRate;
        const double env = std::min(1.0, i / 88.0) * std::exp(-t / decay);
        const double v = (std::sin(2 * kPi * hz * t) + 0.35 * std::sin(2 * kPi * 2 * hz * t) +
                          0.12 * std::sin(2 * kPi * 3 * hz * t)) * env;
        AddWrapped(pcm, start + i, v * l, v * r);
    }
}

// Four chords, one a second, at 120 beats a minute: bass on the beats, a
// plucked arpeggio in eighths and a quiet hat on the off-beats.
Pcm RenderMusicLoop(const SoundDef& def)
{
    Pcm pcm = Blank(def);
    const int beat = kRate / 2;
    const int eighth = beat / 2;
    // Chords as MIDI notes: A minor, F major, C major, G major.
    const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};
    const int roots[4] = {45, 41, 36, 43};
    const int pattern[8] = {0, 1, 2, 1, 0, 1, 2, 1};

    const int bars = def.frames / (2 * beat);
    for (int bar = 0; bar < bars; ++bar) {
        const int chord = bar % 4;
        const int barStart = bar * 2 * beat;
        for (int b = 0; b < 2; ++b)
            Pluck(pcm, barStart + b * beat, MidiToHz(roots[chord]), 0.55, 0.0, 0.35, beat);
        for (int e = 0; e < 4; ++e) {
            const int note = chords[chord][pattern[(bar * 4 + e) % 8]] + 12;
            const double pan = (e % 2 == 0) ? -0.4 : 0.4;
            Pluck(pcm, barStart + e * eighth, MidiToHz(note), 0.3, pan, 0.18, 2 * beat);
        }
    }
    Noise noise(0x5EED);
    const int hats = def.frames / eighth;
    for (int h = 1; h < hats; h += 2) {
        double prev = 0.0;
        for (int i = 0; i < 1200; ++i) {
            const double n = noise.Next();
            const double v = (n - prev) * 0.08 * std::exp(-double(i) / kRate / 0.02);
            prev = n;
            AddWrapped(pcm, h * eighth + i, v, v);
        }
    }
    Normalise(pcm, 0.8f);
    return pcm;
}

}  // namespace

const std::vector<SoundDef>& Sounds()
{
    static const std::vector<SoundDef> sounds = {
        {"sounds/ui/click.ogg", 1, 2205, 0.4f, &RenderClick},           // 0.05 s
        {"sounds/ui/tone.ogg", 1, 13230, 0.4f, &RenderTone},            // 0.3 s
        {"sounds/ui/error.ogg", 1, 15435, 0.4f, &RenderError},          // 0.35 s
        {"sounds/fx/noise_burst.ogg", 1, 17640, 0.4f, &RenderNoiseBurst},  // 0.4 s
        {"music/test_loop.ogg", 2, 176400, 0.3f, &RenderMusicLoop},     // 4 s, loops
    };
    return sounds;
}

}  // namespace soundgen
