/*
 * An invisible marker, neither drawn, updated nor pointer-handled, that reports "init" to its
 * parent from OnTransformUpdated and, when anchored, follows parent resizes. m_reportPending gates
 * the report, m_once clears it after one report, and SetOnce re-arms it. m_parentSize is the base
 * for measuring size changes.
 */
#include "eng/layout/engLayoutTarget.h"

engLayoutTarget::engLayoutTarget()
{
    m_flags |= (1u << kFlagVisible) | (1u << kFlagFreeSize);
    m_flags &= ~((1u << kFlagDrawSelf) | (1u << kFlagUpdateSelf) | (1u << kFlagPointerHandling));
    m_skipInFocusSearch = true;
}

void engLayoutTarget::SetOnce(bool once)
{
    m_once = once;
    m_reportPending = true;
}

void engLayoutTarget::SetAnchor(bool anchor)
{
    if (anchor == m_anchor)
        return;
    m_anchor = anchor;
    // Recording the parent's size gives OnParentResized its base; without a parent the old base
    // stays.
    if (anchor && m_parent)
        m_parentSize = m_parent->GetSize();
}

void engLayoutTarget::OnTransformUpdated()
{
    if (!m_reportPending || !m_parent)
        return;
    if (m_once)
        m_reportPending = false;
    m_parent->OnChildEvent(engLayoutRequest(this, kRequestEvent, m_var.c_str(), engVariant("init")));
}

void engLayoutTarget::OnParentResized()
{
    if (!m_anchor || !m_parent)
        return;
    const vec2<float> size = m_parent->GetSize();
    const float dw = size.x - m_parentSize.x;
    const float dh = size.y - m_parentSize.y;
    if (dw == 0.0f && dh == 0.0f)
        return;
    const vec2<float> c = GetCenter();
    // The centre moves by half the change: a parent 40 wider moves it 20 right, or 20 left with
    // invX.
    SetCenter(c.x + (m_invX ? -dw : dw) / 2.0f, c.y + (m_invY ? -dh : dh) / 2.0f);
    m_parentSize = size;
}

void engLayoutTarget::ReadXml(const engXmlNode& element)
{
    engLayoutObject::ReadXml(element);
    element.GetBool("once", m_once);
    element.GetBool("anchor", m_anchor);
    if (m_anchor && m_parent)
        m_parentSize = m_parent->GetSize();
    element.GetBool("invX", m_invX);
    element.GetBool("invY", m_invY);
}

void engLayoutTarget::WriteXml(engXmlNode& element)
{
    engLayoutObject::WriteXml(element);
    element.SetBool("once", m_once);
    if (m_anchor) {
        element.SetAttribute("anchor", "1");
        if (m_invX)
            element.SetAttribute("invX", "1");
        if (m_invY)
            element.SetAttribute("invY", "1");
    }
}
