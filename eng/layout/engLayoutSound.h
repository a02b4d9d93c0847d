// The "sound" kind: plays a sample or a music track through the Engine
// library when a request (kind 9, true or false) tells it to. The file is
// named by the "sound" attribute; "music" and "loop" choose a streamed,
// repeating track.
#pragma once

#include <cstdint>

#include "core/BaseString.h"
#include "eng/layout/engLayoutObject.h"

class engLayoutSound : public engLayoutObject {
public:
    engLayoutSound();
    // Stops the sound and frees its handle.
    ~engLayoutSound() override;

    // Play only works for an object read from a layout file.
    void Play();
    void Stop();

    // A new name, kind or loop setting takes effect from the next load: a
    // loaded sound is stopped and freed.
    void SetSoundName(const String& name);
    const String& GetSoundName() const { return m_soundName; }
    void SetMusic(bool music);
    bool IsMusic() const { return m_isMusic; }
    // A looping sound updates itself to start its sample again.
    void SetLoop(bool loop);
    bool IsLoop() const { return m_loop; }
    bool IsPlaying() const { return m_playing; }
    int32_t GetChannel() const { return m_channel; }

    void OnUpdate(float dt) override;
    int32_t OnPrecache() override;
    int32_t OnUnprecache() override;
    void OnRequest(const engLayoutRequest& request) override;
    void ReadXml(const engXmlNode& element) override;
    void WriteXml(engXmlNode& element) override;

private:
    void FreeHandles();

    String m_soundName;
    bool m_isMusic = false;
    bool m_playing = false;
    bool m_loop = false;
    float m_volume = 1.0f;
    int32_t m_sampleHandle = -1;
    int32_t m_channel = -1;
    int32_t m_musicHandle = -1;
};
