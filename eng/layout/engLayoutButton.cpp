/*
 * Drives a button's look, sounds and events from pointer hover and clicks. A plain button moves
 * between normal, hovered and pressed and fires click and unclick. A checkable button toggles its
 * checked state on each press of button 0 and reports the state under its value name, both to its
 * parent and as an event. OnRequest lets a group set the state silently or check the button whose
 * value matches a given name. The check box reuses these paths but is forced to be checkable and
 * draws its check mark on top.
 */
#include "eng/layout/engLayoutButton.h"

#include "eng/engGameApp.h"
#include "eng/engParticles.h"
#include "platform/engine/Platform.h"

namespace {

bool IsMobileDevice()
{
    engGameApp* app = engGameApp::Current();
    return app && app->IsMobile();
}

}  // namespace

engLayoutButton::engLayoutButton() : engLayoutImageHolder(4, 2)
{
    // By default the effect is drawn before the images, and a new button is 50 by 50.
    m_effectBefore = 1;
    SetSize(50.0f, 50.0f);
}

void engLayoutButton::SetCheckable(bool checkable)
{
    if (checkable == m_checkable)
        return;
    // The button is unchecked while it is still checkable, so the click sound and the report go
    // out; if the flag were cleared first, SetChecked would change the state silently.
    if (m_checkable && m_checked)
        SetChecked(false);
    m_checkable = checkable;
}

void engLayoutButton::StartEffect()
{
    if (m_effect)
        m_effect->Start(GetWorldCenter());
}

void engLayoutButton::ReportChecked(bool toParent)
{
    // The parent receives the value name together with the state, while the event names the value
    // only when one is set.
    if (toParent && m_parent)
        m_parent->OnChildEvent(engLayoutRequest(this, kRequestKindParam, m_value.c_str(), engVariant(m_checked)));
    FireEvent(kRequestKindParam, engVariant(m_checked), m_value.empty() ? nullptr : m_value.c_str());
}

void engLayoutButton::SetChecked(bool checked)
{
    if (checked == m_checked)
        return;
    m_checked = checked;
    // A button that is not checkable keeps the state without playing a sound, changing its look or
    // reporting.
    if (!m_checkable)
        return;
    PlaySound(kSoundClick);
    ShowChecked(checked);
    ReportChecked(true);
}

void engLayoutButton::ShowChecked(bool checked)
{
    if (checked) {
        m_visualState = kPressed;
        StartEffect();
    } else {
        m_visualState = m_hovered ? kHovered : kNormal;
        if (m_effect)
            m_effect->StopEmitting(0);
    }
}

int32_t engLayoutButton::OnInit()
{
    if (m_checkable) {
        // At start the parent is told only about a checked button, while the event reports either
        // state.
        if (m_checked && m_parent)
            m_parent->OnChildEvent(engLayoutRequest(this, kRequestKindParam, m_value.c_str(), engVariant(true)));
        FireEvent(kRequestKindParam, engVariant(m_checked), m_value.empty() ? nullptr : m_value.c_str());
    }
    return 1;
}

int32_t engLayoutButton::OnPrecache()
{
    if (!engLayoutImageHolder::OnPrecache())
        return 0;
    // A checked button starts its effect again once the base precache succeeds.
    if (m_checkable && m_checked)
        StartEffect();
    return 1;
}

void engLayoutButton::OnHover(bool inside)
{
    // A checkable button only switches between normal and hovered as the pointer moves, so the
    // pressed look of a checked state stays and its effect is left alone.
    if (m_checkable) {
        if (inside && m_visualState == kNormal) {
            m_visualState = kHovered;
            PlaySound(kSoundHover);
        } else if (!inside && m_visualState == kHovered) {
            m_visualState = kNormal;
        }
        return;
    }
    if (inside) {
        m_visualState = kHovered;
        PlaySound(kSoundHover);
        StartEffect();
    } else {
        // Leaving while pressed counts as a release, so unclick is fired.
        if (m_visualState == kPressed)
            FireEvent(kRequestEvent, engVariant("unclick"), nullptr);
        m_visualState = kNormal;
        if (m_effect)
            m_effect->StopEmitting(10);
    }
}

