// The headless backend's audio: samples and music decoded for their length,
// channels and tracks that play for that long on the engine's clock.
#include "tests/support/TestSupport.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Encodes seconds of a quiet tone as Ogg Vorbis (mono, 22050 Hz).
std::string EncodeTone(double seconds) {
    const int rate = 22050;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Mono, VBR quality 0.1; a failed encoder setup returns an empty string, which SetUp asserts
    // against.
    if (vorbis_encode_init_vbr(&vi, 1, rate, 0.1f) != 0) return {};
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    std::string out;
    auto writePage = [&out](const ogg_page& og) {
        out.append(reinterpret_cast<const char*>(og.header), static_cast<size_t>(og.header_len));
        out.append(reinterpret_cast<const char*>(og.body), static_cast<size_t>(og.body_len));
    };
    ogg_packet header, comment, code;
    // The three Vorbis header packets come first; flushing forces them onto their own pages before
    // any audio page is written.
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) writePage(og);

    // Sample count at 22050 Hz, e.g. 1.0 second gives 22050 and 2.0 seconds gives 44100.
    const long total = static_cast<long>(seconds * rate);
    long done = 0;
    bool eos = false;
    while (!eos) {
        // Feeds up to 1024 samples per pass. Once all are written, n is 0 and a zero-length write
        // marks the end of input, so blockout drains the rest and the last page carries the
        // end-of-stream flag that ends the loop.
        long n = std::min<long>(1024, total - done);
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            // A 0.1-amplitude sine advancing 0.05 radians per sample.
            for (long i = 0; i < n; ++i) buf[0][i] = 0.1f * std::sin(static_cast<float>(done + i) * 0.05f);
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &og)) {
                    writePage(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    // Clears the encoder state in the reverse order of its setup.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

class EngineAudio : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Function-local statics encode each tone once for the whole run instead of once per test;
        // the files are still written before every test.
        static const std::string oneSecond = EncodeTone(1.0);
        static const std::string twoSeconds = EncodeTone(2.0);
        ASSERT_FALSE(oneSecond.empty());
        // The capitalised file name lets the tests check lookups that ignore case.
        WriteDataFile("sfx/Beep.ogg", oneSecond);
        WriteDataFile("music/theme.ogg", twoSeconds);
    }
};

TEST_F(EngineAudio, SamplesPlayForTheirLength) {
    // The decoded length must be within 1e-3 of the tone's 1.0 second.
    int s = engine->SampleLoad(u"SFX/beep");  // found without extension and in another case
    ASSERT_GE(s, 0);
    EXPECT_NEAR(engine->SampleLength(s), 1.0f, 1e-3f);

    int c1 = engine->SamplePlay(s);
    // A second play of the same sample takes a different free channel.
    int c2 = engine->SamplePlay(s);
    ASSERT_GE(c1, 0);
    ASSERT_GE(c2, 0);
    EXPECT_NE(c1, c2);
    engine->ChannelSetup(c1, 0.3f, -0.5f);
    EXPECT_FLOAT_EQ(engine->ChannelVolume(c1), 0.3f);
    EXPECT_FLOAT_EQ(engine->ChannelPan(c1), -0.5f);
    engine->ChannelSetVolume(c1, 2.0f);
    EXPECT_FLOAT_EQ(engine->ChannelVolume(c1), 1.0f);  // clamped
    EXPECT_TRUE(engine->ChannelIsPlaying(c1));
    engine->ChannelStop(c2);
    EXPECT_FALSE(engine->ChannelIsPlaying(c2));

    // A channel plays for its sample's length on the engine clock: still busy at 0.9 s, free at
    // 1.1 s, and a free channel reports sample -1.
    engine->AdvanceTime(0.9);
    EXPECT_TRUE(engine->ChannelIsPlaying(c1));
    EXPECT_EQ(engine->ChannelSample(c1), s);
    engine->AdvanceTime(0.2);
    EXPECT_FALSE(engine->ChannelIsPlaying(c1));
    EXPECT_EQ(engine->ChannelSample(c1), -1);

    // Freeing a sample stops its channels.
    int c3 = engine->SamplePlay(s);
    // After freeing, the handle no longer plays, and SamplePlay returns -1.
    engine->SampleFree(s);
    EXPECT_FALSE(engine->ChannelIsPlaying(c3));
    EXPECT_EQ(engine->SamplePlay(s), -1);

    EXPECT_FALSE(engine->ChannelIsPlaying(-1));
    // Ids below 0 and from kChannelCount up are out of range, so they never report playing.
    EXPECT_FALSE(engine->ChannelIsPlaying(HeadlessEngine::kChannelCount));
    engine->ChannelSetup(999, 1, 0);  // ignored

    // The calls are logged in order.
    const auto& log = engine->AudioLog();
    ASSERT_GE(log.size(), 3u);
    EXPECT_STREQ(log[0].call, "SampleLoad");
    // The log keeps the path exactly as it was passed, not the file that was found.
    EXPECT_EQ(log[0].path, "SFX/beep");
    EXPECT_EQ(log[0].result, s);
    EXPECT_STREQ(log[1].call, "SamplePlay");
    EXPECT_EQ(log[1].result, c1);
}

