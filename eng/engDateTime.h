// The calendar date-and-time record. Its first 8 bytes are laid out as the
// Engine library's date and the next 3 as its time of day, so the layout is
// fixed (16 bytes).
#pragma once

#include <cstdint>

struct engDateTime {
    uint16_t month = 1;    // 1-12
    uint16_t day = 1;      // 1-31
    uint16_t year = 1970;
    uint16_t weekday = 4;  // 0 Sunday .. 6 Saturday
    uint8_t second = 0;
    uint8_t minute = 0;
    uint8_t hour = 0;
    uint8_t dirty = 0;     // non-zero: the stamp must be recomputed from the fields
    uint32_t timeStamp = 0;  // seconds since 1970-01-01 00:00 UTC

    // The Engine library's local date and time of day; marks the stamp dirty.
    void Now();
    // The calendar fields of the stamp in local time.
    void FromTimeStamp(uint32_t stamp);
    // Recomputes the stamp from the fields (local time) when dirty.
    uint32_t GetTimeStamp();
};
static_assert(sizeof(engDateTime) == 16, "engDateTime is a 16-byte record");
