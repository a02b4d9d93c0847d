// Roots of the framework's objects.
#pragma once

#include <cstdint>

class engBaseObject {};

// An object with a life cycle: a state word whose non-zero value means
// initialised, and the operations subclasses override.
class engObject : public engBaseObject {
public:
    virtual ~engObject() = default;
    virtual void Init() {}
    virtual void Release() {}
    virtual int IsInited() const { return m_state; }

protected:
    int32_t m_state = 0;
};
