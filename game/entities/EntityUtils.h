// Small operations of the entity subsystem that the rest of the program
// uses: colours carried in variants as lists of integers.
#pragma once

#include "core/Color.h"
#include "core/engVariant.h"

// The variant becomes a list of four integers: red, green, blue, alpha.
void ColorToVariant(engVariant& variant, const TBaseColor<int>& color);
// Reads a list of at least three integers (red, green, blue and an
// optional alpha, 255 when absent). On false the colour is not to be used:
// the channels read before the failing element already hold new values.
bool VariantToColor(const engVariant& variant, TBaseColor<int>& color);
