/*
 * Lays out the object's visible children in a row or a column and sizes the object to fit them.
 * Each child has an ArrangeEntry holding its scaled size, centre and visibility. The setters and
 * child hooks only change the entries or mark them dirty; Update rebuilds the entries when a
 * visibility changes or a child has gone, then calls ArrangeChildren once. ArrangeChildren works
 * out the size, fires the size event when it changes, and writes each child's centre, and
 * OnChildTransformChanged keeps the child at that centre. With resize-parent on, the parent takes
 * this object's scaled size and follows its moves, while this object stays at centre (0, 0).
 */
#include "eng/layout/engLayoutArrange.h"

#include <algorithm>
#include <cmath>

#include "eng/layout/engLayout.h"
#include "game/ui/DialogValues.h"
#include "platform/engine/IEngine.h"
#include "platform/engine/Platform.h"

engLayoutArrange::engLayoutArrange()
{
    // The free-size flag is cleared and the size is not saved, because ArrangeChildren sets the
    // size itself.
    m_flags &= ~(1u << kFlagFreeSize);
    m_saveSize = false;
}

// ---- Settings ----------------------------------------------------------------------

int32_t engLayoutArrange::SetSpacing(int32_t spacing)
{
    if (spacing != m_spacing) {
        m_spacing = spacing;
        m_dirty = true;
    }
    return g_engine ? g_engine->SetLayoutParam(4) : 0;
}

void engLayoutArrange::SetBorder(int32_t index, int32_t value)
{
    // Indices outside 0..3 are ignored when setting and read back as 0.
    if (index < 0 || index > 3 || m_border[index] == value)
        return;
    m_border[index] = value;
    m_dirty = true;
}

int32_t engLayoutArrange::GetBorder(int32_t index) const
{
    return index >= 0 && index <= 3 ? m_border[index] : 0;
}

void engLayoutArrange::SetOrient(int32_t orient)
{
    if (orient == m_orient)
        return;
    m_orient = orient;
    m_dirty = true;
}

void engLayoutArrange::SetAlign(int32_t align)
{
    if (align == m_align)
        return;
    m_align = align;
    m_dirty = true;
    // Clearing the applied size makes the next arrangement set the size and fire its event, even
    // when the size has not changed.
    m_appliedSize = vec2<float>(0.0f, 0.0f);
}

void engLayoutArrange::SetMin(const vec2<int>& min)
{
    // Negative parts become 0, and each part is capped by its maximum when that maximum is
    // positive; a maximum of 0 means no cap.
    vec2<int> v(std::max(0, min.x), std::max(0, min.y));
    if (m_max.x > 0 && v.x > m_max.x)
        v.x = m_max.x;
    if (m_max.y > 0 && v.y > m_max.y)
        v.y = m_max.y;
    if (v == m_min)
        return;
    m_min = v;
    m_dirty = true;
}

void engLayoutArrange::SetMax(const vec2<int>& max)
{
    // Each part is raised to at least the minimum, so with min (50, 20) a call with (0, 0) stores
    // (50, 20) and the cap stays in place.
    const vec2<int> v(std::max(max.x, m_min.x), std::max(max.y, m_min.y));
    if (v == m_max)
        return;
    m_max = v;
    m_dirty = true;
}

bool engLayoutArrange::ParentIsSameKind() const
{
    return m_parent && Platform::string_compare(m_parent->GetKindName(), GetKindName(), false) == 0;
}

void engLayoutArrange::ResizeParentToSelf()
{
    if (!m_parent)
        return;
    const vec2<float> scale = GetScale();
    // The parent gets this object's size times its scale, so a 100 by 40 object at scale 2 makes
    // the parent 200 by 80.
    m_parent->SetSize(m_size.x * scale.x, m_size.y * scale.y);
}

