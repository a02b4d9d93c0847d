// Ogg Vorbis decoding, the mixer, and sound through the engine with no device.
#include "platform/engine/sdl/AudioMixer.h"
#include "platform/engine/sdl/OggStream.h"
#include "SdlTestSupport.h"

#include "OggWriter.h"
#include "SoundSet.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace sdlbackend;

namespace {

// A file that cannot be opened gives an empty vector, which the decoders then refuse.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes a sound of the sound tool's table into the folder; returns its path.
std::string WriteToolSound(const sdltest::ScratchDir& dir, const soundgen::SoundDef& def, const std::string& name) {
    soundgen::Pcm pcm = def.render(def);
    std::string path = dir.File(name);
    std::string error;
    // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
    // void.
    EXPECT_TRUE(soundgen::WriteOggVorbis(path, pcm, def.quality, 1234, "test", error)) << error;
    return path;
}

// A constant signal of the given length as an Ogg file.
std::string WriteConstant(const sdltest::ScratchDir& dir, const std::string& name, int channels, int rate,
                          int frames, float value) {
    soundgen::Pcm pcm;
    pcm.channels = channels;
    pcm.rate = rate;
    // Samples are interleaved, channels values per frame.
    pcm.samples.assign(static_cast<size_t>(frames) * channels, value);
    std::string path = dir.File(name);
    std::string error;
    EXPECT_TRUE(soundgen::WriteOggVorbis(path, pcm, 0.5f, 77, "test", error)) << error;
    return path;
}

TEST(SdlOgg, ToolSoundsDecodeToTheirExactLength) {
    sdltest::ScratchDir dir;
    for (const soundgen::SoundDef& def : soundgen::Sounds()) {
        std::string path = WriteToolSound(dir, def, "s.ogg");
        std::vector<float> samples;
        int channels = 0, rate = 0;
        // The limit 1000.0 is in seconds, so no tool sound hits it. The count must equal frames *
        // channels exactly, with no encoder padding; the streaming reader must report the same
        // frame count.
        ASSERT_TRUE(DecodeOgg(ReadBytes(path), 1000.0, samples, channels, rate)) << def.path;
        EXPECT_EQ(channels, def.channels) << def.path;
        EXPECT_EQ(rate, soundgen::kRate) << def.path;
        EXPECT_EQ(samples.size(), static_cast<size_t>(def.frames) * def.channels) << def.path;

        OggStream stream;
        ASSERT_TRUE(stream.Open(ReadBytes(path)));
        EXPECT_EQ(stream.TotalFrames(), def.frames) << def.path;
    }
}

TEST(SdlOgg, DamagedInputIsRefused) {
    sdltest::ScratchDir dir;
    // 22050 mono frames at 22050 Hz: one second.
    std::vector<uint8_t> good = ReadBytes(WriteConstant(dir, "c.ogg", 1, 22050, 22050, 0.25f));
    ASSERT_GT(good.size(), 200u);
    std::vector<float> samples;
    int channels = 0, rate = 0;

    std::vector<uint8_t> garbage(4000);
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 131 + 7);
    EXPECT_FALSE(DecodeOgg(garbage, 1000.0, samples, channels, rate));
    EXPECT_FALSE(DecodeOgg({}, 1000.0, samples, channels, rate));
    // Only the headers: a stream that cannot be opened or holds nothing.
    std::vector<uint8_t> cut(good.begin(), good.begin() + 100);
    EXPECT_FALSE(DecodeOgg(cut, 1000.0, samples, channels, rate));
    // Longer than the caller allows.
    EXPECT_FALSE(DecodeOgg(good, 0.5, samples, channels, rate));
    // A stream cut in the middle decodes what it holds, never more.
    std::vector<uint8_t> half(good.begin(), good.begin() + static_cast<ptrdiff_t>(good.size() / 2));
    // A half file may fail or decode part. Mono makes samples equal frames, so a success must hold
    // fewer than the full 22050.
    if (DecodeOgg(half, 1000.0, samples, channels, rate)) {
        EXPECT_LT(samples.size(), 22050u);
    }
}

TEST(SdlMixer, SamplesMixWithVolumePanAndMaster) {
    AudioMixer mixer(1000);
    int s = mixer.AddSample(std::vector<float>(100, 0.5f), 1, 1000);
    ASSERT_GE(s, 0);
    EXPECT_EQ(mixer.SampleFrames(s), 100);
    int ch = mixer.Play(s);
    ASSERT_GE(ch, 0);
    // Volume 0.5 and pan 1 put everything on the right: left 0, right 0.5 * 0.5 = 0.25. Output is
    // interleaved stereo, two floats per frame.
    mixer.ChannelSetup(ch, 0.5f, 1.0f);  // right only
    std::vector<float> out(2 * 10);
    mixer.Render(out.data(), 10);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[1], 0.25f);
    mixer.ChannelSetPan(ch, 0.0f);
    mixer.SetMasterVolume(0.5f);
    // At centre pan each side gets the full channel volume: 0.5 sample * 0.5 volume * 0.5 master =
    // 0.125, with no split between sides.
    mixer.Render(out.data(), 10);
    EXPECT_FLOAT_EQ(out[0], 0.125f);
    EXPECT_FLOAT_EQ(out[1], 0.125f);
    // The channel ends with its sample; its handle is dead afterwards.
    EXPECT_TRUE(mixer.ChannelIsPlaying(ch));
    // 20 frames are already played; a null buffer advances 80 more without output, reaching the
    // 100-frame end.
    mixer.Render(nullptr, 80);
    EXPECT_FALSE(mixer.ChannelIsPlaying(ch));
    int next = mixer.Play(s);
    EXPECT_NE(next, ch);
    mixer.ChannelSetVolume(ch, 0.0f);  // the old handle does not reach the new playing
    mixer.SetMasterVolume(1.0f);
    mixer.Render(out.data(), 1);
    // The new playing starts at volume 1 and centre pan, so master 1 gives the raw 0.5.
    EXPECT_FLOAT_EQ(out[0], 0.5f);
}

