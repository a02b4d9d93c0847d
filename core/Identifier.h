// The 64-bit identifier that every entity and creature receives at
// construction, with an extra byte saved beside it.
#pragma once

#include <cstdint>

class engFile;

class BaseIdentifierItem {
public:
    BaseIdentifierItem();
    virtual ~BaseIdentifierItem() = default;

    // The guid (8 bytes, little-endian), then the flag byte.
    virtual bool Save(engFile& file);
    // Files of load version below 414 hold a 4-byte guid (high half 0),
    // newer ones 8 bytes; from version 300 on the flag byte follows (older
    // files leave the flag as it is). False when a read fails.
    virtual bool Load(engFile& file);

    uint64_t guid = 0;
    uint8_t flag = 0;
};
