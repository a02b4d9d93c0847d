/*
 * Shows a pop-up hint for objects of one layout, driven by pointer events and frame updates that
 * the owner forwards. OnPointer tracks which registered object is under the pointer, and the timer
 * in Update counts down the delay before ShowFor. ShowFor builds the text from the registry and
 * ShowAt places and reveals the hint object. m_current, m_shown and m_timer are shared by these
 * paths, and hideMode decides when a shown hint goes away.
 */
#include "eng/layout/engLayoutHint.h"

#include "core/engVariant.h"
#include "eng/engGraphics.h"
#include "eng/engInput.h"
#include "eng/engLog.h"
#include "eng/layout/engLayout.h"

namespace {

vec2<int> Pointer()
{
    const engInput* input = engInput::Instance();
    return vec2<int>(input->pointerX, input->pointerY);
}

}  // namespace

engLayoutHint::engLayoutHint(engLayout* layout, const String& prefix, float delay, int32_t showMode)
    : m_layout(layout), m_showMode(showMode), m_delay(delay)
{
    // Without a layout or a hint object the hint stays inert: every method that needs m_hintObject
    // returns early.
    if (!layout) {
        LogWrite(kLogError, "engLayoutHint::engLayoutHint() Bad layout pointer");
        return;
    }
    m_hintObject = layout->FindObject((prefix + "Hint").c_str());
    if (!m_hintObject) {
        LogWrite(kLogWarning, "engLayoutHint::engLayoutHint() Can't find '" + prefix + "Hint' object in layout '" +
                                  layout->GetName() + "'");
        return;
    }
    // The pop-up starts hidden. Its text and anchor objects are optional and may stay null.
    m_hintObject->SetFlag(engLayoutObject::kFlagVisible, false);
    m_textObject = layout->FindObject((prefix + "HintText").c_str());
    m_targetObject = layout->FindObject((prefix + "HintTarget").c_str());
}

engLayoutHint::~engLayoutHint() = default;

void engLayoutHint::Attach()
{
    if (!m_hintObject || !m_layout)
        return;
    m_layout->ForEachObject(
        [](engLayoutObject* object, void* context) {
            auto* registry = static_cast<std::map<engLayoutObject*, Entry>*>(context);
            // Only objects with a hint text are added, and existing entries are kept, so calling
            // Attach again does not wipe texts or params.
            if (!object->GetHintText().empty() && !registry->count(object))
                (*registry)[object] = Entry();
            return true;
        },
        &m_registry);
}

WString engLayoutHint::TextFor(engLayoutObject* object) const
{
    auto it = m_registry.find(object);
    if (it == m_registry.end())
        return object->GetHintText();
    // Each "%<index>" is replaced by its parameter, e.g. params {1: "5"} turn "Cost %1" into "Cost
    // 5".
    WString text = it->second.text.empty() ? object->GetHintText() : it->second.text;
    for (const auto& [index, value] : it->second.params)
        WStringReplace(text, u"%" + IntToWideString(index), value);
    return text;
}

void engLayoutHint::ShowFor(engLayoutObject* object)
{
    if (m_disabled || !object)
        return;
    m_current = object;
    const WString text = TextFor(object);
    OnBeforeShow(object);
    // Placement chooses the point: the object's box centre or the current pointer position.
    if (placement == kAtObjectCentre) {
        ShowAt(object->GetOBB().GetCenter(), text);
    } else if (placement == kAtPointer) {
        const vec2<int> p = Pointer();
        ShowAt(vec2<float>(static_cast<float>(p.x), static_cast<float>(p.y)), text);
    }
}

void engLayoutHint::ShowAt(const vec2<float>& point, const WString& text)
{
    if (m_disabled)
        return;
    // Hides any previous pop-up first, so only one is shown at a time.
    Hide();
    if (!m_hintObject)
        return;
    m_shown = true;
    m_hintObject->SetFlag(engLayoutObject::kFlagVisible, true);
    if (m_textObject)
        m_textObject->ProcessRequest(engLayoutRequest(nullptr, kRequestKindParam, "", engVariant(text)));
    // Updated before the size and anchor are read, so they match the new text.
    m_hintObject->Update(0.0f);

    float x = point.x;
    float y = point.y;
    const vec2<float> scale = m_hintObject->GetScale();
    // The anchor's centre, scaled, is subtracted so that the anchor point inside the pop-up lands
    // on the requested point.
    if (m_targetObject) {
        const vec2<float> t = m_targetObject->GetCenter();
        x -= scale.x * t.x;
        y -= scale.y * t.y;
    }
    const float half = scale.x * m_hintObject->GetSize().x / 2.0f;
    const float screenWidth = static_cast<float>(engGraphics::Instance()->GetScreenSize().x);
    // Keeps the pop-up inside the screen horizontally, e.g. screen width 800 and half width 100
    // move x = 750 back to 700. It is not clamped vertically.
    if (x - half < 0.0f)
        x = half;
    if (x + half > screenWidth)
        x = screenWidth - half;

    vec2<float> origin(0.0f, 0.0f);
    if (engLayout* layout = m_hintObject->GetLayout())
        origin = layout->GetCenter();
    // Screen coordinates are turned into the layout's frame by subtracting the layout's centre.
    m_hintObject->SetCenter(vec2<float>(x, y) - origin);
    m_hintObject->Update(0.0f);
    m_hintObject->OnPointer(10, Pointer());
}

