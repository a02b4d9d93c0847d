/*
 * Wraps the Engine library's sample, channel and music calls. The manager keeps one engSample per
 * normalised name in m_samples and hands out engSound voices on it. LoadSound registers each
 * playable voice it returns, so the manager's per-frame Update can give back channels that have
 * ended, and a voice's Release takes it out of the set again. Music tracks are not cached: each
 * LoadMusic opens its own handle. When sound is switched off or a load fails, the result is a
 * silent object with m_state 0, and its methods return early.
 */
#include "eng/engSound.h"

#include <algorithm>
#include <cwctype>

#include "eng/engFile.h"
#include "eng/engLog.h"
#include "platform/engine/IEngine.h"

namespace {

// Negative values and NaN give 0, since every comparison with NaN is false: -0.2 and NaN give 0,
// 1.5 gives 1, and 0.4 stays 0.4.
float Clamp01(float v)
{
    if (!(v > 0.0f))
        return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

bool SoundSwitchedOff()
{
    return g_engine == nullptr || g_engine->GetIntSetting(kIntNoSound) != 0;
}

}  // namespace

// ---- engSample ---------------------------------------------------------------

engSample::engSample(const WString& path, int handle) : m_path(path), m_handle(handle < 0 ? -1 : handle)
{
    // A sample is inited only when it starts with a handle. One made after a failed load keeps
    // m_state 0, so its Precache never tries again.
    m_state = m_handle >= 0 ? 1 : 0;
    m_precached = m_state;
}

engSample::~engSample()
{
    FreeHandle();
}

// Leaves m_state alone, so after Release or Unprecache a later Precache loads the path again.
void engSample::FreeHandle()
{
    if (m_handle >= 0 && g_engine)
        g_engine->SampleFree(m_handle);
    m_handle = -1;
    m_precached = 0;
}

void engSample::Release()
{
    FreeHandle();
}

void engSample::Unprecache()
{
    FreeHandle();
}

bool engSample::Precache()
{
    if (!m_state)
        return false;
    if (m_precached && m_handle >= 0)
        return true;
    if (!g_engine)
        return false;
    // A held handle is reused, and a freed one is loaded again from m_path. Any negative result is
    // kept as -1.
    m_handle = g_engine->SampleLoad(m_path.c_str());
    if (m_handle < 0)
        m_handle = -1;
    m_precached = m_handle >= 0 ? 1 : 0;
    return m_precached != 0;
}

engSound* engSample::CreateSound()
{
    if (!Precache())
        return nullptr;
    return new engSound(this);
}

int engSample::PlayChannel()
{
    if (!Precache())
        return -1;
    const int channel = g_engine->SamplePlay(m_handle);
    return channel < 0 ? -1 : channel;
}

// ---- engSound ------------------------------------------------------------------

engSound::engSound(engSample* sample) : m_sample(sample)
{
    // Only a voice with a sample is inited; registering it is left to the manager's LoadSound.
    m_state = sample ? 1 : 0;
}

engSound::~engSound()
{
    engSound::Release();
}

void engSound::Release()
{
    Stop();
    // m_state is cleared before leaving the manager, so the destructor's Release after an explicit
    // one does not unregister twice. A silent voice was never registered and skips this block.
    if (m_state) {
        m_state = 0;
        engSoundManager::Instance()->Unregister(this);
        m_sample = nullptr;
    }
}

void engSound::Play(float volume)
{
    m_volume = volume;
    Play();
}

void engSound::Play()
{
    // The previous channel is stopped first, so a voice plays on at most one channel at a time.
    Stop();
    if (!m_state || !m_sample)
        return;
    m_channel = m_sample->PlayChannel();
    if (m_channel >= 0)
        g_engine->ChannelSetup(m_channel, m_volume, 0.0f);
}

void engSound::Stop()
{
    if (m_channel >= 0) {
        if (g_engine)
            g_engine->ChannelStop(m_channel);
        m_channel = -1;
    }
}

bool engSound::IsPlaying()
{
    if (m_channel < 0 || !g_engine)
        return false;
    return g_engine->ChannelIsPlaying(m_channel);
}

void engSound::SetVolume(float volume)
{
    m_volume = volume;
    if (m_channel >= 0 && g_engine)
        g_engine->ChannelSetVolume(m_channel, volume);
}

void engSound::SetPan(float pan)
{
    m_pan = pan;
    if (m_channel >= 0 && g_engine)
        g_engine->ChannelSetPan(m_channel, pan);
}

void engSound::Update()
{
    // A finished channel is given back through Stop, not Unregister, so m_voices does not change
    // while the manager iterates it.
    if (m_channel >= 0 && g_engine && !g_engine->ChannelIsPlaying(m_channel))
        Stop();
}

// ---- engMusic ------------------------------------------------------------------

engMusic::engMusic(int handle) : m_handle(handle < 0 ? -1 : handle)
{
    m_state = m_handle >= 0 ? 1 : 0;
}

engMusic::~engMusic()
{
    engMusic::Release();
}

void engMusic::Release()
{
    if (m_handle >= 0 && g_engine)
        g_engine->MusicFree(m_handle);
    m_handle = -1;
    m_state = 0;
}

void engMusic::Play(float volume, bool loop, int value)
{
    if (!m_state)
        return;
    m_volume = Clamp01(volume);
    g_engine->MusicPlay(m_handle, value, loop);
    g_engine->MusicSetVolume(m_handle, m_volume);
}

void engMusic::Play(bool loop)
{
    Play(m_volume, loop, 0);
}

void engMusic::Stop()
{
    if (!m_state)
        return;
    // Stopping also ends any pause.
    m_paused = 0;
    g_engine->MusicStop(m_handle);
}

void engMusic::FadeOut(float seconds)
{
    FadeTo(0.0f, seconds);
}

void engMusic::FadeTo(float volume, float seconds)
{
    if (!m_state)
        return;
    g_engine->MusicFade(m_handle, Clamp01(volume), seconds);
}

void engMusic::SetPaused(int paused)
{
    if (!m_state)
        return;
    m_paused = paused;
    if (paused)
        g_engine->MusicPause(m_handle);
    else
        g_engine->MusicResume(m_handle);
}

bool engMusic::IsPlaying()
{
    return m_state && g_engine->MusicIsPlaying(m_handle);
}

void engMusic::SetVolume(float volume)
{
    m_volume = Clamp01(volume);
    if (m_state)
        g_engine->MusicSetVolume(m_handle, m_volume);
}

float engMusic::GetMusicValueA()
{
    return m_state ? g_engine->MusicPosition(m_handle) : 0.0f;
}

float engMusic::GetMusicValueB()
{
    return m_state ? g_engine->MusicLength(m_handle) : 0.0f;
}

// ---- engSoundManager -------------------------------------------------------------

engSoundManager* engSoundManager::Instance()
{
    static engSoundManager* s_instance = new engSoundManager();
    return s_instance;
}

WString engSoundManager::NormaliseName(const WString& name)
{
    // Lowered first, so that a final ".OGG" is recognised as the extension
    // and not doubled.
    WString path = name;
    for (char16_t& c : path)
        c = static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
    // rfind takes the last ".ogg" anywhere in the name, and everything from it on is dropped. So
    // "Hit.OGG" becomes "hit" and then "hit.ogg", "boom" becomes "boom.ogg", and "a.ogg.bak"
    // becomes "a.ogg".
    const size_t at = path.rfind(u".ogg");
    if (at != WString::npos)
        path.erase(at);
    path += u".ogg";
    return path;
}

engSample* engSoundManager::FindSample(const WString& normalisedPath) const
{
    auto it = m_samples.find(normalisedPath);
    return it == m_samples.end() ? nullptr : it->second;
}

engSound* engSoundManager::Register(engSound* voice)
{
    m_voices.insert(voice);
    return voice;
}

void engSoundManager::Unregister(engSound* voice)
{
    m_voices.erase(voice);
}

engSound* engSoundManager::LoadSound(const char* name)
{
    return LoadSound(engStringConverter::Instance()->FromUtf8(name ? name : ""));
}

engSound* engSoundManager::LoadSound(const WString& name)
{
    if (SoundSwitchedOff())
        return new engSound();

    const WString path = NormaliseName(name);
    auto it = m_samples.find(path);
    if (it == m_samples.end()) {
        // On a cache miss, the sample is cached only when a voice could be made on it. Otherwise
        // it is deleted, so the next call for this name tries the load again.
        auto* sample = new engSample(path, g_engine->SampleLoad(path.c_str()));
        engSound* voice = sample->IsInited() ? sample->CreateSound() : nullptr;
        if (voice) {
            m_samples.emplace(path, sample);
            return Register(voice);
        }
        delete sample;
    } else if (engSound* voice = it->second->CreateSound()) {
        return Register(voice);
    }

    // Both failure paths end here, with a warning and an unregistered silent voice.
    LogWrite(kLogWarning, "Can't load sound '" + engStringConverter::Instance()->ToUtf8(path.c_str()) + "'");
    return new engSound();
}

engMusic* engSoundManager::LoadMusic(const char* name)
{
    return LoadMusic(engStringConverter::Instance()->FromUtf8(name ? name : ""));
}

engMusic* engSoundManager::LoadMusic(const WString& name)
{
    if (SoundSwitchedOff())
        return new engMusic(-1);
    // The name is passed as given, without NormaliseName. Every call opens a new handle, which the
    // returned track frees on Release.
    int handle = g_engine->MusicLoad(name.c_str());
    if (handle < 0) {
        LogWrite(kLogWarning, "Can't load music '" + engStringConverter::Instance()->ToUtf8(name.c_str()) + "'");
        handle = -1;
    }
    return new engMusic(handle);
}

void engSoundManager::Update()
{
    for (engSound* voice : m_voices)
        voice->Update();
}

void engSoundManager::Clear()
{
    // Each sample's destructor frees its Engine library handle through FreeHandle.
    for (auto& entry : m_samples)
        delete entry.second;
    m_samples.clear();
}
