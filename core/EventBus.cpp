/*
 * Keeps the event table and the update registry as process-wide singletons, each made on first use
 * and never freed. Both handle changes during their own walks the same way: a counter marks a walk
 * in progress, removals during it only blank the slot, and the blanks are swept out when the
 * outermost walk ends. Fire finds listeners by the name's hash; Unsubscribe and Clear take the
 * deferred path whenever a fire is running.
 */
#include "core/EventBus.h"

#include <algorithm>

namespace {

struct BusTable {
    std::map<uint32_t, std::vector<EventBus::Listener*>> entries;
    // While a fire runs, removed listeners stay in place with a null
    // delegate and are taken out when the outermost fire ends.
    int firing = 0;
    bool hasDead = false;
};

// Never destroyed: owners may unsubscribe from their destructors at exit.
BusTable& Table()
{
    static BusTable* table = new BusTable;
    return *table;
}

void DestroyListener(EventBus::Listener* listener)
{
    delete listener->delegate;
    delete listener;
}

// Runs only after the outermost fire: keeps live listeners in their order and deletes the blanked
// ones, whose delegates were already deleted when they were marked.
void PurgeDead(BusTable& table)
{
    if (!table.hasDead)
        return;
    table.hasDead = false;
    for (auto& entry : table.entries) {
        auto& list = entry.second;
        auto keep = std::stable_partition(list.begin(), list.end(),
                                          [](EventBus::Listener* l) { return l->delegate != nullptr; });
        for (auto it = keep; it != list.end(); ++it)
            delete *it;
        list.erase(keep, list.end());
    }
}

}  // namespace

void EventBus::AddListener(const HashStringBase<32>& name, IContainer* delegate, const void* owner)
{
    if (!delegate)
        return;
    // operator[] makes the entry on the first subscription; the bus takes ownership of both the
    // delegate and the new Listener.
    Table().entries[name.GetHash()].push_back(new Listener{delegate, owner});
}

void EventBus::Unsubscribe(const void* owner)
{
    BusTable& table = Table();
    for (auto& entry : table.entries) {
        auto& list = entry.second;
        // During a fire the listener must keep its index, so only its delegate is deleted and both
        // fields are nulled; FirePack then skips it and PurgeDead removes it later.
        if (table.firing > 0) {
            for (Listener* listener : list) {
                if (listener->delegate && listener->owner == owner) {
                    delete listener->delegate;
                    listener->delegate = nullptr;
                    listener->owner = nullptr;
                    table.hasDead = true;
                }
            }
            continue;
        }
        auto keep = std::stable_partition(list.begin(), list.end(),
                                          [owner](Listener* l) { return l->owner != owner; });
        for (auto it = keep; it != list.end(); ++it)
            DestroyListener(*it);
        list.erase(keep, list.end());
    }
}

void EventBus::FirePack(uint32_t nameHash, const IArguments& pack)
{
    BusTable& table = Table();
    auto found = table.entries.find(nameHash);
    if (found == table.entries.end())
        return;
    // The vector may grow while handlers run (new subscriptions), so it is
    // walked by position, up to the count it had when the fire began.
    std::vector<Listener*>* list = &found->second;
    // Listeners added by a handler land past this count and wait for the next fire. The map node
    // does not move when other entries are added, so the pointer stays valid.
    const size_t count = list->size();
    ++table.firing;
    for (size_t i = 0; i < count && i < list->size(); ++i) {
        IContainer* delegate = (*list)[i]->delegate;
        if (delegate)
            delegate->Invoke(&pack);
    }
    // Fires started from handlers raise the counter too, so only the outermost one sweeps.
    if (--table.firing == 0)
        PurgeDead(table);
}

bool EventBus::HasEntry(const HashStringBase<32>& name)
{
    // Entries are erased only by Clear outside a fire, so this stays true after every listener has
    // unsubscribed.
    return Table().entries.count(name.GetHash()) != 0;
}

