/*
 * A sound element that loads a sample or a music track through g_engine, keeping a single handle
 * of whichever kind m_isMusic selects. Precache loads the handle, and Unprecache stops playback
 * and frees it. Changing the name or the kind first unprecaches, so the next load picks up the new
 * file. Play precaches on demand. A looping music track is left to the engine, while a looping
 * sample is started again from OnUpdate. kRequestKindParam requests carrying true or false start
 * or stop playback.
 */
#include "eng/layout/engLayoutSound.h"

#include "eng/engFile.h"
#include "platform/engine/IEngine.h"

engLayoutSound::engLayoutSound()
{
    // Nothing here is drawn, hit or sized, so those flags are cleared. The update flag is turned
    // back on only by SetLoop.
    m_flags &= ~((1u << kFlagDrawSelf) | (1u << kFlagUpdateSelf) | (1u << kFlagPointerHandling) |
                 (1u << kFlagFreeSize) | (1u << kFlagConsumesClick));
}

engLayoutSound::~engLayoutSound()
{
    Stop();
    FreeHandles();
}

void engLayoutSound::FreeHandles()
{
    // Without an engine there is nothing to free, and the handles are only marked empty.
    if (!g_engine) {
        m_musicHandle = m_sampleHandle = -1;
        return;
    }
    if (m_musicHandle >= 0)
        g_engine->MusicFree(m_musicHandle);
    if (m_sampleHandle >= 0)
        g_engine->SampleFree(m_sampleHandle);
    m_musicHandle = -1;
    m_sampleHandle = -1;
}

void engLayoutSound::SetSoundName(const String& name)
{
    if (name == m_soundName)
        return;
    // Runs before the name changes, so the handle freed is the one loaded for the old name.
    Unprecache();
    m_soundName = name;
}

void engLayoutSound::SetLoop(bool loop)
{
    m_loop = loop;
    // The loop is kept going from the update.
    m_flags = loop ? (m_flags | (1u << kFlagUpdateSelf)) : (m_flags & ~(1u << kFlagUpdateSelf));
}

void engLayoutSound::SetMusic(bool music)
{
    if (music == m_isMusic)
        return;
    Unprecache();
    m_isMusic = music;
}

int32_t engLayoutSound::OnPrecache()
{
    if (!g_engine || m_soundName.empty())
        return 0;
    // The stored name is UTF-8, and the engine loaders take a wide path.
    const WString path = engStringConverter::Instance()->FromUtf8(m_soundName.c_str());
    if (m_isMusic) {
        m_musicHandle = g_engine->MusicLoad(path.c_str());
        return m_musicHandle >= 0 ? 1 : 0;
    }
    m_sampleHandle = g_engine->SampleLoad(path.c_str());
    return m_sampleHandle >= 0 ? 1 : 0;
}

int32_t engLayoutSound::OnUnprecache()
{
    if (m_playing)
        Stop();
    FreeHandles();
    return 1;
}

void engLayoutSound::Play()
{
    // A sound that is already playing is stopped first, so Play restarts it rather than layering a
    // second copy.
    if (m_playing)
        Stop();
    if (!m_state || !g_engine)
        return;
    if (!IsPrecached() && !Precache())
        return;
    if (m_isMusic) {
        // For music the loop setting is handed to the engine, which is why OnUpdate restarts
        // samples only.
        g_engine->MusicPlay(m_musicHandle, 0, m_loop);
    } else {
        m_channel = g_engine->SamplePlay(m_sampleHandle);
        g_engine->ChannelSetup(m_channel, 1.0f, 0.0f);
    }
    m_playing = true;
}

void engLayoutSound::Stop()
{
    if (!m_playing)
        return;
    if (g_engine) {
        if (m_isMusic) {
            g_engine->MusicStop(m_musicHandle);
        } else {
            g_engine->ChannelStop(m_channel);
            m_channel = -1;
        }
    }
    m_playing = false;
}

void engLayoutSound::OnUpdate(float dt)
{
    (void)dt;
    // A finished sample of a looping sound starts again on a new channel.
    if (m_playing && !m_isMusic && m_loop && g_engine && !g_engine->ChannelIsPlaying(m_channel)) {
        m_channel = g_engine->SamplePlay(m_sampleHandle);
        g_engine->ChannelSetup(m_channel, 1.0f, 0.0f);
    }
}

void engLayoutSound::OnRequest(const engLayoutRequest& request)
{
    if (request.kind != kRequestKindParam)
        return;
    bool play = false;
    // A value that cannot be read as a bool is ignored.
    if (!request.value.ToBool(play))
        return;
    if (play)
        Play();
    else
        Stop();
}

void engLayoutSound::ReadXml(const engXmlNode& element)
{
    engLayoutObject::ReadXml(element);
    String name;
    if (element.GetAttribute("sound", name))
        m_soundName = name;
    element.GetBool("music", m_isMusic);
    bool loop = m_loop;
    element.GetBool("loop", loop);
    // Goes through SetLoop so that the update flag matches the loaded loop setting.
    SetLoop(loop);
}

void engLayoutSound::WriteXml(engXmlNode& element)
{
    engLayoutObject::WriteXml(element);
    if (!m_soundName.empty())
        element.SetAttribute("sound", m_soundName.c_str());
    // Only set options are written, as "1".
    if (m_isMusic)
        element.SetAttribute("music", "1");
    if (m_loop)
        element.SetAttribute("loop", "1");
}
