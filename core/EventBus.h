// The program-wide publish-and-subscribe table of game events, and the
// per-frame update registry AutoUpdate.
//
// Listeners are called synchronously in subscription order. A subscriber
// unsubscribes by owner in its destructor. Firing is safe against handlers
// that subscribe, unsubscribe or destroy subscribers while it runs: a
// listener removed during a fire is not called any more, and one added
// during a fire is first called by the next fire.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/Delegate.h"
#include "core/HashString.h"

class EventBus {
public:
    // One subscription; owned by the bus together with its delegate.
    struct Listener {
        IContainer* delegate = nullptr;
        const void* owner = nullptr;
    };

    // Appends a listener for the event, bound to the owner's handler;
    // subscribing twice makes two listeners.
    template <class T, class M>
    static void Subscribe(const HashStringBase<32>& name, T* owner, M method)
    {
        AddListener(name, new Container<T, M>(owner, method), owner);
    }
    // Appends a listener that takes over the delegate.
    static void AddListener(const HashStringBase<32>& name, IContainer* delegate, const void* owner);

    // Destroys every listener of the owner, in every event.
    static void Unsubscribe(const void* owner);

    // Calls every listener of the event with a pack of the given values
    // (Fire<bool>(name, true) sends an Arguments1<bool>).
    template <class... A>
    static void Fire(const HashStringBase<32>& name, A... values)
    {
        static_assert(sizeof...(A) <= 4, "events carry at most four values");
        const typename delegate_detail::Pack<A...>::type pack{values...};
        FirePack(name.GetHash(), pack);
    }
    static void FirePack(uint32_t nameHash, const IArguments& pack);

    // Whether the event ever had a subscriber, and its live listeners.
    static bool HasEntry(const HashStringBase<32>& name);
    static int ListenerCount(const HashStringBase<32>& name);
    // Destroys every listener and entry (program end, tests).
    static void Clear();
};

// A base for objects with a per-frame update and a periodic callback; an
// object is registered from its constructor to its destructor.
class AutoUpdate {
public:
    AutoUpdate();
    AutoUpdate(const AutoUpdate& other);
    AutoUpdate& operator=(const AutoUpdate& other);
    virtual ~AutoUpdate();

    virtual void Update(float dt);
    // Called with the accumulated time once it reaches the interval.
    virtual void OnInterval(float accumulated);

    // Once a frame: Update of every registered object in registration
    // order, then its periodic call when due. Objects made during the walk
    // are first updated by the next call; objects destroyed during it are
    // not called any more.
    static void UpdateAll(float dt);
    static int RegisteredCount();

    void Unregister();

    float accumulated = 1.0f;
    float interval = 1.0f;
};
