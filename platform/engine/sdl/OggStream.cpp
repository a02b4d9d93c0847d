/*
 * Decodes Ogg Vorbis held wholly in memory by giving libvorbisfile read, seek and tell callbacks
 * over a byte vector that the stream owns. Open drops any earlier stream, refuses unusual channel
 * counts and rates, and records the total frame count when the stream is seekable. Read pulls
 * float PCM from ov_read_float and interleaves it into the caller's buffer, always at the channel
 * count fixed by Open. DecodeOgg drives an OggStream in 4096-frame chunks to collect a whole file,
 * refusing anything longer than its time limit.
 */
#include "platform/engine/sdl/OggStream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace sdlbackend {

// bytes and pos are the data source libvorbisfile reads through the callbacks below, and vf holds
// the decoder state that refers back to this Impl; it is created afresh by each Open.
struct OggStream::Impl {
    std::vector<uint8_t> bytes;
    size_t pos = 0;
    OggVorbis_File vf{};
    int section = 0;

    static size_t ReadFn(void* ptr, size_t size, size_t nmemb, void* src) {
        auto* self = static_cast<Impl*>(src);
        if (size == 0) return 0;
        // Only whole items of size bytes are copied: size 1, nmemb 4096 with 100 bytes left gives
        // n = 100, and with none left gives 0, which the library reads as end of data.
        size_t avail = self->bytes.size() - self->pos;
        size_t n = std::min(nmemb, avail / size);
        std::memcpy(ptr, self->bytes.data() + self->pos, n * size);
        self->pos += n * size;
        return n;
    }
    static int SeekFn(void* src, ogg_int64_t offset, int whence) {
        auto* self = static_cast<Impl*>(src);
        int64_t base = whence == SEEK_SET ? 0
                       : whence == SEEK_CUR ? static_cast<int64_t>(self->pos)
                                            : static_cast<int64_t>(self->bytes.size());
        int64_t p = base + offset;
        // A target before the start or past the end fails with -1 and leaves pos unchanged;
        // exactly the end is allowed.
        if (p < 0 || p > static_cast<int64_t>(self->bytes.size())) return -1;
        self->pos = static_cast<size_t>(p);
        return 0;
    }
    static long TellFn(void* src) { return static_cast<long>(static_cast<Impl*>(src)->pos); }
};

OggStream::OggStream() = default;

OggStream::~OggStream() {
    if (open_) ov_clear(&impl_->vf);
}

bool OggStream::Open(std::vector<uint8_t> bytes) {
    if (open_) {
        ov_clear(&impl_->vf);
        open_ = false;
    }
    impl_ = std::make_unique<Impl>();
    impl_->bytes = std::move(bytes);
    ov_callbacks cb{};
    cb.read_func = &Impl::ReadFn;
    cb.seek_func = &Impl::SeekFn;
    cb.close_func = nullptr;
    cb.tell_func = &Impl::TellFn;
    // On failure open_ stays false and impl_ is released, so the object is as if never opened.
    if (ov_open_callbacks(impl_.get(), &impl_->vf, nullptr, 0, cb) != 0) {
        impl_.reset();
        return false;
    }
    vorbis_info* info = ov_info(&impl_->vf, -1);
    // Streams with 0 or more than 8 channels, or a rate outside 1000 to 384000 Hz, are refused,
    // which also bounds the buffers callers size from Channels().
    if (!info || info->channels < 1 || info->channels > 8 || info->rate < 1000 || info->rate > 384000) {
        ov_clear(&impl_->vf);
        impl_.reset();
        return false;
    }
    open_ = true;
    channels_ = info->channels;
    rate_ = static_cast<int>(info->rate);
    // -1 in totalFrames_ means the length is unknown.
    ogg_int64_t total = ov_seekable(&impl_->vf) ? ov_pcm_total(&impl_->vf, -1) : OV_EINVAL;
    totalFrames_ = total >= 0 ? total : -1;
    return true;
}

int OggStream::Read(float* out, int maxFrames) {
    if (!open_ || maxFrames <= 0) return 0;
    int done = 0;
    int holes = 0;
    while (done < maxFrames) {
        float** pcm = nullptr;
        int section = 0;
        // n is frames per channel, at most the frames still wanted.
        long n = ov_read_float(&impl_->vf, &pcm, maxFrames - done, &section);
        if (n == OV_HOLE) {
            // A gap in the data: skip it, but not forever.
            if (++holes > 64) return done > 0 ? done : -1;
            continue;
        }
        // An error returns the frames already decoded, or -1 when there were none.
        if (n < 0) return done > 0 ? done : -1;
        if (n == 0) break;
        vorbis_info* info = ov_info(&impl_->vf, section);
        int ch = info ? info->channels : channels_;
        // A chained stream whose later part has another layout: map by channel.
        for (long i = 0; i < n; ++i) {
            for (int c = 0; c < channels_; ++c) {
                // A later part with fewer channels repeats its last one and extra channels are
                // dropped: with channels_ 2 and a mono part, both outputs take pcm[0].
                out[(done + i) * channels_ + c] = pcm[std::min(c, ch - 1)][i];
            }
        }
        done += static_cast<int>(n);
    }
    return done;
}

bool OggStream::Seek(int64_t frame) {
    if (!open_) return false;
    return ov_pcm_seek(&impl_->vf, frame) == 0;
}

bool DecodeOgg(std::vector<uint8_t> bytes, double maxSeconds, std::vector<float>& samples, int& channels,
               int& rate) {
    OggStream s;
    if (!s.Open(std::move(bytes))) return false;
    channels = s.Channels();
    rate = s.Rate();
    samples.clear();
    // For example 120 s at 44100 Hz allows 5,292,000 frames.
    const int64_t maxFrames = static_cast<int64_t>(maxSeconds * rate);
    // The length in the header is only believed as far as the limit.
    if (s.TotalFrames() > maxFrames) return false;
    if (s.TotalFrames() > 0) samples.reserve(static_cast<size_t>(s.TotalFrames()) * channels);
    constexpr int kChunk = 4096;
    std::vector<float> buf(static_cast<size_t>(kChunk) * channels);
    int64_t frames = 0;
    for (;;) {
        int n = s.Read(buf.data(), kChunk);
        if (n < 0) return false;
        if (n == 0) break;
        frames += n;
        // Checked after every chunk, so a stream that decodes longer than its header said still
        // fails.
        if (frames > maxFrames) return false;
        samples.insert(samples.end(), buf.begin(), buf.begin() + static_cast<ptrdiff_t>(n) * channels);
    }
    return true;
}

}  // namespace sdlbackend
