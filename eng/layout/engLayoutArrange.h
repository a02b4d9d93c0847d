// The "arrange" kind: a container that places its visible children one
// after another in a row or a column with a fixed spacing, aligns them
// across, and sizes itself to the result plus a border within a minimum and
// a maximum. With "respar" set its parent follows it: the parent takes its
// size and it stays at the parent's centre. It arranges lazily, once per
// update, and raises event 9 with its new size.
#pragma once

#include <cstdint>
#include <vector>

#include "eng/layout/engLayoutObject.h"

struct ArrangeEntry {
    engLayoutObject* child = nullptr;  // not owned
    float scaledWidth = 0.0f;          // size times local scale
    float scaledHeight = 0.0f;
    float centreX = 0.0f;  // the position the arrangement gives the child
    float centreY = 0.0f;
    bool visible = false;
};

class engLayoutArrange : public engLayoutObject {
public:
    enum Orient : int32_t { kRow = 0, kColumn = 1 };
    enum Align : int32_t { kAlignStart = 0, kAlignCentre = 1, kAlignEnd = 2, kAlignDefault = 32769 };
    // The smallest width and height of an arranged object.
    static constexpr float kMinimumSide = 30.0f;

    engLayoutArrange();
    ~engLayoutArrange() override = default;

    virtual int32_t SetSpacing(int32_t spacing);
    virtual int32_t GetSpacing() const { return m_spacing; }
    // index 0 left, 1 top, 2 right, 3 bottom.
    virtual void SetBorder(int32_t index, int32_t value);
    virtual int32_t GetBorder(int32_t index) const;
    virtual void SetOrient(int32_t orient);
    virtual int32_t GetOrient() const { return m_orient; }
    virtual void SetAlign(int32_t align);
    virtual int32_t GetAlign() const { return m_align; }
    virtual void SetResizeParent(bool on);
    virtual bool IsResizeParent() const { return m_resizeParent; }
    virtual void SetMin(const vec2<int>& min);
    virtual vec2<int> GetMin() const { return m_min; }
    virtual void SetMax(const vec2<int>& max);
    virtual vec2<int> GetMax() const { return m_max; }

    void Update(float dt) override;
    void ReadXml(const engXmlNode& element) override;
    void WriteXml(engXmlNode& element) override;
    void OnMoved() override;
    void OnResized() override;
    void OnScaled() override;
    void OnAttached() override;
    void OnChildAdded(engLayoutObject* child) override;
    void OnChildRemoved(engLayoutObject* child) override;
    void OnChildTransformChanged(engLayoutObject* child) override;

    void RefreshEntries();
    void ArrangeChildren();

    bool IsDirty() const { return m_dirty; }
    const std::vector<ArrangeEntry>& GetEntries() const { return m_entries; }

private:
    void ResizeParentToSelf();
    bool ParentIsSameKind() const;
    // An entry whose child has left the list (a deleted child does not
    // report its leaving) makes the entries be read again.
    void DropStaleEntries();

    std::vector<ArrangeEntry> m_entries;
    bool m_dirty = true;
    vec2<float> m_appliedSize{0.0f, 0.0f};
    int32_t m_spacing = 0;
    int32_t m_border[4] = {0, 0, 0, 0};
    int32_t m_orient = kRow;
    int32_t m_align = kAlignDefault;
    vec2<int> m_min{0, 0};
    vec2<int> m_max{0, 0};
    bool m_resizeParent = false;
};
