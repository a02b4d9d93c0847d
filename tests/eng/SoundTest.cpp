// Samples, voices, music and the sound manager on the headless backend's
// audio record, with the Ogg files that tools/soundgen makes.
#include <memory>
#include <string>

#include "eng/engSound.h"
#include "eng/engTimer.h"
#include "tests/eng/ServicesFixture.h"

namespace {

using testsupport::W;

class SoundTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        engSoundManager::Instance()->Clear();
        engine->AddDataRoot(std::string(DELVORA_GENERATED_DATA) + "/");
        engine->ClearAudioLog();
    }
    void TearDown() override
    {
        engSoundManager::Instance()->Clear();
        ServicesTest::TearDown();
    }

    int Calls(const std::string& call) const
    {
        int n = 0;
        for (const auto& r : engine->AudioLog())
            n += call == r.call ? 1 : 0;
        return n;
    }
    const HeadlessEngine::AudioRecord* Last(const std::string& call) const
    {
        const HeadlessEngine::AudioRecord* found = nullptr;
        for (const auto& r : engine->AudioLog())
            if (call == r.call)
                found = &r;
        return found;
    }

    LogRecorder log;
};

TEST(SoundNames, NormaliseToOneLowerCaseOggName)
{
    struct Case {
        const char16_t* name;
        const char16_t* expected;
    } cases[] = {
        {u"Sfx/Door", u"sfx/door.ogg"},
        {u"sfx/door.ogg", u"sfx/door.ogg"},
        {u"UI/Click.ogg", u"ui/click.ogg"},
        {u"Hit.OGG", u"hit.ogg"},  // the extension in capitals is not doubled
        {u"a.ogg.bak", u"a.ogg"},  // cut at the last ".ogg"
        {u"", u".ogg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engSoundManager::NormaliseName(c.name), WString(c.expected)) << testsupport::U8(c.name);
}

TEST_F(SoundTest, SpellingsOfOneNameShareOneSample)
{
    std::unique_ptr<engSound> a(engSoundManager::Instance()->LoadSound("sounds/UI/Click.ogg"));
    std::unique_ptr<engSound> b(engSoundManager::Instance()->LoadSound("sounds/ui/click"));
    std::unique_ptr<engSound> c(engSoundManager::Instance()->LoadSound(u"SOUNDS/UI/CLICK.OGG"));
    ASSERT_TRUE(a->IsInited());
    ASSERT_TRUE(b->IsInited());
    EXPECT_EQ(Calls("SampleLoad"), 1);
    EXPECT_EQ(engSoundManager::Instance()->GetSampleCount(), 1);
    EXPECT_EQ(a->GetSample(), b->GetSample());
    EXPECT_EQ(a->GetSample(), c->GetSample());
    ASSERT_NE(engSoundManager::Instance()->FindSample(u"sounds/ui/click.ogg"), nullptr);
    EXPECT_EQ(engSoundManager::Instance()->GetVoiceCount(), 3);

    // Two voices of one sample play on separate channels.
    a->Play();
    b->Play();
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_NE(a->GetChannel(), b->GetChannel());
    EXPECT_EQ(engine->ChannelSample(a->GetChannel()), engine->ChannelSample(b->GetChannel()));
    EXPECT_EQ(log.Count("Can't load sound", kLogWarning), 0);
}

TEST_F(SoundTest, ChannelsPlayStopAndTakeVolumeAndPan)
{
    std::unique_ptr<engSound> v(engSoundManager::Instance()->LoadSound("sounds/fx/noise_burst"));
    ASSERT_TRUE(v->IsInited());
    EXPECT_FALSE(v->IsPlaying());

    // A volume set while stopped is kept for the next start; the pan is not
    // sent at start.
    v->SetVolume(0.3f);
    v->SetPan(-0.5f);
    EXPECT_EQ(Calls("ChannelSetVolume"), 0);
    EXPECT_EQ(Calls("ChannelSetPan"), 0);
    v->Play();
    const int ch = v->GetChannel();
    ASSERT_GE(ch, 0);
    const auto* setup = Last("ChannelSetup");
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->handle, ch);
    EXPECT_FLOAT_EQ(setup->a, 0.3f);
    EXPECT_FLOAT_EQ(setup->b, 0.0f);

    // While playing, volume and pan go to the channel.
    v->SetPan(0.75f);
    v->SetVolume(0.6f);
    EXPECT_FLOAT_EQ(engine->ChannelPan(ch), 0.75f);
    EXPECT_FLOAT_EQ(engine->ChannelVolume(ch), 0.6f);
    EXPECT_FLOAT_EQ(v->GetPan(), 0.75f);

    // Play (volume) restarts on a fresh channel with that volume.
    v->Play(0.9f);
    EXPECT_EQ(Calls("ChannelStop"), 1);
    EXPECT_FLOAT_EQ(Last("ChannelSetup")->a, 0.9f);
    EXPECT_FLOAT_EQ(v->GetVolume(), 0.9f);

    v->Stop();
    EXPECT_EQ(v->GetChannel(), -1);
    EXPECT_FALSE(v->IsPlaying());
    EXPECT_EQ(Calls("ChannelStop"), 2);
    v->Stop();  // nothing held: no call
    EXPECT_EQ(Calls("ChannelStop"), 2);
}

TEST_F(SoundTest, FinishedChannelIsGivenBackByTheFrame)
{
    std::unique_ptr<engSound> v(engSoundManager::Instance()->LoadSound("sounds/ui/click"));
    v->Play();
    ASSERT_GE(v->GetChannel(), 0);
    Frame(0.01);  // the 0.05 s click is still playing
    EXPECT_GE(v->GetChannel(), 0);
    Frame(0.1);
    EXPECT_FALSE(v->IsPlaying());
    Frame(0.01);  // the frame's sound update releases the channel
    EXPECT_EQ(v->GetChannel(), -1);
    EXPECT_FALSE(v->IsPlaying());
}

// The frame runs timers, then the sound manager: a voice that a timer
// starts is not released in the same frame, and a finished one is released
// before the timers of the next frame see it.
class ChannelProbeTimer : public engTimer {
public:
    ChannelProbeTimer(engSound* voice, int* seen) : engTimer("soundOrderProbe"), m_voice(voice), m_seen(seen) {}
    void OnTimer() override { *m_seen = m_voice->GetChannel(); }

private:
    engSound* m_voice;
    int* m_seen;
};

TEST_F(SoundTest, SoundUpdateRunsAfterTheTimers)
{
    std::unique_ptr<engSound> v(engSoundManager::Instance()->LoadSound("sounds/ui/click"));
    v->Play();
    const int ch = v->GetChannel();
    ASSERT_GE(ch, 0);
    int seen = -2;
    engTimerManager::Instance()->StartTimer(new ChannelProbeTimer(v.get(), &seen), 0.1f, 1, true);
    engine->AdvanceTime(1.0);  // the click is over, the channel still held
    Frame(0.2);
    EXPECT_EQ(seen, ch);  // the timer ran before the sound update
    EXPECT_EQ(v->GetChannel(), -1);
}

TEST_F(SoundTest, DestroyingAVoiceStopsItAndLeavesTheManager)
{
    engSound* v = engSoundManager::Instance()->LoadSound("sounds/ui/tone");
    v->Play();
    const int ch = v->GetChannel();
    ASSERT_GE(ch, 0);
    EXPECT_EQ(engSoundManager::Instance()->GetVoiceCount(), 1);
    delete v;
    EXPECT_FALSE(engine->ChannelIsPlaying(ch));
    EXPECT_EQ(engSoundManager::Instance()->GetVoiceCount(), 0);
    engSoundManager::Instance()->Update();  // no dangling voice is visited
    // The sample stays cached.
    EXPECT_NE(engSoundManager::Instance()->FindSample(u"sounds/ui/tone.ogg"), nullptr);
}

TEST_F(SoundTest, MissingSoundGivesASilentVoiceAndOneWarningPerRequest)
{
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<engSound> v(engSoundManager::Instance()->LoadSound("sounds/Nothing"));
        ASSERT_NE(v, nullptr);
        EXPECT_FALSE(v->IsInited());
        v->Play();
        EXPECT_FALSE(v->IsPlaying());
        EXPECT_EQ(v->GetChannel(), -1);
    }
    EXPECT_EQ(log.Count("Can't load sound 'sounds/nothing.ogg'", kLogWarning), 2);
    EXPECT_EQ(engSoundManager::Instance()->GetSampleCount(), 0);
    EXPECT_EQ(engSoundManager::Instance()->GetVoiceCount(), 0);
    EXPECT_EQ(Calls("SamplePlay"), 0);
}

