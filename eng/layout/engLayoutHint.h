// Pop-up hints for the objects of one layout. When the pointer rests on a
// registered object for a delay (or on a press, by mode) the hint fills its
// text object, is placed next to the pointer or the object, kept inside the
// screen horizontally and shown; it hides again when the pointer leaves.
// The pop-up is made of ordinary objects of the layout, found by their var:
// prefix + "Hint" (the pop-up), prefix + "HintText" (its text) and prefix +
// "HintTarget" (an optional anchor point inside it). The owner forwards
// pointer events and frame updates.
#pragma once

#include <cstdint>
#include <map>

#include "core/BaseString.h"
#include "core/Geometry.h"

class engLayout;
class engLayoutObject;

class engLayoutHint {
public:
    enum ShowMode : int32_t { kShowAfterDelay = 0, kShowOnPress = 1, kShowAfterDelayOrPress = 2 };
    enum Placement : int32_t { kAtObjectCentre = 0, kAtPointer = 1 };

    // An object's own text (empty: the object's hint text) and the
    // parameters put in for "%<index>".
    struct Entry {
        WString text;
        std::map<uint8_t, WString> params;
    };

    engLayoutHint(engLayout* layout, const String& prefix, float delay, int32_t showMode);
    virtual ~engLayoutHint();
    engLayoutHint(const engLayoutHint&) = delete;
    engLayoutHint& operator=(const engLayoutHint&) = delete;

    // Registers every object of the layout that has a hint text.
    virtual void Attach();
    virtual void ShowFor(engLayoutObject* object);
    virtual void ShowAt(const vec2<float>& point, const WString& text);
    virtual void Hide();
    virtual bool IsShown() const { return m_shown; }
    virtual void Update(float seconds);
    virtual void OnPointer(int32_t kind, int32_t x, int32_t y);
    // A non-empty text becomes the object's own text; an empty one removes
    // its entry.
    virtual void SetText(engLayoutObject* object, const WString& text);
    virtual engLayoutObject* SetText(const char* var, const WString& text);
    virtual void SetParam(engLayoutObject* object, uint8_t index, const WString& text);
    virtual engLayoutObject* SetParam(const char* var, uint8_t index, const WString& text);
    virtual void SetDisabled(bool disabled);
    virtual bool IsDisabled() const { return m_disabled; }
    virtual engLayoutObject* GetHintObject() const { return m_hintObject; }
    virtual engLayoutObject* GetTextObject() const { return m_textObject; }
    virtual engLayoutObject* GetTargetObject() const { return m_targetObject; }
    virtual engLayoutObject* GetCurrentObject() const { return m_current; }
    // Runs before the pop-up is placed.
    virtual void OnBeforeShow(engLayoutObject* object) { (void)object; }

    // The text ShowFor would show for the object.
    WString TextFor(engLayoutObject* object) const;
    bool IsRegistered(const engLayoutObject* object) const { return m_registry.count(const_cast<engLayoutObject*>(object)) != 0; }
    // Forgets an object that is going away.
    void Forget(engLayoutObject* object);
    float GetTimer() const { return m_timer; }

    // Set by derived hints.
    int32_t hideMode = 1;
    int32_t placement = kAtPointer;

protected:
    engLayoutObject* HitAt(int32_t x, int32_t y);

    bool m_disabled = false;
    bool m_shown = false;
    engLayout* m_layout = nullptr;
    engLayoutObject* m_hintObject = nullptr;
    engLayoutObject* m_textObject = nullptr;
    engLayoutObject* m_targetObject = nullptr;
    int32_t m_showMode = kShowAfterDelay;
    std::map<engLayoutObject*, Entry> m_registry;
    engLayoutObject* m_current = nullptr;
    float m_timer = 0.0f;
    float m_delay = 0.0f;
};
