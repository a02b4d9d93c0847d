// Mix-ins of drawable objects: a colour holder and a name holder.
#pragma once

#include "core/BaseString.h"
#include "core/Color.h"

// The colour of sprites, font references and layout objects; starts opaque
// white. The setters store the values as given (no clamping) and then call
// OnColorChanged.
class engColoredItem {
public:
    virtual ~engColoredItem() = default;

    virtual void SetColor(const TBaseColor<int>& color);
    virtual void SetColor(const TBaseColor3<int>& color);  // alpha 255
    virtual void SetColor(int r, int g, int b);            // alpha 255
    virtual void SetColor(int r, int g, int b, int a);
    // The held colour; callers may change it in place.
    virtual TBaseColor<int>& GetColor() { return m_color; }
    virtual void OnColorChanged() {}

    const TBaseColor<int>& GetColor() const { return m_color; }

protected:
    TBaseColor<int> m_color = TBaseColor<int>::White();
};

// The name of layout objects. SetName compares byte-wise first and does
// nothing for an equal name.
class engNamedItem {
public:
    virtual ~engNamedItem() = default;
    virtual void OnNameChanged() {}

    void SetName(const String& name);
    const String& GetName() const { return m_name; }

protected:
    String m_name;
};
