/*
 * Indexes points in a quad tree whose nodes each cover a box and share one root pointer. Insert
 * walks down from a node, splitting any node whose smaller side exceeds 4 into four half-size
 * quadrants, and stores the item in the first node reached with a side of 4 or less. Relocate
 * re-sends moved items through the shared root, so it needs every node built with that root. The
 * queries visit only nodes whose box overlaps the query area and test each stored item's own
 * position. Deleting a node deletes its children, but never the items.
 */
#include "core/QuadTree.h"

#include <algorithm>
#include <cmath>

namespace QuadTrees {

// With no root given, the node becomes its own root; Split hands this same root to every child, so
// Relocate anywhere re-inserts from the top.
QuadTree::QuadTree(const BBox& box, int value, QuadTree* root) : m_box(box), m_value(value), m_root(root ? root : this)
{
}

QuadTree::~QuadTree()
{
    // Setting each slot back to null keeps HasChildren, which looks only at slot 0, in step with
    // the deletes.
    for (QuadTree*& child : m_children) {
        delete child;
        child = nullptr;
    }
}

bool QuadTree::Holds(const vec2<float>& p) const
{
    return m_box.IsValid() && m_box.Contains(p);
}

void QuadTree::Split()
{
    const float w = m_box.size.x * 0.5f;
    const float h = m_box.size.y * 0.5f;
    // Quadrants in Child order, with y growing downwards. For example, a box with min (0,0) and
    // size 16 gives children with mins (0,0), (8,0), (0,8) and (8,8), each 8 by 8 with its centre
    // 4 units in.
    const vec2<float> mins[4] = {
        {m_box.min.x, m_box.min.y},
        {m_box.min.x + w, m_box.min.y},
        {m_box.min.x, m_box.min.y + h},
        {m_box.min.x + w, m_box.min.y + h},
    };
    for (int i = 0; i < 4; ++i) {
        BBox b;
        b.min = mins[i];
        b.size = vec2<float>(w, h);
        b.max = vec2<float>(mins[i].x + w, mins[i].y + h);
        b.position = vec2<float>(mins[i].x + w * 0.5f, mins[i].y + h * 0.5f);
        b.valid = 1;
        m_children[i] = new QuadTree(b, m_value, m_root);
    }
}

QuadTree* QuadTree::Insert(IQuadTreePoint* item)
{
    if (!item)
        return nullptr;
    const vec2<float> p = item->GetQuadTreePosition();
    if (!Holds(p))
        return nullptr;
    // The smaller side decides the leaf. A 16 by 16 root splits twice, down to 4 by 4 nodes, while
    // a 32 by 4 box stores items at once.
    if (std::min(m_box.size.x, m_box.size.y) <= 4.0f) {
        m_items.push_back(item);
        return this;
    }
    if (!HasChildren())
        Split();
    // When a point lies in more than one child's box, the first child in Child order takes it.
    for (QuadTree* child : m_children) {
        if (QuadTree* stored = child->Insert(item))
            return stored;
    }
    return nullptr;
}

void QuadTree::Remove(IQuadTreePoint* item)
{
    // Only the first node found holding the item loses it. The search ignores position, because a
    // moved item may sit in a node that no longer contains it.
    auto it = std::find(m_items.begin(), m_items.end(), item);
    if (it != m_items.end()) {
        m_items.erase(it);
        return;
    }
    if (HasChildren()) {
        for (QuadTree* child : m_children)
            child->Remove(item);
    }
}

void QuadTree::Relocate()
{
    size_t i = 0;
    // After a removal i stays put, because the last item has been swapped into slot i and must be
    // checked too; the order of the items is not kept.
    while (i < m_items.size()) {
        IQuadTreePoint* item = m_items[i];
        if (m_box.IsValid() && m_box.Contains(item->GetQuadTreePosition())) {
            ++i;
            continue;
        }
        m_items[i] = m_items.back();
        m_items.pop_back();
        // Re-inserting may land in this very node again only when the item
        // is inside it, which was just ruled out; so the loop ends.
        m_root->Insert(item);
    }
    if (HasChildren()) {
        for (QuadTree* child : m_children)
            child->Relocate();
    }
}

template <class Accept>
void QuadTree::Query(const BBox& q, const Accept& accept, std::vector<IQuadTreePoint*>& out) const
{
    if (!m_box.IsValid())
        return;
    // Nodes are pruned only when they are disjoint from the query box; a shared edge still counts
    // as overlap. Items in a visited node still go through accept one by one.
    if (q.min.x > m_box.max.x || m_box.min.x > q.max.x || q.min.y > m_box.max.y || m_box.min.y > q.max.y)
        return;
    for (IQuadTreePoint* item : m_items) {
        if (accept(item->GetQuadTreePosition()))
            out.push_back(item);
    }
    if (HasChildren()) {
        for (QuadTree* child : m_children)
            child->Query(q, accept, out);
    }
}

void QuadTree::QueryBox(const BBox& query, std::vector<IQuadTreePoint*>& out) const
{
    Query(query, [&query](const vec2<float>& p) { return query.IsValid() && query.Contains(p); }, out);
}

void QuadTree::QueryCircle(const vec2<float>& centre, float radius, std::vector<IQuadTreePoint*>& out) const
{
    BBox q;
    // The square prunes nodes, and the squared distance decides. Centre (0,0), radius 3: r2 = 9,
    // so (2,2) gives 8 and is kept, while (3,1) gives 10 and is dropped.
    q.Set(centre, vec2<float>(2.0f * radius, 2.0f * radius));
    const float r2 = radius * radius;
    Query(q,
          [&centre, r2](const vec2<float>& p) {
              const float dx = p.x - centre.x;
              const float dy = p.y - centre.y;
              return dx * dx + dy * dy <= r2;
          },
          out);
}

void QuadTree::QueryCell(const vec2<float>& point, std::vector<IQuadTreePoint*>& out) const
{
    if (!m_box.IsValid() || !m_box.Contains(point))
        return;
    // Truncation in float is exact, and NaN never matches.
    const float cx = std::trunc(point.x);
    // Truncation runs toward zero, so -0.5 and 0.5 both give zero and fall in one cell.
    const float cy = std::trunc(point.y);
    for (IQuadTreePoint* item : m_items) {
        const vec2<float> p = item->GetQuadTreePosition();
        if (std::trunc(p.x) == cx && std::trunc(p.y) == cy)
            out.push_back(item);
    }
    if (HasChildren()) {
        for (QuadTree* child : m_children)
            child->QueryCell(point, out);
    }
}

}  // namespace QuadTrees
