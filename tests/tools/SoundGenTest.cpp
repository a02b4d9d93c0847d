// The Ogg Vorbis samples and music that delvora_soundgen writes into the
// generated data folder decode to the lengths and formats they were made with.
#include "ToolRunner.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every file these tests read is taken relative to this folder.
const fs::path kData = fs::path(DELVORA_GENERATED_DATA);

// Holds the stream's format, the length the stream declares and every decoded sample, so a test
// can compare the declared length with what actually comes out.
struct Decoded {
    int channels = 0;
    long rate = 0;
    long long declaredFrames = -1;  // from the stream's last granule position
    std::vector<float> samples;     // interleaved
};

// Reads the whole file. Returns false when it cannot be opened or a read reports an error. Samples
// are appended to `out`, so each call needs a fresh Decoded.
bool Decode(const fs::path& path, Decoded& out)
{
    OggVorbis_File vf;
    if (ov_fopen(path.string().c_str(), &vf) != 0)
        return false;
    const vorbis_info* vi = ov_info(&vf, -1);
    out.channels = vi->channels;
    out.rate = vi->rate;
    out.declaredFrames = ov_pcm_total(&vf, -1);
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        // n counts frames per channel, and pcm[c] holds channel c's n samples until the next read.
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n < 0) {
            ov_clear(&vf);
            return false;
        }
        if (n == 0)
            break;
        // Interleaves the channels: stereo comes out as L0 R0 L1 R1 and so on.
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < out.channels; ++c)
                out.samples.push_back(pcm[c][i]);
    }
    ov_clear(&vf);
    return true;
}

struct SoundCase {
    const char* path;
    int channels;
    long long frames;
};

// The sounds the tool promises, with the lengths it renders.
const SoundCase kSounds[] = {
    {"sounds/ui/click.ogg", 1, 2205},
    {"sounds/ui/tone.ogg", 1, 13230},
    {"sounds/ui/error.ogg", 1, 15435},
    {"sounds/fx/noise_burst.ogg", 1, 17640},
    {"music/test_loop.ogg", 2, 176400},
};

// Both the declared length and the decoded sample count must match the table, so frames padded or
// lost at the end also fail. For the loop, 176400 frames × 2 channels = 352800 samples.
TEST(GeneratedSounds, DecodeToTheirExactLength)
{
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.path);
        Decoded d;
        ASSERT_TRUE(Decode(kData / c.path, d));
        EXPECT_EQ(d.channels, c.channels);
        EXPECT_EQ(d.rate, 44100);
        EXPECT_EQ(d.declaredFrames, c.frames);
        EXPECT_EQ(static_cast<long long>(d.samples.size()), c.frames * c.channels);
        float peak = 0;
        for (float s : d.samples)
            peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.2f) << "audible";
        EXPECT_LT(peak, 1.0f) << "no clipping";
    }
}

TEST(GeneratedSounds, NamesAreLowerCaseSoAnyCasingFindsThem)
{
    // The game lowers sample names before loading them ("UI/Click.ogg").
    std::string asked = "UI/Click.ogg";
    std::transform(asked.begin(), asked.end(), asked.begin(),
                   [](unsigned char ch) { return char(std::tolower(ch)); });
    // The lowered request "ui/click.ogg" has to exist as stored.
    EXPECT_TRUE(fs::exists(kData / "sounds" / asked));
    for (const auto& entry : fs::recursive_directory_iterator(kData)) {
        const std::string rel = fs::relative(entry.path(), kData).generic_string();
        // rfind starting at 0 only matches at the start, so this is a prefix test; other folders
        // are not checked.
        if (rel.rfind("sounds", 0) != 0 && rel.rfind("music", 0) != 0)
            continue;
        EXPECT_TRUE(std::none_of(rel.begin(), rel.end(),
                                 [](unsigned char ch) { return std::isupper(ch); }))
            << rel;
    }
}

TEST(GeneratedSounds, MusicLoopJoinsWithoutAJump)
{
    Decoded d;
    ASSERT_TRUE(Decode(kData / "music/test_loop.ogg", d));
    ASSERT_EQ(d.channels, 2);
    ASSERT_GE(d.samples.size(), 4u);
    const size_t n = d.samples.size();
    // n-2 and n-1 are the left and right samples of the last frame; 0 and 1 are those of the
    // first.
    EXPECT_LT(std::fabs(d.samples[n - 2] - d.samples[0]), 0.1f);
    EXPECT_LT(std::fabs(d.samples[n - 1] - d.samples[1]), 0.1f);
}

// A second run must give exactly the bytes in the data folder, so the tool's output must not
// depend on time or chance. The empty check keeps two missing files from comparing as equal.
TEST(SoundGenTool, SameRunGivesSameBytes)
{
    tooltest::ScratchFolder out("soundgen_again");
    ASSERT_EQ(tooltest::RunProgram(DELVORA_SOUNDGEN, {"--out", out.Path().string()}), 0);
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.path);
        const std::string again = tooltest::ReadFileBytes(out.Path() / c.path);
        EXPECT_FALSE(again.empty());
        EXPECT_EQ(again, tooltest::ReadFileBytes(kData / c.path));
    }
}

}  // namespace