void engLayoutArrange::SetResizeParent(bool on)
{
    if (on == m_resizeParent)
        return;
    m_resizeParent = on;
    m_saveCenter = true;
    if (!on)
        return;
    // The parent can follow only if it exists, is not the layout root and is not another arrange
    // object; otherwise the flag goes back to off.
    const bool accepted = m_parent && m_parent != static_cast<engLayoutObject*>(m_layout) && !ParentIsSameKind();
    if (!accepted) {
        m_resizeParent = false;
        return;
    }
    m_saveCenter = false;
    SetCenter(0.0f, 0.0f);
    ResizeParentToSelf();
}

// ---- Entries and arrangement ---------------------------------------------------------

void engLayoutArrange::RefreshEntries()
{
    // The entries are rebuilt from the children in order, each reading the child's scaled size,
    // current centre and visibility; hidden children keep their entries but are skipped when
    // arranging.
    m_dirty = true;
    m_entries.clear();
    for (engLayoutObject* child : m_children) {
        ArrangeEntry e;
        e.child = child;
        const vec2<float> size = child->GetSize();
        const vec2<float> scale = child->GetScale();
        e.scaledWidth = size.x * scale.x;
        e.scaledHeight = size.y * scale.y;
        const vec2<float> centre = child->GetCenter();
        e.centreX = centre.x;
        e.centreY = centre.y;
        e.visible = child->IsVisible();
        m_entries.push_back(e);
    }
    m_dirty = true;
}

void engLayoutArrange::DropStaleEntries()
{
    for (const ArrangeEntry& e : m_entries) {
        // A single child that can no longer be found rebuilds all entries, and the loop stops
        // because the rebuild replaced the vector it walks.
        if (IndexOfChild(e.child) < 0) {
            RefreshEntries();
            return;
        }
    }
}

