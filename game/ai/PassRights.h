// Pass rules of creatures: each rule answers whether a creature may pass
// into a cell; a list of rules grants passage when any of them does.
#pragma once

#include <vector>

#include "core/Geometry.h"
#include "core/RefCount.h"

class BlockType;

class PassRightsItem {
public:
    virtual ~PassRightsItem() = default;
    // type: the block of the target cell (may be null).
    virtual bool MayPass(const BlockType* type, const vec2<int>& from, const vec2<int>& to) = 0;
};

class PassRights : public ReferenceCount {
public:
    // True when any rule of the list answers true; false for an empty list.
    // Without a block type, the front block of the target cell is asked.
    bool CanPass(const BlockType* type, const vec2<int>& from, const vec2<int>& to) const;

    // The rules, not owned: the creature that made the list keeps them.
    std::vector<PassRightsItem*> items;
};
