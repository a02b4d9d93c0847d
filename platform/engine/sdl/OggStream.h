// Ogg Vorbis decoding from a byte buffer held in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace sdlbackend {

class OggStream {
public:
    OggStream();
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    // Takes the file's bytes; false when they are not a usable Ogg Vorbis stream.
    bool Open(std::vector<uint8_t> bytes);
    bool IsOpen() const { return open_; }
    int Channels() const { return channels_; }
    int Rate() const { return rate_; }
    int64_t TotalFrames() const { return totalFrames_; }  // -1 when unknown

    // Decodes up to maxFrames frames as interleaved floats; returns the frames
    // decoded, 0 at the end of the stream, -1 on a damaged stream.
    int Read(float* out, int maxFrames);
    bool Seek(int64_t frame);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool open_ = false;
    int channels_ = 0;
    int rate_ = 0;
    int64_t totalFrames_ = -1;
};

// Decodes a whole Ogg Vorbis file into interleaved floats. Fails (false) on a
// damaged stream or when it is longer than maxSeconds.
bool DecodeOgg(std::vector<uint8_t> bytes, double maxSeconds, std::vector<float>& samples, int& channels,
               int& rate);

}  // namespace sdlbackend