TEST(SdlMixer, BusyChannelsAreTakenOldestFirstAndFreeStopsThem) {
    AudioMixer mixer(1000);
    // 1000 frames at 1000 Hz: no channel ends during the test.
    int s = mixer.AddSample(std::vector<float>(1000, 0.1f), 1, 1000);
    int first = mixer.Play(s);
    // The 10 frames make `first` the oldest, the slot the extra Play takes once the remaining
    // kChannelSlots - 1 plays fill the mixer.
    mixer.Render(nullptr, 10);
    std::vector<int> later;
    for (int i = 1; i < AudioMixer::kChannelSlots; ++i) later.push_back(mixer.Play(s));
    int extra = mixer.Play(s);
    ASSERT_GE(extra, 0);
    EXPECT_FALSE(mixer.ChannelIsPlaying(first));
    for (int h : later) EXPECT_TRUE(mixer.ChannelIsPlaying(h));
    mixer.FreeSample(s);
    EXPECT_FALSE(mixer.ChannelIsPlaying(extra));
    EXPECT_EQ(mixer.Play(s), -1);
}

TEST(SdlMixer, SamplesAreConvertedToTheOutputRate) {
    AudioMixer mixer(44100);
    int s = mixer.AddSample(std::vector<float>(2 * 22050, 0.2f), 2, 22050);
    // 22050 frames at 22050 Hz resampled to 44100 Hz become 44100 frames, twice as many.
    EXPECT_EQ(mixer.SampleFrames(s), 44100);
}

TEST(SdlMixer, MusicStreamsLoopsPausesAndFades) {
    sdltest::ScratchDir dir;
    const int rate = 8000, frames = 4000;  // half a second
    std::string path = WriteConstant(dir, "m.ogg", 2, rate, frames, 0.5f);
    AudioMixer mixer(rate);
    auto stream = std::make_unique<OggStream>();
    ASSERT_TRUE(stream->Open(ReadBytes(path)));
    int m = mixer.AddMusic(std::move(stream));
    ASSERT_GE(m, 0);
    EXPECT_NEAR(mixer.MusicLength(m), 0.5, 1e-9);
    EXPECT_FALSE(mixer.MusicIsPlaying(m));

    // Looping: plays on past its end, the position wraps.
    mixer.MusicPlay(m, 0.0, true);
    std::vector<float> out(2 * 1000);
    // 5 * 1000 frames at 8000 Hz is 0.625 s; wrapped by the 0.5 s length it sits at 0.125.
    // out[1000] is the left channel of frame 500 of the last block.
    for (int i = 0; i < 5; ++i) mixer.Render(out.data(), 1000);
    EXPECT_TRUE(mixer.MusicIsPlaying(m));
    EXPECT_NEAR(mixer.MusicPosition(m), 0.125, 1e-6);
    EXPECT_NEAR(out[1000], 0.5f, 0.05f);

    // Paused: no sound, no progress, still playing.
    mixer.MusicPause(m);
    mixer.Render(out.data(), 1000);
    EXPECT_FLOAT_EQ(out[500], 0.0f);
    EXPECT_NEAR(mixer.MusicPosition(m), 0.125, 1e-6);
    EXPECT_TRUE(mixer.MusicIsPlaying(m));
    mixer.MusicResume(m);

    // A fade halves the volume half way, and a fade to 0 ends the track.
    mixer.MusicFade(m, 0.0f, 0.25f);
    mixer.Render(out.data(), 1000);
    EXPECT_NEAR(mixer.MusicVolume(m), 0.5f, 0.01f);
    EXPECT_NEAR(out[2 * 999], 0.25f, 0.05f);
    mixer.Render(out.data(), 1000);
    EXPECT_FALSE(mixer.MusicIsPlaying(m));

    // Not looping: ends at its length, also when only the clock moves.
    mixer.MusicSetVolume(m, 1.0f);
    // From 0.25 s, 2000 frames remain: 1999 leave it playing, one more ends it.
    mixer.MusicPlay(m, 0.25, false);
    EXPECT_NEAR(mixer.MusicPosition(m), 0.25, 1e-6);
    mixer.Render(nullptr, 1999);
    EXPECT_TRUE(mixer.MusicIsPlaying(m));
    mixer.Render(nullptr, 1);
    EXPECT_FALSE(mixer.MusicIsPlaying(m));
    EXPECT_NEAR(mixer.MusicPosition(m), 0.5, 1e-9);  // stays at its end
    mixer.FreeMusic(m);
    EXPECT_FALSE(mixer.MusicIsPlaying(m));
    // Queries on a freed handle answer not playing and length 0.
    EXPECT_EQ(mixer.MusicLength(m), 0.0);
}

