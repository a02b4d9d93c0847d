/*
 * Encodes interleaved float PCM into an Ogg Vorbis file with libvorbis and libogg. An Encoder
 * struct owns the library states and records which of them were set up. WriteOggVorbis first
 * checks the format and sets up the encoder. It then writes the three header packets on pages of
 * their own. After that it feeds the samples in chunks, passing each ready block through analysis
 * and bitrate handling into packets and pages, until a page carries the end-of-stream mark.
 */
#include "OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace soundgen {

namespace {

// Owns the encoder state so that every exit path frees it.
struct Encoder {
    vorbis_info vi{};
    vorbis_comment vc{};
    vorbis_dsp_state vd{};
    vorbis_block vb{};
    ogg_stream_state os{};
    // These flags record which later states were set up, so the destructor clears only those, in
    // reverse order of setup.
    bool dsp = false, block = false, stream = false;

    Encoder()
    {
        vorbis_info_init(&vi);
        vorbis_comment_init(&vc);
    }
    // Clears the stream, block and dsp states before the comment and info structures they were
    // built from.
    ~Encoder()
    {
        if (stream)
            ogg_stream_clear(&os);
        if (block)
            vorbis_block_clear(&vb);
        if (dsp)
            vorbis_dsp_clear(&vd);
        vorbis_comment_clear(&vc);
        vorbis_info_clear(&vi);
    }
};

bool WritePage(FILE* f, const ogg_page& page)
{
    // Returns true only when both the header and the body were written in full.
    return std::fwrite(page.header, 1, size_t(page.header_len), f) == size_t(page.header_len) &&
           std::fwrite(page.body, 1, size_t(page.body_len), f) == size_t(page.body_len);
}

}  // namespace

bool WriteOggVorbis(const std::string& path, const Pcm& pcm, float quality, int serial,
                    const std::string& title, std::string& error)
{
    // The sample count must be a whole number of frames; for example, 5 values in stereo fail.
    if (pcm.channels < 1 || pcm.channels > 2 || pcm.rate < 8000 || pcm.rate > 192000 ||
        pcm.samples.size() % size_t(pcm.channels) != 0) {
        error = "bad sample format";
        return false;
    }
    Encoder enc;
    if (vorbis_encode_init_vbr(&enc.vi, pcm.channels, pcm.rate, quality) != 0) {
        error = "the encoder refused the format";
        return false;
    }
    vorbis_comment_add_tag(&enc.vc, "TITLE", title.c_str());
    if (vorbis_analysis_init(&enc.vd, &enc.vi) != 0) {
        error = "cannot start the encoder";
        return false;
    }
    enc.dsp = true;
    vorbis_block_init(&enc.vd, &enc.vb);
    enc.block = true;
    ogg_stream_init(&enc.os, serial);
    enc.stream = true;

    // The unique_ptr closes the file on every return path.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        error = "cannot write " + path;
        return false;
    }

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&enc.vd, &enc.vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&enc.os, &header);
    ogg_stream_packetin(&enc.os, &comments);
    ogg_stream_packetin(&enc.os, &codebooks);
    ogg_page page;
    // The headers end on a page of their own, as players expect.
    while (ogg_stream_flush(&enc.os, &page) != 0) {
        if (!WritePage(file.get(), page)) {
            error = "cannot write " + path;
            return false;
        }
    }

    // At most 1024 frames are handed to the encoder per pass of the loop below.
    const size_t frames = pcm.Frames();
    const size_t chunk = 1024;
    size_t done = 0;
    bool eos = false;
    bool ended = false;
    while (!eos) {
        if (ended) {
            // Everything was handed over and drained; write what is left.
            while (ogg_stream_flush(&enc.os, &page) != 0) {
                if (!WritePage(file.get(), page)) {
                    error = "cannot write " + path;
                    return false;
                }
            }
            break;
        }
        if (done < frames) {
            const size_t n = std::min(chunk, frames - done);
            float** buffer = vorbis_analysis_buffer(&enc.vd, int(n));
            // Deinterleaves the samples: channel c of frame done+i is read from
            // samples[(done+i)*channels+c] into buffer[c][i].
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < pcm.channels; ++c)
                    buffer[c][i] = pcm.samples[(done + i) * size_t(pcm.channels) + size_t(c)];
            vorbis_analysis_wrote(&enc.vd, int(n));
            done += n;
        } else {
            // Handing over zero frames tells libvorbis that input is over, so it emits its
            // remaining blocks and marks the last packet as the end of the stream.
            vorbis_analysis_wrote(&enc.vd, 0);  // end of stream
            ended = true;
        }
        // Drains every block the encoder has ready before more input is given, so the analysis
        // buffer does not keep growing.
        while (vorbis_analysis_blockout(&enc.vd, &enc.vb) == 1) {
            vorbis_analysis(&enc.vb, nullptr);
            vorbis_bitrate_addblock(&enc.vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&enc.vd, &packet) == 1) {
                ogg_stream_packetin(&enc.os, &packet);
                // Pages come out only when full; writing stops once the page flagged as end of
                // stream has been written.
                while (!eos && ogg_stream_pageout(&enc.os, &page) != 0) {
                    if (!WritePage(file.get(), page)) {
                        error = "cannot write " + path;
                        return false;
                    }
                    if (ogg_page_eos(&page))
                        eos = true;
                }
            }
        }
    }
    // Flushes the buffered bytes so that a write error is reported here rather than lost.
    if (std::fflush(file.get()) != 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace soundgen
