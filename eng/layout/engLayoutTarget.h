// The "target" kind: an invisible marker that keeps its distance to an edge
// of its parent when the parent is resized, and reports "init" to its
// parent when it is placed (once, or on every placement).
#pragma once

#include <cstdint>

#include "eng/layout/engLayoutObject.h"

class engLayoutTarget : public engLayoutObject {
public:
    engLayoutTarget();
    ~engLayoutTarget() override = default;

    // Also arms the next report.
    virtual void SetOnce(bool once);
    virtual bool IsOnce() const { return m_once; }
    virtual void SetAnchor(bool anchor);
    virtual bool IsAnchor() const { return m_anchor; }
    virtual void SetInvX(bool inv) { m_invX = inv; }
    virtual bool IsInvX() const { return m_invX; }
    virtual void SetInvY(bool inv) { m_invY = inv; }
    virtual bool IsInvY() const { return m_invY; }

    void OnTransformUpdated() override;
    void OnParentResized() override;
    void ReadXml(const engXmlNode& element) override;
    void WriteXml(engXmlNode& element) override;

    bool IsReportPending() const { return m_reportPending; }

private:
    bool m_reportPending = true;
    bool m_once = true;
    bool m_anchor = false;
    vec2<float> m_parentSize{0.0f, 0.0f};
    bool m_invX = false;
    bool m_invY = false;
};
