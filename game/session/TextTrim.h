// Small text service of the session code that the framework's readers use.
#pragma once

#include "core/BaseString.h"

// Removes the spaces (code 32, nothing else) at both ends of the text, in
// place; a text of spaces becomes empty.
void WideStringTrim(WString& text);
