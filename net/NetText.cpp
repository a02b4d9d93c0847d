/*
 * Formats a float as wide text, using integer text for whole values that fit in an int.
 */
#include "net/NetText.h"

#include <cmath>

#include "platform/engine/Platform.h"

WString FloatToWideString(float value)
{
    // Whole values pass ceil == floor, while NaN fails it. 2147483520 is the largest float below
    // 2^31, so the int cast is defined, and infinities and larger values go to string_ftoa.
    if (std::ceil(value) == std::floor(value) && std::fabs(value) < 2147483520.0f)
        return IntToWideString(static_cast<int>(value));
    char16_t buf[4096];
    Platform::string_ftoa(value, buf, 4096);
    return WString(buf);
}
