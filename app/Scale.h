// The current zoom: world pixels are multiplied by it on screen.
#pragma once

#include "core/RefCount.h"

class Scale : public ReferenceCount, public IInstance<Scale> {
public:
    float Get() const { return m_scale; }
    void Set(float scale) { m_scale = scale; }

private:
    float m_scale = 1.0f;
};