void engLayoutButton::OnClick(int32_t button, bool pressed)
{
    if (button != 0)
        return;
    if (m_checkable) {
        if (pressed)
            SetChecked(!m_checked);
        return;
    }
    // For a plain button, a press fires click and a release fires unclick and shows hovered, each
    // only when the look actually changes.
    if (pressed) {
        if (m_visualState != kPressed) {
            m_visualState = kPressed;
            PlaySound(kSoundClick);
            FireEvent(kRequestEvent, engVariant("click"), nullptr);
        }
    } else if (m_visualState != kHovered) {
        m_visualState = kHovered;
        FireEvent(kRequestEvent, engVariant("unclick"), nullptr);
    }
}

void engLayoutButton::OnRequest(const engLayoutRequest& request)
{
    if (!m_checkable)
        return;
    if (request.kind == kRequestKindParam) {
        bool checked = false;
        // A true/false value sets the state and look without a sound or report; any other value
        // asks for the current state back.
        if (request.value.ToBool(checked)) {
            m_checked = checked;
            ShowChecked(checked);
        } else {
            FireEvent(kRequestKindParam, engVariant(m_checked), nullptr);
        }
    } else if (request.kind == kRequestKindParam + 1) {
        // The button checks itself when the request names its value, and SetChecked then reports
        // the new state.
        if (Platform::string_compare(request.name.c_str(), m_value.c_str(), false) == 0)
            SetChecked(true);
    }
}

void engLayoutButton::DrawEffect()
{
    if (m_effect)
        m_effect->Draw();
}

void engLayoutButton::DrawHoveredImage()
{
    if (IsMobileDevice() || !DrawImage(kImageHovered, vec2<float>(0.0f, 0.0f)))
        DrawImage(kImageNormal, vec2<float>(0.0f, 0.0f));
}

void engLayoutButton::OnDraw()
{
    if (m_effectBefore)
        DrawEffect();
    ApplyDrawColor();
    const vec2<float> zero(0.0f, 0.0f);
    // A disabled button shows the disabled picture if it can be drawn; otherwise the state
    // decides, and a pressed look falls back to hovered or normal when no pressed picture draws.
    if (!(IsEnabled() == false && DrawImage(kImageDisabled, zero))) {
        switch (m_visualState) {
        case kNormal: DrawImage(kImageNormal, zero); break;
        case kHovered: DrawHoveredImage(); break;
        case kPressed:
            if (!DrawImage(kImagePressed, zero)) {
                if (m_hovered)
                    DrawHoveredImage();
                else
                    DrawImage(kImageNormal, zero);
            }
            break;
        default: break;
        }
    }
    if (!m_effectBefore)
        DrawEffect();
}

void engLayoutButton::ReadXml(const engXmlNode& element)
{
    engLayoutImageHolder::ReadXml(element);
    element.GetBool("checkable", m_checkable);
    element.GetBool("checked", m_checked);
    String value;
    if (element.GetAttribute("value", value))
        m_value = value;
    element.GetBool("pixelMask", m_pixelMask);
    // A checked state read from XML only sets the look, and OnInit reports it later.
    if (m_checkable && m_checked)
        m_visualState = kPressed;
}

void engLayoutButton::WriteXml(engXmlNode& element)
{
    engLayoutImageHolder::WriteXml(element);
    if (m_checkable)
        element.SetAttribute("checkable", "1");
    if (m_checked)
        element.SetAttribute("checked", "1");
    if (!m_value.empty())
        element.SetAttribute("value", m_value.c_str());
    if (m_pixelMask)
        element.SetAttribute("pixelMask", "1");
}

// ---- Check box ------------------------------------------------------------------------

engLayoutCheckbox::engLayoutCheckbox()
{
    m_checkable = true;
}

void engLayoutCheckbox::SetCheckable(bool checkable)
{
    (void)checkable;
    engLayoutButton::SetCheckable(true);
}

void engLayoutCheckbox::OnDraw()
{
    if (m_effectBefore)
        DrawEffect();
    ApplyDrawColor();
    const vec2<float> zero(0.0f, 0.0f);
    if (m_visualState == kNormal)
        DrawImage(kImageNormal, zero);
    else if (m_visualState == kHovered || m_visualState == kPressed)
        DrawHoveredImage();
    if (!m_effectBefore) {
        DrawEffect();
        // The draw colour is applied again after the effect so the check mark uses this object's
        // colour.
        ApplyDrawColor();
    }
    // The pressed picture is the check mark, drawn over the box whenever the button is checked,
    // whatever its look.
    if (m_checked)
        DrawImage(kImagePressed, zero);
}
