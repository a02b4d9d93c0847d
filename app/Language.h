// Language facts the settings keep for the rest of the program.
#pragma once

#include "core/BaseString.h"

// True while the chosen language writes without spaces between words; the
// text objects then break lines between any two characters.
extern bool g_spacelessLanguage;

// True for "japanese", "korean", "chinese" and "chinese_t".
bool IsSpacelessLanguage(const String& languageName);
// Recomputes g_spacelessLanguage from the language just chosen (at start-up
// and on each change of language).
void UpdateSpacelessLanguage(const String& languageName);
