/*
 * Carries colours in variants as lists of integers, writing four channels and reading three or
 * four.
 */
#include "game/entities/EntityUtils.h"

void ColorToVariant(engVariant& variant, const TBaseColor<int>& color)
{
    std::vector<engVariant> list;
    list.reserve(4);
    list.emplace_back(color.r);
    list.emplace_back(color.g);
    list.emplace_back(color.b);
    list.emplace_back(color.a);
    variant = engVariant(list);
}

bool VariantToColor(const engVariant& variant, TBaseColor<int>& color)
{
    if (variant.GetKind() != engVariant::kList)
        return false;
    const std::vector<engVariant>& list = variant.GetList();
    // A list that is too short fails before any channel is written.
    if (list.size() < 3)
        return false;
    if (!list[0].ToInt(color.r) || !list[1].ToInt(color.g) || !list[2].ToInt(color.b))
        return false;
    // Elements past the fourth are ignored.
    if (list.size() >= 4)
        return list[3].ToInt(color.a);
    color.a = 255;
    return true;
}
