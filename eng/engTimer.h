// Timers: named countdowns with a repeat count that call OnTimer when they
// run out. The timer manager owns every timer handed to it and deletes
// finished and replaced ones after its per-frame update.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "core/HashString.h"
#include "eng/engObject.h"

class engTimer : public engObject {
public:
    explicit engTimer(const HashStringBase<32>& name = HashStringBase<32>()) : m_name(name) {}
    ~engTimer() override = default;
    engTimer(const engTimer&) = delete;
    engTimer& operator=(const engTimer&) = delete;

    // repeats <= 0 repeats forever.
    virtual void Start(float interval, int repeats, bool removeWhenStopped);
    virtual void Stop(bool removeWhenStopped);
    virtual void SetPaused(bool paused) { m_paused = paused ? 1 : 0; }
    virtual bool IsPaused() const { return m_paused != 0; }
    // Fires at most once per call; an overshoot carries into the next wait.
    virtual void Update(float dt);
    virtual void OnTimer() = 0;
    virtual bool IsFinished() const { return !m_running && m_removeWhenStopped; }

    bool IsRunning() const { return m_running != 0; }
    float GetRemaining() const { return m_remaining; }
    float GetInterval() const { return m_interval; }
    int GetRepeatsLeft() const { return m_repeatsLeft; }
    const HashStringBase<32>& GetName() const { return m_name; }
    void SetName(const HashStringBase<32>& name) { m_name = name; }

protected:
    uint8_t m_running = 0;
    uint8_t m_paused = 0;
    uint8_t m_removeWhenStopped = 0;
    float m_remaining = 0.0f;
    float m_interval = 0.0f;
    int32_t m_repeatsLeft = 0;
    HashStringBase<32> m_name;
};

// Calls a member function of an object it does not own.
template <class T>
class engCallMethodTimer : public engTimer {
public:
    using Method = void (T::*)();
    engCallMethodTimer(const HashStringBase<32>& name, T* target, Method method)
        : engTimer(name), m_target(target), m_method(method)
    {
    }
    void OnTimer() override { (m_target->*m_method)(); }

private:
    T* m_target;
    Method m_method;
};

// Calls a stored function object; an empty one throws std::bad_function_call.
class iqFuncTimer : public engTimer {
public:
    iqFuncTimer(const HashStringBase<32>& name, std::function<void()> fn)
        : engTimer(name), m_fn(std::move(fn))
    {
    }
    void OnTimer() override { m_fn(); }

private:
    std::function<void()> m_fn;
};

class engTimerManager {
public:
    static engTimerManager* Instance();

    // Takes ownership. An unnamed timer is named "noname<n>". A timer
    // registered under the same name is replaced and deleted after the
    // current or next update; adding a timer that is already registered
    // under its name keeps it as it is.
    void Add(engTimer* timer);
    void StartTimer(engTimer* timer, float interval, int repeats, bool removeWhenStopped);
    // Stops the named timer for deletion at the next update.
    void StopTimer(const HashStringBase<32>& name);
    void Update(float dt);

    // The registered timer of a name, or null.
    engTimer* FindTimer(const HashStringBase<32>& name) const;
    int GetTimerCount() const { return static_cast<int>(m_timers.size()); }

private:
    engTimerManager() = default;

    uint32_t m_nameCounter = 0;
    std::map<HashStringBase<32>, engTimer*> m_timers;
    std::vector<engTimer*> m_retired;
};