TEST_F(SoundTest, SoundSwitchedOffLoadsNothingAndWarnsNothing)
{
    engine->SetIntSetting(kIntNoSound, 1);
    std::unique_ptr<engSound> v(engSoundManager::Instance()->LoadSound("sounds/ui/click"));
    std::unique_ptr<engMusic> m(engSoundManager::Instance()->LoadMusic("music/test_loop.ogg"));
    EXPECT_FALSE(v->IsInited());
    EXPECT_FALSE(m->IsInited());
    EXPECT_EQ(engine->AudioLog().size(), 0u);
    EXPECT_TRUE(log.lines.empty() || log.Count("Can't load", kLogWarning) == 0);
}

TEST_F(SoundTest, MusicStreamsPausesAndFades)
{
    std::unique_ptr<engMusic> m(engSoundManager::Instance()->LoadMusic("music/test_loop.ogg"));
    ASSERT_TRUE(m->IsInited());
    const int h = m->GetHandle();
    EXPECT_FALSE(m->IsPlaying());

    m->SetVolume(1.5f);
    EXPECT_FLOAT_EQ(m->GetVolume(), 1.0f);
    m->Play(0.5f, true, 0);
    EXPECT_TRUE(m->IsPlaying());
    EXPECT_FLOAT_EQ(m->GetVolume(), 0.5f);
    EXPECT_FLOAT_EQ(engine->MusicVolumeNow(h), 0.5f);
    EXPECT_FLOAT_EQ(Last("MusicPlay")->b, 1.0f);  // looping
    EXPECT_NEAR(m->GetMusicValueB(), 4.0f, 0.05f);

    engine->AdvanceTime(1.0);
    EXPECT_NEAR(m->GetMusicValueA(), 1.0f, 0.05f);

    m->SetPaused(1);
    EXPECT_TRUE(m->IsPaused());
    EXPECT_TRUE(engine->MusicIsPaused(h));
    m->SetPaused(0);
    EXPECT_FALSE(engine->MusicIsPaused(h));

    // A fade below 0 fades to 0 and keeps the stored volume.
    m->FadeTo(-1.0f, 2.0f);
    const auto* fade = Last("MusicFade");
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->a, 0.0f);
    EXPECT_FLOAT_EQ(fade->b, 2.0f);
    EXPECT_FLOAT_EQ(m->GetVolume(), 0.5f);
    engine->AdvanceTime(1.0);
    EXPECT_NEAR(engine->MusicVolumeNow(h), 0.25f, 0.02f);
    engine->AdvanceTime(1.5);
    EXPECT_FALSE(m->IsPlaying());  // a fade to silence ends the track

    m->Play(true);  // again at the stored volume
    EXPECT_FLOAT_EQ(engine->MusicVolumeNow(h), 0.5f);
    m->FadeOut(1.0f);
    EXPECT_FLOAT_EQ(Last("MusicFade")->a, 0.0f);
    m->Stop();
    EXPECT_FALSE(m->IsPlaying());

    m.reset();
    EXPECT_EQ(Last("MusicFree")->handle, h);
}

TEST_F(SoundTest, FailedMusicIsSilent)
{
    std::unique_ptr<engMusic> m(engSoundManager::Instance()->LoadMusic("music/none.ogg"));
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->IsInited());
    EXPECT_EQ(log.Count("Can't load music 'music/none.ogg'", kLogWarning), 1);
    engine->ClearAudioLog();
    m->Play(true);
    m->FadeTo(0.5f, 1.0f);
    m->SetPaused(1);
    m->Stop();
    EXPECT_FALSE(m->IsPlaying());
    EXPECT_FALSE(m->IsPaused());
    EXPECT_EQ(m->GetMusicValueA(), 0.0f);
    EXPECT_EQ(m->GetMusicValueB(), 0.0f);
    m->SetVolume(0.25f);  // only the stored volume changes
    EXPECT_FLOAT_EQ(m->GetVolume(), 0.25f);
    EXPECT_TRUE(engine->AudioLog().empty());
}

}  // namespace
