// The game's reference-counted sprite. Holders keep it through Ref<Sprite>;
// the last reference to go deletes it through the virtual destructor.
#pragma once

#include "core/RefCount.h"

class Sprite : public ReferenceCount {
public:
    Sprite() = default;
    ~Sprite() override = default;
};
