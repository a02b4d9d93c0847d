// The property set of blocks, items and entities: entries of a property id,
// a value kind and the stored values.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Color.h"

enum PropertyId : int32_t {
    kPropertyDoor = 28,
    kPropertyLadder = 67,
    kPropertyColor = 159,
};

struct PropertyEntry {
    // Value kinds that hold three values.
    static constexpr int32_t kKindNumbers = 6;  // three numbers
    static constexpr int32_t kKindFloats = 7;   // three floats 0..1

    int32_t id = 0;
    // Set by the door and direction syntaxes ("door=hatch", "collide=left|up").
    uint8_t flags = 0;
    int32_t kind = 0;
    double values[3] = {0.0, 0.0, 0.0};
};

class Properties {
public:
    std::vector<PropertyEntry>& Entries() { return m_entries; }
    const std::vector<PropertyEntry>& Entries() const { return m_entries; }
    void Add(const PropertyEntry& entry) { m_entries.push_back(entry); }
    // The first entry with the id, or null.
    const PropertyEntry* Find(int32_t id) const;
    bool Has(int32_t id) const { return Find(id) != nullptr; }
    // The flags of the first entry with the id; 0 when there is none.
    uint8_t GetFlags(int32_t id) const
    {
        const PropertyEntry* entry = Find(id);
        return entry ? entry->flags : 0;
    }

    // The colour of the "color" property: kind 6 numbers truncated, kind 7
    // floats times 255 truncated; any other kind, or no such entry, white.
    // Not clamped.
    TBaseColor3<int> GetColor() const;

private:
    std::vector<PropertyEntry> m_entries;
};