void engLayoutHint::Hide()
{
    if (!m_shown || !m_hintObject)
        return;
    m_hintObject->SetFlag(engLayoutObject::kFlagVisible, false);
    m_shown = false;
}

void engLayoutHint::Update(float seconds)
{
    if (!m_current)
        return;
    if (!m_shown) {
        // A pending object that has become invisible is dropped and the timer is reset.
        if (!m_current->IsVisible()) {
            m_current = nullptr;
            m_timer = 0.0f;
            return;
        }
        m_timer -= seconds;
        // When the delay runs out the timer is reloaded and the hint is shown, unless it is only
        // shown on a press.
        if (m_timer < 0.0f) {
            m_timer = m_delay;
            if (m_showMode != kShowOnPress)
                ShowFor(m_current);
        }
    } else if (hideMode == 3) {
        m_timer -= seconds;
        if (m_timer <= 0.0f)
            Hide();
    }
}

// Returns the first visible registered object whose box contains the point, taken in the map's
// pointer order.
engLayoutObject* engLayoutHint::HitAt(int32_t x, int32_t y)
{
    for (auto& [object, entry] : m_registry) {
        (void)entry;
        if (object->IsVisible() && object->IsVisibleInTree() &&
            object->GetOBB().Contains(static_cast<float>(x), static_cast<float>(y)))
            return object;
    }
    return nullptr;
}

void engLayoutHint::OnPointer(int32_t kind, int32_t x, int32_t y)
{
    engLayoutObject* hit = HitAt(x, y);
    if (hit == m_current) {
        // The pointer stays on the same object. With no object or with hideMode 0 any hint is
        // hidden and the delay starts again.
        if (!hit || hideMode == 0) {
            Hide();
            m_timer = m_delay;
            return;
        }
        switch (kind) {
        case 4:
        case 7:
            // For kinds 4 and 7, press mode shows the hint at once, while delay-or-press mode
            // zeroes the timer so the next Update shows it.
            if (m_showMode == kShowOnPress) {
                m_timer = m_delay;
                ShowFor(m_current);
            } else if (m_showMode == kShowAfterDelayOrPress) {
                m_timer = 0.0f;
            }
            break;
        case 10:
        case 12:
            // A shown pop-up at the pointer follows it; a pending one still
            // waits for its delay.
            if (placement == kAtPointer && m_shown)
                ShowFor(m_current);
            break;
        default: break;
        }
        return;
    }
    // With hideMode 2 a shown hint stays while the pointer is over the pop-up itself.
    if (m_shown && hideMode == 2 && m_hintObject &&
        m_hintObject->GetOBB().Contains(static_cast<float>(x), static_cast<float>(y)))
        return;
    // With hideMode 3 a shown hint ignores everything but kind 4 on a registered object, which
    // moves the hint to that object straight away.
    if (m_shown && hideMode == 3) {
        if (!hit || kind != 4)
            return;
        Hide();
        m_timer = m_delay;
        m_current = hit;
        ShowFor(hit);
        return;
    }
    // The pointer moved to another object or to none: hide, track the new one and restart the
    // delay.
    Hide();
    m_current = hit;
    m_timer = m_delay;
}

void engLayoutHint::SetText(engLayoutObject* object, const WString& text)
{
    if (!object)
        return;
    // An empty text erases the whole entry, including its params.
    if (!text.empty())
        m_registry[object].text = text;
    else
        m_registry.erase(object);
    if (m_shown && object == m_current)
        ShowFor(object);
}

engLayoutObject* engLayoutHint::SetText(const char* var, const WString& text)
{
    engLayoutObject* object = m_layout ? m_layout->FindObject(var) : nullptr;
    if (object)
        SetText(object, text);
    return object;
}

void engLayoutHint::SetParam(engLayoutObject* object, uint8_t index, const WString& text)
{
    if (!object)
        return;
    // An empty text removes only that parameter index; the entry stays.
    if (!text.empty()) {
        m_registry[object].params[index] = text;
    } else {
        auto it = m_registry.find(object);
        if (it != m_registry.end())
            it->second.params.erase(index);
    }
    // When the object is the current one, ShowFor is called again to refresh the text.
    if (object == m_current)
        ShowFor(object);
}

engLayoutObject* engLayoutHint::SetParam(const char* var, uint8_t index, const WString& text)
{
    engLayoutObject* object = m_layout ? m_layout->FindObject(var) : nullptr;
    if (object)
        SetParam(object, index, text);
    return object;
}

void engLayoutHint::SetDisabled(bool disabled)
{
    if (disabled == m_disabled)
        return;
    // Hidden before the flag changes; while disabled, ShowFor and ShowAt do nothing.
    Hide();
    m_disabled = disabled;
}

void engLayoutHint::Forget(engLayoutObject* object)
{
    m_registry.erase(object);
    if (m_current == object) {
        Hide();
        m_current = nullptr;
    }
}
