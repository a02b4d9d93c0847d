// Small value helpers shared by the dialogs and the layout kinds they use.
// Header-only, so that the layout toolkit can use them without linking the
// dialog library.
#pragma once

#include <vector>

#include "core/engVariant.h"

// value becomes a list of two floats: x, then y.
inline void MakeFloatPairList(engVariant& value, float x, float y)
{
    value = engVariant(std::vector<engVariant>{engVariant(x), engVariant(y)});
}