void engLayoutArrange::ArrangeChildren()
{
    const float left = static_cast<float>(m_border[0]);
    const float top = static_cast<float>(m_border[1]);
    const float right = static_cast<float>(m_border[2]);
    const float bottom = static_cast<float>(m_border[3]);

    // 1. The content's extent.
    int n = 0;
    float sumW = 0.0f, sumH = 0.0f, maxW = 0.0f, maxH = 0.0f;
    for (const ArrangeEntry& e : m_entries) {
        if (!e.visible)
            continue;
        ++n;
        sumW += e.scaledWidth;
        sumH += e.scaledHeight;
        maxW = std::max(maxW, e.scaledWidth);
        maxH = std::max(maxH, e.scaledHeight);
    }
    float contentW = 0.0f, contentH = 0.0f;
    const float gaps = n > 0 ? static_cast<float>(m_spacing) * static_cast<float>(n - 1) : 0.0f;
    // Example (row): widths 40 and 60, heights 20 and 30 and spacing 5 give contentW 105 and
    // contentH 30. Any orientation other than row or column leaves the content at 0 by 0.
    if (m_orient == kRow) {
        contentW = sumW + gaps;
        contentH = maxH;
    } else if (m_orient == kColumn) {
        contentH = sumH + gaps;
        contentW = maxW;
    }

    // 2. With the border, at least 30 each way.
    float W = static_cast<float>(m_border[0] + m_border[2]) + contentW;
    float H = static_cast<float>(m_border[1] + m_border[3]) + contentH;
    W = std::max(W, kMinimumSide);
    H = std::max(H, kMinimumSide);

    // 3. The minimum adds whole units and keeps the fraction.
    int extraW = m_min.x - static_cast<int>(std::floor(W + 0.5f));
    // Example: W 125.3 with min 200 rounds to 125, so extraW is 75 and W becomes 200.3. A minimum
    // at or below the rounded size adds nothing.
    int extraH = m_min.y - static_cast<int>(std::floor(H + 0.5f));
    if (extraW < 0)
        extraW = 0;
    else
        W += static_cast<float>(extraW);
    if (extraH < 0)
        extraH = 0;
    else
        H += static_cast<float>(extraH);

    // 4. The maximum.
    if (m_max.x > 0 && W > static_cast<float>(m_max.x))
        W = static_cast<float>(m_max.x);
    if (m_max.y > 0 && H > static_cast<float>(m_max.y))
        H = static_cast<float>(m_max.y);

    // 5. The size and its event, on a change only.
    if (vec2<float>(W, H) != m_appliedSize) {
        m_appliedSize = vec2<float>(W, H);
        SetSize(W, H);
        engVariant value;
        MakeFloatPairList(value, W, H);
        FireEvent(kRequestKindParam, value, nullptr);
    }

    // 6. The positions, around the object's centre.
    if (m_orient == kRow) {
        // Children start from the left border, and half of any extra width from the minimum is
        // added to the start. With the example above, borders of 10 and W 125: x starts at -52.5,
        // the centres are -32.5 and 22.5, and x ends at 52.5, which is W/2 minus the right border.
        float x = static_cast<float>(extraW) / 2.0f - W / 2.0f + left;
        int i = 0;
        for (ArrangeEntry& e : m_entries) {
            if (!e.visible)
                continue;
            if (i > 0)
                x += static_cast<float>(m_spacing);
            e.centreX = x + e.scaledWidth / 2.0f;
            x += e.scaledWidth;
            // Start puts the child's edge at -H/2 plus the top border, end puts its other edge at
            // H/2 minus the bottom border, and centre offsets the child by half the border
            // difference. Any other value, kAlignDefault included, uses the top border itself.
            switch (m_align) {
            case kAlignStart: e.centreY = top - (H - e.scaledHeight) / 2.0f; break;
            case kAlignCentre: e.centreY = (top - bottom) / 2.0f; break;
            case kAlignEnd: e.centreY = (H - e.scaledHeight) / 2.0f - bottom; break;
            default: e.centreY = top; break;
            }
            ++i;
        }
    } else if (m_orient == kColumn) {
        float y = static_cast<float>(extraH) / 2.0f - H / 2.0f + top;
        int i = 0;
        for (ArrangeEntry& e : m_entries) {
            if (!e.visible)
                continue;
            if (i > 0)
                y += static_cast<float>(m_spacing);
            e.centreY = y + e.scaledHeight / 2.0f;
            y += e.scaledHeight;
            switch (m_align) {
            case kAlignStart: e.centreX = left - (W - e.scaledWidth) / 2.0f; break;
            case kAlignCentre: e.centreX = (left - right) / 2.0f; break;
            case kAlignEnd: e.centreX = (W - e.scaledWidth) / 2.0f - right; break;
            default: e.centreX = left; break;
            }
            ++i;
        }
    }

    // 7. Only visible children move. A child's move comes back through
    // OnChildTransformChanged, which puts it at its entry: read the entries
    // by index, as they may be rebuilt meanwhile.
    for (size_t k = 0; k < m_entries.size(); ++k) {
        const ArrangeEntry e = m_entries[k];
        if (e.visible)
            e.child->SetCenter(e.centreX, e.centreY);
    }
    m_dirty = false;
}

void engLayoutArrange::Update(float dt)
{
    // The base update runs first and stale entries are dropped next, so the visibility check below
    // reads only children still in the list.
    engLayoutObject::Update(dt);
    DropStaleEntries();
    bool changed = false;
    for (ArrangeEntry& e : m_entries) {
        const bool visible = e.child->IsVisible();
        if (visible != e.visible) {
            e.visible = visible;
            changed = true;
        }
    }
    // A visibility change rebuilds every entry, and the rebuild sets dirty, so the children are
    // rearranged in this same update.
    if (changed)
        RefreshEntries();
    if (m_dirty)
        ArrangeChildren();
}

// ---- Hooks ---------------------------------------------------------------------------------

