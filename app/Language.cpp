/*
 * Holds the flag for languages written without spaces, recomputed from the chosen language's name.
 */
#include "app/Language.h"

bool g_spacelessLanguage = false;

bool IsSpacelessLanguage(const String& languageName)
{
    // Exact, case-sensitive match, so "Japanese" gives false.
    return languageName == "japanese" || languageName == "korean" || languageName == "chinese" ||
           languageName == "chinese_t";
}

void UpdateSpacelessLanguage(const String& languageName)
{
    g_spacelessLanguage = IsSpacelessLanguage(languageName);
}
