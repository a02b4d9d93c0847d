// The quick test of whether a wide text looks like a number.
#pragma once

#include "core/BaseString.h"

// True when the text is not empty and every character is a digit 0-9 or one
// of '+', '-' and '.'. Nothing else is checked: "+-." passes.
inline bool IsNumberText(const WString& text)
{
    if (text.empty())
        return false;
    for (char16_t c : text) {
        if (!((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.'))
            return false;
    }
    return true;
}
