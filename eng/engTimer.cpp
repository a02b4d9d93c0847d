#include "eng/engTimer.h"

#include <algorithm>

// ---- engTimer ---------------------------------------------------------------------

void engTimer::Start(float interval, int repeats, bool removeWhenStopped)
{
    SetPaused(false);
    m_repeatsLeft = repeats;
    m_interval = interval;
    m_running = 1;
    m_removeWhenStopped = removeWhenStopped ? 1 : 0;
    m_remaining = interval;
}

void engTimer::Stop(bool removeWhenStopped)
{
    m_running = 0;
    m_removeWhenStopped = removeWhenStopped ? 1 : 0;
}

void engTimer::Update(float dt)
{
    if (m_paused || !m_running)
        return;
    m_remaining -= dt;
    if (m_remaining < 0.0f) {
        OnTimer();
        if (m_repeatsLeft > 0) {
            if (m_repeatsLeft == 1)
                m_running = 0;
            --m_repeatsLeft;
        }
        m_remaining += m_interval;
    }
}

// ---- engTimerManager ------------------------------------------------------------

engTimerManager* engTimerManager::Instance()
{
    static engTimerManager* s_instance = nullptr;
    if (!s_instance)
        s_instance = new engTimerManager();
    return s_instance;
}

void engTimerManager::Add(engTimer* timer)
{
    if (!timer)
        return;
    if (timer->GetName().IsEmpty()) {
        timer->SetName(HashStringBase<32>("noname" + UIntToString(m_nameCounter)));
        ++m_nameCounter;
    }
    // A timer that was replaced earlier and is added again is ours once more.
    m_retired.erase(std::remove(m_retired.begin(), m_retired.end(), timer), m_retired.end());

    auto it = m_timers.find(timer->GetName());
    if (it == m_timers.end()) {
        m_timers.emplace(timer->GetName(), timer);
        return;
    }
    // Registering the same object again must not retire (and delete) it
    // while the map still points to it.
    if (it->second == timer)
        return;
    m_retired.push_back(it->second);
    it->second = timer;
}

void engTimerManager::StartTimer(engTimer* timer, float interval, int repeats, bool removeWhenStopped)
{
    if (!timer)
        return;
    Add(timer);
    timer->Start(interval, repeats, removeWhenStopped);
}

void engTimerManager::StopTimer(const HashStringBase<32>& name)
{
    auto it = m_timers.find(name);
    if (it != m_timers.end())
        it->second->Stop(true);
}

engTimer* engTimerManager::FindTimer(const HashStringBase<32>& name) const
{
    auto it = m_timers.find(name);
    return it == m_timers.end() ? nullptr : it->second;
}

void engTimerManager::Update(float dt)
{
    // OnTimer may add or replace timers; map iterators stay valid on insert
    // and nothing leaves the map until every timer was updated.
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        engTimer* timer = it->second;
        if (timer->IsFinished() || !timer->IsRunning())
            continue;
        timer->Update(dt);
    }
    for (;;) {
        auto it = std::find_if(m_timers.begin(), m_timers.end(),
                               [](const auto& entry) { return entry.second->IsFinished(); });
        if (it == m_timers.end())
            break;
        engTimer* timer = it->second;
        m_timers.erase(it);
        delete timer;
    }
    // A destructor may start new timers; take the list first.
    std::vector<engTimer*> retired;
    retired.swap(m_retired);
    for (engTimer* timer : retired)
        delete timer;
}
