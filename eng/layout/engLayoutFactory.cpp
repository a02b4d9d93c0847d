/*
 * Builds layout objects by kind word. Each factory creates one type and runs a shared set-up step.
 * The registry owns the factories, keeps them in a vector in registration order and maps the
 * 32-bit hash of each kind word to its index there. Callers look up an index with IndexOf and then
 * fetch the factory with GetFactory.
 */
#include "eng/layout/engLayoutFactory.h"

#include <memory>

#include "core/HashString.h"
#include "eng/layout/engLayoutObject.h"
#include "eng/layout/engLayoutArrange.h"
#include "eng/layout/engLayoutBar.h"
#include "eng/layout/engLayoutButton.h"
#include "eng/layout/engLayoutEffect.h"
#include "eng/layout/engLayoutGroup.h"
#include "eng/layout/engLayoutImage.h"
#include "eng/layout/engLayoutInput.h"
#include "eng/layout/engLayoutSlider.h"
#include "eng/layout/engLayoutSound.h"
#include "eng/layout/engLayoutSpine.h"
#include "eng/layout/engLayoutTarget.h"
#include "eng/layout/engLayoutText.h"

void engLayoutFactory::SetUp(engLayoutObject* object, const char* name)
{
    // The kind name is set before the object name and OnCreate, so OnCreate sees both.
    object->SetKindName(m_kindName);
    object->SetNameDirect(name ? name : "");
    OnCreate(object);
}

engLayoutFactoryRegistry* engLayoutFactoryRegistry::Instance()
{
    // The registry is never destroyed; the pointer lives for the whole program once made.
    static engLayoutFactoryRegistry* s_instance = nullptr;
    if (!s_instance) {
        // A registry that fails part-way is dropped, so the next use tries again.
        std::unique_ptr<engLayoutFactoryRegistry> made(new engLayoutFactoryRegistry());
        s_instance = made.release();
    }
    return s_instance;
}

engLayoutFactoryRegistry::engLayoutFactoryRegistry()
{
    // The kinds of layout objects, in registration order. Each kind adds
    // its factory here when it exists.
    Register(new engLayoutFactoryConcrete<engLayoutObject>("object"));
    Register(new engLayoutFactoryConcrete<engLayoutText>("text"));
    Register(new engLayoutFactoryConcrete<engLayoutInput>("input"));
    Register(new engLayoutFactoryConcrete<engLayoutImage>("image"));
    Register(new engLayoutFactoryConcrete<engLayoutButton>("button"));
    Register(new engLayoutFactoryConcrete<engLayoutBar>("bar"));
    Register(new engLayoutFactoryConcrete<engLayoutEffect>("effect"));
    Register(new engLayoutFactoryConcrete<engLayoutGroup>("group"));
    Register(new engLayoutFactoryConcrete<engLayoutCheckbox>("checkbox"));
    Register(new engLayoutFactoryConcrete<engLayoutSlider>("slider"));
    Register(new engLayoutFactoryConcrete<engLayoutTarget>("target"));
    Register(new engLayoutFactoryConcrete<engLayoutArrange>("arrange"));
    Register(new engLayoutFactoryConcrete<engLayoutImageScroll>("scroll"));
    Register(new engLayoutFactoryConcrete<engLayoutSound>("sound"));
    Register(new engLayoutFactoryConcrete<engLayoutSpine>("spine"));
}

// The registry owns every registered factory and deletes each one.
engLayoutFactoryRegistry::~engLayoutFactoryRegistry()
{
    for (engLayoutFactory* f : m_factories)
        delete f;
}

void engLayoutFactoryRegistry::Register(engLayoutFactory* factory)
{
    // A null factory is ignored.
    if (!factory)
        return;
    const uint32_t hash = HashStringBase<32>(factory->GetKindName()).GetHash();
    auto it = m_byHash.find(hash);
    // A kind word already known keeps its index and only its slot is swapped. Registering a second
    // "text" factory, for example, deletes the first and puts the new one at index 1. Passing the
    // same pointer again changes nothing.
    if (it != m_byHash.end()) {
        engLayoutFactory*& slot = m_factories[static_cast<size_t>(it->second)];
        if (slot != factory) {
            delete slot;
            slot = factory;
        }
        return;
    }
    // A new kind is appended and mapped to its index, so the first factory registered gets 0.
    m_factories.push_back(factory);
    m_byHash[hash] = static_cast<int32_t>(m_factories.size()) - 1;
}

int32_t engLayoutFactoryRegistry::IndexOf(const char* kindName) const
{
    // Null or empty kind words return -1 without hashing.
    if (!kindName || !*kindName)
        return -1;
    auto it = m_byHash.find(HashStringBase<32>(kindName).GetHash());
    return it == m_byHash.end() ? -1 : it->second;
}
