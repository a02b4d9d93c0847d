// The kind registry: one factory per object kind, registered under its kind
// word (the "class" attribute of layout files), found by the word's hash so
// that letter case does not matter.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/BaseString.h"
#include "core/engVariant.h"

class engLayoutObject;

class engLayoutFactory {
public:
    explicit engLayoutFactory(const String& kindName) : m_kindName(kindName) {}
    virtual ~engLayoutFactory() = default;

    // A new object of the kind, named name, set up (below).
    virtual engLayoutObject* Create(const char* name) = 0;
    // Runs at the end of the set-up.
    virtual void OnCreate(engLayoutObject* object) { (void)object; }

    const String& GetKindName() const { return m_kindName; }

protected:
    // Kind name, then the name (stored without OnNameChanged), then OnCreate.
    void SetUp(engLayoutObject* object, const char* name);

    String m_kindName;
    engVariant m_value;
};

template <class T>
class engLayoutFactoryConcrete : public engLayoutFactory {
public:
    using engLayoutFactory::engLayoutFactory;
    engLayoutObject* Create(const char* name) override
    {
        T* object = new T();
        SetUp(object, name);
        return object;
    }
};

class engLayoutFactoryRegistry {
public:
    // Made, with the factories of the kinds, on the first call.
    static engLayoutFactoryRegistry* Instance();

    // Takes ownership; a factory of the same kind word replaces (and
    // deletes) the registered one at its index.
    void Register(engLayoutFactory* factory);
    // -1 when no factory is registered under the word's hash.
    int32_t IndexOf(const char* kindName) const;
    engLayoutFactory* GetFactory(int32_t index) const { return m_factories[static_cast<size_t>(index)]; }
    int32_t GetCount() const { return static_cast<int32_t>(m_factories.size()); }

    ~engLayoutFactoryRegistry();

private:
    engLayoutFactoryRegistry();

    std::vector<engLayoutFactory*> m_factories;
    std::map<uint32_t, int32_t> m_byHash;
};