TEST_F(EngineAudio, AllChannelsBusyGivesMinusOne) {
    int s = engine->SampleLoad(u"sfx/beep.ogg");
    // Channels are handed out in order from 0; once all kChannelCount channels are busy,
    // SamplePlay returns -1.
    for (int i = 0; i < HeadlessEngine::kChannelCount; ++i) ASSERT_EQ(engine->SamplePlay(s), i);
    EXPECT_EQ(engine->SamplePlay(s), -1);
    engine->AdvanceTime(1.5);
    // After 1.5 s every 1-second sample has ended, so channel 0 is the first free channel again.
    EXPECT_EQ(engine->SamplePlay(s), 0);
}

TEST_F(EngineAudio, BadOrMissingSoundsAndNoSound) {
    WriteDataFile("sfx/noise.ogg", "not an ogg stream at all");
    WriteDataFile("sfx/empty.ogg", "");
    EXPECT_LT(engine->SampleLoad(u"sfx/noise.ogg"), 0);
    EXPECT_LT(engine->SampleLoad(u"sfx/empty"), 0);
    EXPECT_LT(engine->SampleLoad(u"sfx/missing"), 0);
    EXPECT_LT(engine->MusicLoad(u"sfx/noise.ogg"), 0);
    EXPECT_LT(engine->SampleLoad(u""), 0);
    // With the no-sound setting on, even valid files fail to load as samples or music.
    engine->SetIntSetting(kIntNoSound, 1);
    EXPECT_LT(engine->SampleLoad(u"sfx/beep"), 0);
    EXPECT_LT(engine->MusicLoad(u"music/theme.ogg"), 0);
}

TEST_F(EngineAudio, MusicPlaysPausesLoopsAndFades) {
    int m = engine->MusicLoad(u"music/theme.ogg");
    ASSERT_GE(m, 0);
    EXPECT_NEAR(engine->MusicLength(m), 2.0f, 1e-3f);
    EXPECT_FALSE(engine->MusicIsPlaying(m));

    engine->MusicPlay(m, 0, false);
    engine->SetFrameTime(0.25);
    engine->RunFrames(2);
    EXPECT_TRUE(engine->MusicIsPlaying(m));
    // Two frames of 0.25 s advance the track to 0.5 s.
    EXPECT_NEAR(engine->MusicPosition(m), 0.5f, 1e-6f);

    engine->MusicPause(m);
    engine->AdvanceTime(10);
    EXPECT_TRUE(engine->MusicIsPaused(m));
    EXPECT_TRUE(engine->MusicIsPlaying(m));  // a paused track still counts as playing
    EXPECT_NEAR(engine->MusicPosition(m), 0.5f, 1e-6f);
    engine->MusicResume(m);
    engine->AdvanceTime(1.0);
    EXPECT_NEAR(engine->MusicPosition(m), 1.5f, 1e-6f);
    engine->AdvanceTime(0.6);
    // 1.5 + 0.6 = 2.1 s runs past the 2-second track, which stops it and resets its position to 0.
    EXPECT_FALSE(engine->MusicIsPlaying(m));  // ended
    EXPECT_EQ(engine->MusicPosition(m), 0.0f);

    // Looping keeps playing and wraps the position.
    engine->MusicPlay(m, 500, true);  // starts half a second in
    engine->AdvanceTime(2.0);
    EXPECT_TRUE(engine->MusicIsPlaying(m));
    // The start offset is in milliseconds; 0.5 + 2.0 = 2.5 s wraps to 0.5 on a 2-second looping
    // track.
    EXPECT_NEAR(engine->MusicPosition(m), 0.5f, 1e-6f);

    // Volume is clamped; a fade moves it over clock time; fading to 0 stops.
    engine->MusicSetVolume(m, 1.5f);
    EXPECT_FLOAT_EQ(engine->MusicVolumeNow(m), 1.0f);
    engine->MusicFade(m, 0.0f, 2.0f);
    engine->AdvanceTime(0.5);
    // The fade is linear over clock time: from 1.0 to 0 over 2 s, so after 0.5 s the volume is 1.0
    // - 0.5 / 2 = 0.75.
    EXPECT_NEAR(engine->MusicVolumeNow(m), 0.75f, 1e-6f);
    EXPECT_TRUE(engine->MusicIsPlaying(m));
    engine->AdvanceTime(1.6);
    // 0.5 + 1.6 = 2.1 s passes the fade's end, and a fade that reaches 0 stops the track.
    EXPECT_FALSE(engine->MusicIsPlaying(m));

    engine->MusicPlay(m, 0, false);
    engine->MusicFade(m, 0.4f, 1.0f);
    engine->AdvanceTime(1.0);
    EXPECT_NEAR(engine->MusicVolumeNow(m), 0.4f, 1e-6f);
    // A fade to a level above 0 ends at that level and the track keeps playing.
    EXPECT_TRUE(engine->MusicIsPlaying(m));
    engine->MusicStop(m);
    EXPECT_FALSE(engine->MusicIsPlaying(m));

    engine->MusicFree(m);
    EXPECT_FALSE(engine->MusicIsPlaying(m));
    // A freed track reports length 0, and playing it afterwards does nothing.
    EXPECT_EQ(engine->MusicLength(m), 0.0f);
    engine->MusicPlay(m, 0, true);  // a freed track does nothing

    engine->SetMasterVolume(0.25f);
    EXPECT_FLOAT_EQ(engine->GetMasterVolume(), 0.25f);
    engine->SetMasterVolume(-3.0f);
    // Master volume is clamped at 0 from below, as channel and music volumes are clamped at 1 from
    // above.
    EXPECT_FLOAT_EQ(engine->GetMasterVolume(), 0.0f);
}

}  // namespace
