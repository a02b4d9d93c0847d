// Encodes float PCM to an Ogg Vorbis file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

struct Pcm {
    int channels = 1;
    int rate = 44100;
    std::vector<float> samples;  // interleaved, channels * frames values in [-1, 1]

    size_t Frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
};

// Writes `pcm` as Ogg Vorbis (variable bit rate at `quality`, -0.1 to 1.0).
// The stream serial number is fixed by the caller so that the same input
// gives the same bytes.
bool WriteOggVorbis(const std::string& path, const Pcm& pcm, float quality, int serial,
                    const std::string& title, std::string& error);

}  // namespace soundgen
