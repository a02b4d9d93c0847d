// Wide number texts used by the network screens and the variants.
#pragma once

#include "core/BaseString.h"

// Wide text of a float: whole values without a fraction ("3"), otherwise the
// shortest text that reads back as the same float.
WString FloatToWideString(float value);