void engLayoutArrange::OnMoved()
{
    // With resize-parent on, a move is passed to the parent: the parent shifts by the offset and
    // this object returns to (0, 0).
    if (!m_resizeParent || !m_parent)
        return;
    const vec2<float> centre = GetCenter();
    if (centre.x == 0.0f && centre.y == 0.0f)
        return;
    m_parent->SetCenter(m_parent->GetCenter() + centre);
    SetCenter(0.0f, 0.0f);
}

void engLayoutArrange::OnResized()
{
    if (m_resizeParent)
        ResizeParentToSelf();
}

void engLayoutArrange::OnScaled()
{
    // Scaling takes the same path, because the parent's size is this object's size times its
    // scale.
    OnResized();
}

void engLayoutArrange::OnAttached()
{
    // Resize-parent is dropped once attached if there is no parent or the parent is another
    // arrange object.
    if (m_resizeParent && (!m_parent || ParentIsSameKind()))
        SetResizeParent(false);
}

void engLayoutArrange::OnChildAdded(engLayoutObject* child)
{
    (void)child;
    // The applied size is reset so that the next arrangement fires the size event again.
    RefreshEntries();
    m_appliedSize = vec2<float>(0.0f, 0.0f);
}

void engLayoutArrange::OnChildRemoved(engLayoutObject* child)
{
    (void)child;
    RefreshEntries();
    m_appliedSize = vec2<float>(0.0f, 0.0f);
}

void engLayoutArrange::OnChildTransformChanged(engLayoutObject* child)
{
    for (size_t k = 0; k < m_entries.size(); ++k) {
        ArrangeEntry& e = m_entries[k];
        if (e.child != child)
            continue;
        const vec2<float> size = child->GetSize();
        const vec2<float> scale = child->GetScale();
        const float w = size.x * scale.x;
        const float h = size.y * scale.y;
        // A new scaled size marks the arrangement dirty; a new centre alone does not.
        if (w != e.scaledWidth || h != e.scaledHeight) {
            e.scaledWidth = w;
            e.scaledHeight = h;
            m_dirty = true;
        }
        const vec2<float> centre(e.centreX, e.centreY);
        // The child is put back at its arranged centre, so a child moved from outside returns to
        // its place.
        child->SetCenter(centre);
        return;
    }
}

// ---- XML -------------------------------------------------------------------------------------

void engLayoutArrange::ReadXml(const engXmlNode& element)
{
    engLayoutObject::ReadXml(element);
    // Values are stored as read, without the limits SetMin and SetMax apply, and respar skips the
    // parent checks done by SetResizeParent.
    element.GetInt("orient", m_orient);
    element.GetInt("spacing", m_spacing);
    element.GetBool("respar", m_resizeParent);
    element.GetInt("align", m_align);
    int x = 0, y = 0;
    if (element.GetVec2i("min", x, y))
        m_min = vec2<int>(x, y);
    if (element.GetVec2i("max", x, y))
        m_max = vec2<int>(x, y);
    int border[4];
    if (element.GetRect("border", border)) {
        for (int i = 0; i < 4; ++i)
            m_border[i] = border[i];
    }
    if (m_resizeParent)
        m_saveCenter = false;
    RefreshEntries();
    m_dirty = true;
}

void engLayoutArrange::WriteXml(engXmlNode& element)
{
    engLayoutObject::WriteXml(element);
    element.SetInt("orient", m_orient);
    // Zero spacing, resize-parent off and a zero min or max are left out of the XML; orient, align
    // and border are always written.
    if (m_spacing != 0)
        element.SetInt("spacing", m_spacing);
    if (m_resizeParent)
        element.SetAttribute("respar", "1");
    element.SetInt("align", m_align);
    if (m_min.x != 0 || m_min.y != 0)
        element.SetVec2i("min", m_min.x, m_min.y);
    if (m_max.x != 0 || m_max.y != 0)
        element.SetVec2i("max", m_max.x, m_max.y);
    element.SetBorder(m_border);
}
