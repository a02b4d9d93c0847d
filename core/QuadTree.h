// Spatial index of points: a quad tree whose leaves (nodes with a side of at
// most 4 units) hold the items. Items are not owned; their owner calls
// Relocate on the root after they move.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Geometry.h"
#include "game/animation/BBox.h"

namespace QuadTrees {

class IQuadTreePoint {
public:
    virtual ~IQuadTreePoint() = default;
    virtual vec2<float> GetQuadTreePosition() const = 0;
};

class QuadTree {
public:
    // Children in this order; y grows downwards.
    enum Child { kTopLeft = 0, kTopRight = 1, kBottomLeft = 2, kBottomRight = 3 };

    // A null root makes this node the root.
    QuadTree(const BBox& box, int value, QuadTree* root = nullptr);
    virtual ~QuadTree();
    QuadTree(const QuadTree&) = delete;
    QuadTree& operator=(const QuadTree&) = delete;

    // The node that stored the item, or null when it lies outside the tree.
    QuadTree* Insert(IQuadTreePoint* item);
    // Removes the first occurrence from this node, else searches the children.
    void Remove(IQuadTreePoint* item);
    // Re-files the items that have left their node; items that left the root
    // are dropped.
    void Relocate();

    // Append to out (not cleared); bounds included.
    void QueryBox(const BBox& query, std::vector<IQuadTreePoint*>& out) const;
    void QueryCircle(const vec2<float>& centre, float radius, std::vector<IQuadTreePoint*>& out) const;
    // Items whose position truncated to integers equals the point's.
    void QueryCell(const vec2<float>& point, std::vector<IQuadTreePoint*>& out) const;

    const BBox& GetBox() const { return m_box; }
    int GetValue() const { return m_value; }
    const std::vector<IQuadTreePoint*>& GetItems() const { return m_items; }
    QuadTree* GetChild(int index) const { return m_children[index]; }
    bool HasChildren() const { return m_children[0] != nullptr; }
    QuadTree* GetRoot() const { return m_root; }

private:
    bool Holds(const vec2<float>& p) const;
    void Split();
    template <class Accept>
    void Query(const BBox& query, const Accept& accept, std::vector<IQuadTreePoint*>& out) const;

    BBox m_box;
    int32_t m_value;
    std::vector<IQuadTreePoint*> m_items;
    QuadTree* m_children[4] = {nullptr, nullptr, nullptr, nullptr};
    QuadTree* m_root;
};

}  // namespace QuadTrees
