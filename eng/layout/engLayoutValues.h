// Values that layout objects exchange with their screen and with game code:
// the toolkit's conversions of engVariant, the request record that carries
// a property request or a screen event, and the variable store of objects.
#pragma once

#include <cstdint>
#include <map>

#include "core/Color.h"
#include "core/HashString.h"
#include "core/engVariant.h"

class engLayoutObject;

// Request kinds: 1 an event with a value; 2 to 8 the property requests;
// 9 and above the parameters of an object's kind (9 + index).
enum engLayoutRequestKind : int32_t {
    kRequestEvent = 1,
    kRequestVisible = 2,
    kRequestEnabled = 3,
    kRequestCenter = 4,
    kRequestAngle = 5,
    kRequestScale = 6,
    kRequestColor = 7,
    kRequestAlpha = 8,
    kRequestKindParam = 9,
};

// Integer or float v: (v, v); a text starting with a decimal digit read as
// a float: (v, v); a list of at least two elements whose first two convert
// to floats. Nothing else converts (a pair neither).
bool ToFloatPair(const engVariant& value, float& x, float& y);
// A list of three or four integers: red, green, blue and alpha (255 when
// absent). The colour is only written when the whole conversion succeeds.
bool ToColor(const engVariant& value, TBaseColor<int>& color);
// Makes the variant the empty one.
void Clear(engVariant& value);

// A property request or a screen event: engLayout::Request.
struct engLayoutRequest {
    int32_t kind = 0;
    engLayoutObject* sender = nullptr;  // the object that raised an event; null for code
    HashStringBase<32> name;            // the event's name, normally the sender's var
    engVariant value;

    engLayoutRequest() = default;
    engLayoutRequest(engLayoutObject* sender, int32_t kind, const char* name, const engVariant& value);

    // The name's text equals text (case-sensitive).
    bool IsName(const char* text) const;
    // An event (kind 1) whose value as text equals text.
    bool IsValue(const char* text) const;
    bool IsClick() const { return IsValue("click"); }
    bool IsUnclick() const { return IsValue("unclick"); }
};

// Named values that game code attaches to a layout object. Names are kept
// by their 32-bit hash only; a missing name reads as the empty variant.
class engLayoutVariables {
public:
    // An empty value removes the entry (and adds nothing for a new name).
    void Set(const HashStringBase<32>& name, const engVariant& value);
    const engVariant& Get(const HashStringBase<32>& name) const;
    bool Has(const HashStringBase<32>& name) const { return m_values.count(name.GetHash()) != 0; }
    int Count() const { return static_cast<int>(m_values.size()); }
    void Clear() { m_values.clear(); }

private:
    std::map<uint32_t, engVariant> m_values;
    engVariant m_empty;
};
