#include "game/session/TextTrim.h"

void WideStringTrim(WString& text)
{
    size_t start = 0;
    while (start < text.size() && text[start] == u' ')
        ++start;
    size_t end = text.size();
    while (end > start && text[end - 1] == u' ')
        --end;
    // Reassigns only when something was cut; a text of three spaces gives start 3 and end 3, and
    // so becomes empty.
    if (start > 0 || end < text.size())
        text = WString(text.substr(start, end - start));
}