// The engine with no audio device: loading and playing work, return at once,
// and sounds end after their length of (test-driven) time.
class SdlSilentSound : public testing::TestWithParam<bool> {};

TEST_P(SdlSilentSound, PlaysWithoutDevice) {
    bool forceNone = GetParam();
    // The forced case sets DELVORA_AUDIO to none; the variable is unset again right after the
    // engine's first load, so later tests see the default.
    if (forceNone) setenv("DELVORA_AUDIO", "none", 1);
    else unsetenv("DELVORA_AUDIO");
    sdltest::ScratchDir dir;
    const soundgen::SoundDef* tone = nullptr;
    const soundgen::SoundDef* loop = nullptr;
    for (const auto& def : soundgen::Sounds()) {
        if (def.path == "sounds/ui/tone.ogg") tone = &def;
        if (def.path == "music/test_loop.ogg") loop = &def;
    }
    ASSERT_TRUE(tone && loop);
    std::string tonePath = WriteToolSound(dir, *tone, "tone.ogg");
    std::string musicPath = WriteToolSound(dir, *loop, "loop.ogg");

    SdlEngine engine;
    // With a manual clock, time passes only through the test's mixer.Render calls.
    engine.Audio().SetManualClock(true);
    int sample = engine.SampleLoad(sdltest::Wide(tonePath).c_str());
    unsetenv("DELVORA_AUDIO");
    ASSERT_GE(sample, 0);
    // Only the system case can find a device; the rest of the test needs none.
    if (engine.Audio().HasDevice()) GTEST_SKIP() << "this machine has an audio device";
    // Loaded by name without its extension too.
    std::string bare = tonePath.substr(0, tonePath.size() - 4);
    int again = engine.SampleLoad(sdltest::Wide(bare).c_str());
    EXPECT_GE(again, 0);
    EXPECT_LT(engine.SampleLoad(sdltest::Wide(dir.File("missing.ogg")).c_str()), 0);

    AudioMixer& mixer = engine.Audio().Mixer();
    int ch = engine.SamplePlay(sample);
    ASSERT_GE(ch, 0);
    engine.ChannelSetup(ch, 0.5f, -0.5f);
    EXPECT_TRUE(engine.ChannelIsPlaying(ch));
    int64_t length = mixer.SampleFrames(sample);
    // The tone's frame count is converted from the tool's rate to the mixer's rate.
    EXPECT_EQ(length, static_cast<int64_t>(tone->frames) * mixer.Rate() / soundgen::kRate);
    mixer.Render(nullptr, static_cast<int>(length) - 1);
    EXPECT_TRUE(engine.ChannelIsPlaying(ch));
    mixer.Render(nullptr, 1);
    EXPECT_FALSE(engine.ChannelIsPlaying(ch));

    int music = engine.MusicLoad(sdltest::Wide(musicPath).c_str());
    ASSERT_GE(music, 0);
    EXPECT_FLOAT_EQ(engine.MusicLength(music), static_cast<float>(loop->frames) / soundgen::kRate);
    engine.MusicPlay(music, 0, true);
    engine.MusicSetVolume(music, 0.7f);
    EXPECT_TRUE(engine.MusicIsPlaying(music));
    // The loop is 4 s long, so 5 s of frames wrap its position to 1 s.
    mixer.Render(nullptr, mixer.Rate() * 5);  // 5 s into a 4 s loop
    EXPECT_TRUE(engine.MusicIsPlaying(music));
    EXPECT_NEAR(engine.MusicPosition(music), 1.0f, 0.01f);
    engine.MusicPause(music);
    engine.MusicResume(music);
    // A fade to 0 over 1 s, rendered for exactly 1 s, ends the track.
    engine.MusicFade(music, 0.0f, 1.0f);
    mixer.Render(nullptr, mixer.Rate());
    EXPECT_FALSE(engine.MusicIsPlaying(music));
    engine.MusicStop(music);
    engine.MusicFree(music);
    engine.SampleFree(sample);
    EXPECT_LT(engine.SamplePlay(sample), 0);

    // Sound switched off: nothing is loaded.
    engine.SetIntSetting(kIntNoSound, 1);
    EXPECT_LT(engine.SampleLoad(sdltest::Wide(tonePath).c_str()), 0);
    EXPECT_LT(engine.MusicLoad(sdltest::Wide(musicPath).c_str()), 0);
}

// Runs the test with the system default and with the device forced off, named System and Forced.
INSTANTIATE_TEST_SUITE_P(Device, SdlSilentSound, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "Forced" : "System"; });

}  // namespace