int EventBus::ListenerCount(const HashStringBase<32>& name)
{
    BusTable& table = Table();
    auto found = table.entries.find(name.GetHash());
    if (found == table.entries.end())
        return 0;
    int count = 0;
    for (Listener* listener : found->second)
        count += listener->delegate ? 1 : 0;
    return count;
}

void EventBus::Clear()
{
    BusTable& table = Table();
    // During a fire every listener is blanked instead; the entries survive and the later sweep
    // only empties their lists.
    if (table.firing > 0) {
        for (auto& entry : table.entries) {
            for (Listener* listener : entry.second) {
                delete listener->delegate;
                listener->delegate = nullptr;
                listener->owner = nullptr;
            }
        }
        table.hasDead = true;
        return;
    }
    for (auto& entry : table.entries) {
        for (Listener* listener : entry.second)
            DestroyListener(listener);
    }
    table.entries.clear();
}

// ---- AutoUpdate -------------------------------------------------------------

namespace {

struct UpdateRegistry {
    std::vector<AutoUpdate*> objects;
    // While UpdateAll runs, unregistered objects leave a null in place.
    int walking = 0;
    bool hasGaps = false;
};

UpdateRegistry& Registry()
{
    static UpdateRegistry* registry = new UpdateRegistry;
    return *registry;
}

}  // namespace

AutoUpdate::AutoUpdate()
{
    Registry().objects.push_back(this);
}

// A copy is a separate registered object with the other's timing; assignment copies the timing and
// leaves both registrations as they are.
AutoUpdate::AutoUpdate(const AutoUpdate& other) : accumulated(other.accumulated), interval(other.interval)
{
    Registry().objects.push_back(this);
}

AutoUpdate& AutoUpdate::operator=(const AutoUpdate& other)
{
    accumulated = other.accumulated;
    interval = other.interval;
    return *this;
}

AutoUpdate::~AutoUpdate()
{
    Unregister();
}

void AutoUpdate::Update(float) {}

void AutoUpdate::OnInterval(float) {}

void AutoUpdate::Unregister()
{
    UpdateRegistry& registry = Registry();
    auto found = std::find(registry.objects.begin(), registry.objects.end(), this);
    if (found == registry.objects.end())
        return;
    // A walk indexes the vector, so erasing would shift later objects under it; the null is
    // removed when the walk ends.
    if (registry.walking > 0) {
        *found = nullptr;
        registry.hasGaps = true;
    } else {
        registry.objects.erase(found);
    }
}

void AutoUpdate::UpdateAll(float dt)
{
    UpdateRegistry& registry = Registry();
    const size_t count = registry.objects.size();
    ++registry.walking;
    for (size_t i = 0; i < count && i < registry.objects.size(); ++i) {
        AutoUpdate* object = registry.objects[i];
        if (!object)
            continue;
        object->Update(dt);
        // The update may have destroyed the object.
        if (registry.objects[i] != object)
            continue;
        object->accumulated += dt;
        // accumulated and interval both start at 1, so the first walk already calls OnInterval:
        // with dt 0.016 it gets 1.016, then the count restarts at 0 and the next call comes after
        // about 63 frames. Time beyond the interval is dropped, not carried over.
        if (object->accumulated >= object->interval) {
            object->OnInterval(object->accumulated);
            // An OnInterval that destroyed or unregistered the object must not have the object
            // written to.
            if (registry.objects[i] == object)
                object->accumulated = 0.0f;
        }
    }
    if (--registry.walking == 0 && registry.hasGaps) {
        registry.hasGaps = false;
        registry.objects.erase(std::remove(registry.objects.begin(), registry.objects.end(), nullptr),
                               registry.objects.end());
    }
}

int AutoUpdate::RegisteredCount()
{
    int count = 0;
    // Slots blanked during a walk are not counted.
    for (AutoUpdate* object : Registry().objects)
        count += object ? 1 : 0;
    return count;
}
