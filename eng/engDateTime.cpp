/*
 * Converts between the calendar fields and a seconds stamp. The dirty flag tells GetTimeStamp
 * whether the fields have changed since the stamp was last set or computed. Now and FromTimeStamp
 * fill the fields, and GetTimeStamp rebuilds the stamp only when it needs to.
 */
#include "eng/engDateTime.h"

#include <ctime>

#include "platform/engine/IEngine.h"

void engDateTime::Now()
{
    // The flag is set first, so the next GetTimeStamp rebuilds the stamp from the fields filled
    // below.
    dirty = 1;
    EngineDate date;
    EngineTimeOfDay time;
    if (g_engine) {
        g_engine->GetDate(date);
        g_engine->GetTimeOfDay(time);
    }
    month = date.month;
    day = date.day;
    year = date.year;
    weekday = date.weekday;
    second = time.second;
    minute = time.minute;
    hour = time.hour;
}

void engDateTime::FromTimeStamp(uint32_t stamp)
{
    // The stamp is stored and marked clean before conversion, so a failed localtime_r keeps the
    // given stamp and leaves the fields as they were.
    timeStamp = stamp;
    dirty = 0;
    const std::time_t t = static_cast<std::time_t>(stamp);
    std::tm local{};
    if (!localtime_r(&t, &local))
        return;
    year = static_cast<uint16_t>(local.tm_year + 1900);
    month = static_cast<uint16_t>(local.tm_mon + 1);
    day = static_cast<uint16_t>(local.tm_mday);
    // Only the low byte of weekday is replaced; its high byte is kept.
    weekday = static_cast<uint16_t>((weekday & 0xff00) | (local.tm_wday & 0xff));
    hour = static_cast<uint8_t>(local.tm_hour);
    minute = static_cast<uint8_t>(local.tm_min);
    second = static_cast<uint8_t>(local.tm_sec);
}

uint32_t engDateTime::GetTimeStamp()
{
    if (dirty) {
        std::tm local{};
        local.tm_year = static_cast<int>(year) - 1900;
        local.tm_mon = static_cast<int>(month & 0xff) - 1;
        local.tm_mday = day;
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_sec = second;
        local.tm_isdst = -1;  // the system's rules decide
        const std::time_t t = std::mktime(&local);
        // A mktime failure gives a stamp of 0, which is then cached as clean.
        timeStamp = t == static_cast<std::time_t>(-1) ? 0u : static_cast<uint32_t>(t);
        dirty = 0;
    }
    return timeStamp;
}
