/*
 * Sets the colour of an engColoredItem from a four-channel colour, a three-channel colour or
 * separate channels, then calls OnColorChanged. engNamedItem's SetName does the same for the name
 * with OnNameChanged.
 */
#include "eng/engColoredItem.h"

void engColoredItem::SetColor(const TBaseColor<int>& color)
{
    m_color.r = color.r;
    m_color.g = color.g;
    m_color.b = color.b;
    m_color.a = color.a;
    OnColorChanged();
}

// Forms without alpha set it to 255.
void engColoredItem::SetColor(const TBaseColor3<int>& color)
{
    m_color.r = color.r;
    m_color.g = color.g;
    m_color.b = color.b;
    m_color.a = 255;
    OnColorChanged();
}

void engColoredItem::SetColor(int r, int g, int b)
{
    m_color.r = r;
    m_color.g = g;
    m_color.b = b;
    m_color.a = 255;
    OnColorChanged();
}

void engColoredItem::SetColor(int r, int g, int b, int a)
{
    m_color.r = r;
    m_color.g = g;
    m_color.b = b;
    m_color.a = a;
    OnColorChanged();
}

void engNamedItem::SetName(const String& name)
{
    // An unchanged name returns early, so OnNameChanged fires only on a real change, compared byte
    // for byte.
    if (static_cast<const std::string&>(name) == static_cast<const std::string&>(m_name))
        return;
    m_name = name;
    OnNameChanged();
}
