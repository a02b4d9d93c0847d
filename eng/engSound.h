// Sound and music over the Engine library's audio.
//
// engSample is one decoded Ogg sample file, loaded once per normalised name
// by the sound manager and kept for the whole run. engSound is a playable
// voice of a sample with its own channel, volume and pan; engMusic is a
// streamed music track. Voices and tracks are owned by their callers and are
// never null: a sound that could not be loaded (or sound switched off) gives
// a silent object whose operations do nothing.
#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "core/BaseString.h"
#include "eng/engObject.h"
#include "eng/engResource.h"

class engSound;
class engSoundManager;

class engSample : public engAbstractResource {
public:
    // Takes a handle that the Engine library already gave for the path
    // (negative: none); inited and precached while it is held.
    engSample(const WString& path, int handle);
    ~engSample() override;

    void Release() override;
    bool Precache() override;
    void Unprecache() override;

    // A new registered voice on this sample; null when the sample cannot
    // be held.
    virtual engSound* CreateSound();
    // Starts the sample on a free channel; -1 when it cannot be held or no
    // channel is free.
    virtual int PlayChannel();

    const WString& GetPath() const { return m_path; }
    int GetHandle() const { return m_handle; }

private:
    void FreeHandle();

    WString m_path;
    int32_t m_handle = -1;
};

class engSound : public engObject {
public:
    // A silent voice.
    engSound() = default;
    ~engSound() override;
    engSound(const engSound&) = delete;
    engSound& operator=(const engSound&) = delete;

    // Stops the channel and, when registered, leaves the manager and
    // forgets the sample.
    void Release() override;
    int IsInited() const override { return m_state; }
    virtual void Play(float volume);
    // Restarts on a new channel at the stored volume; the pan is not sent.
    virtual void Play();
    virtual void Stop();
    virtual bool IsPlaying();
    virtual void SetVolume(float volume);
    virtual float GetVolume() const { return m_volume; }
    virtual void SetPan(float pan);
    virtual float GetPan() const { return m_pan; }
    // Gives the channel back once the Engine library has finished it.
    virtual void Update();

    engSample* GetSample() const { return m_sample; }
    int GetChannel() const { return m_channel; }

private:
    friend class engSample;
    explicit engSound(engSample* sample);

    engSample* m_sample = nullptr;
    float m_volume = 1.0f;
    float m_pan = 0.0f;
    int32_t m_channel = -1;
};

class engMusic : public engObject {
public:
    // Takes a handle from the Engine library's music loader (negative: a
    // silent track).
    explicit engMusic(int handle = -1);
    ~engMusic() override;
    engMusic(const engMusic&) = delete;
    engMusic& operator=(const engMusic&) = delete;

    void Release() override;
    int IsInited() const override { return m_state; }
    // volume is limited to 0..1 and kept; value is handed to the Engine
    // library as it is (callers pass 0).
    virtual void Play(float volume, bool loop, int value);
    virtual void Play(bool loop);
    virtual void Stop();
    virtual void FadeOut(float seconds);
    // Fades to the volume (limited to 0..1); the kept volume stays.
    virtual void FadeTo(float volume, float seconds);
    virtual void SetPaused(int paused);
    virtual bool IsPlaying();
    virtual bool IsPaused() const { return m_paused != 0; }
    virtual void SetVolume(float volume);
    virtual float GetVolume() const { return m_volume; }
    // The track's position and length in seconds; 0 when not open.
    virtual float GetMusicValueA();
    virtual float GetMusicValueB();

    int GetHandle() const { return m_handle; }

private:
    int32_t m_handle = -1;
    int32_t m_paused = 0;
    float m_volume = 1.0f;
};

class engSoundManager {
public:
    // Created on first use, never destroyed.
    static engSoundManager* Instance();

    // name is UTF-8. The result is never null; the caller owns it.
    engSound* LoadSound(const char* name);
    engSound* LoadSound(const WString& name);
    engMusic* LoadMusic(const char* name);
    engMusic* LoadMusic(const WString& name);

    // Once a frame: every registered voice gives back a finished channel.
    void Update();

    // The key a sound name is cached under: lower case, ending with one
    // ".ogg" (a final ".ogg" in any case is not doubled).
    static WString NormaliseName(const WString& name);

    int GetSampleCount() const { return static_cast<int>(m_samples.size()); }
    int GetVoiceCount() const { return static_cast<int>(m_voices.size()); }
    // The cached sample of a normalised name, or null.
    engSample* FindSample(const WString& normalisedPath) const;

    // Deletes every cached sample. Only for the end of a run or between
    // tests, when no voice is left.
    void Clear();

private:
    friend class engSound;
    friend class engSample;
    engSoundManager() = default;

    engSound* Register(engSound* voice);
    void Unregister(engSound* voice);

    std::set<engSound*> m_voices;
    std::map<WString, engSample*> m_samples;
};
