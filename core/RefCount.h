// Intrusive reference counting and the singleton patterns.
//
// An object of a ReferenceCount class starts with count 0; each Ref<T> that
// holds it adds one, and the last one to let go deletes it through its
// virtual destructor. Counting is single-threaded.
#pragma once

#include <cstddef>
#include <utility>

class ReferenceCount {
public:
    ReferenceCount() = default;
    ReferenceCount(const ReferenceCount&) : m_refCount(0) {}
    ReferenceCount& operator=(const ReferenceCount&) { return *this; }
    virtual ~ReferenceCount() = default;

    int GetRefCount() const { return m_refCount; }
    void AddRef() { ++m_refCount; }
    // Drops one count; deletes the object when it was the last.
    void ReleaseRef()
    {
        if (--m_refCount == 0)
            delete this;
    }

private:
    int m_refCount = 0;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : m_ptr(object) { Acquire(m_ptr); }
    Ref(const Ref& other) : m_ptr(other.m_ptr) { Acquire(m_ptr); }
    Ref(Ref&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) {}
    template <class U>
    Ref(const Ref<U>& other) : m_ptr(other.Get())
    {
        Acquire(m_ptr);
    }
    ~Ref() { Release(); }

    // The new object is taken before the old one is let go, so an old
    // object that owns the new one cannot free it in between.
    Ref& operator=(const Ref& other)
    {
        if (m_ptr != other.m_ptr) {
            T* old = m_ptr;
            Acquire(other.m_ptr);
            m_ptr = other.m_ptr;
            Let(old);
        }
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept
    {
        if (this != &other) {
            T* old = m_ptr;
            m_ptr = std::exchange(other.m_ptr, nullptr);
            Let(old);
        }
        return *this;
    }
    Ref& operator=(T* object) { return *this = Ref(object); }

    void Release()
    {
        T* old = std::exchange(m_ptr, nullptr);
        Let(old);
    }
    void Reset() { Release(); }
    // Gives up the pointer without letting the object go.
    T* Detach() { return std::exchange(m_ptr, nullptr); }

    T* Get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    bool operator==(const Ref& other) const { return m_ptr == other.m_ptr; }
    bool operator==(const T* other) const { return m_ptr == other; }

private:
    static void Acquire(T* p)
    {
        if (p)
            static_cast<ReferenceCount*>(p)->AddRef();
    }
    static void Let(T* p)
    {
        if (p)
            static_cast<ReferenceCount*>(p)->ReleaseRef();
    }

    T* m_ptr = nullptr;
};

// Shares an object that has no count of its own through a separate counter.
template <class T>
class CountedRef {
public:
    CountedRef() = default;
    explicit CountedRef(T* object) : m_object(object), m_counter(new Counter) {}
    CountedRef(const CountedRef& other) : m_object(other.m_object), m_counter(other.m_counter)
    {
        if (m_counter)
            ++m_counter->count;
    }
    CountedRef& operator=(const CountedRef& other)
    {
        if (m_counter != other.m_counter) {
            CountedRef keep(other);
            std::swap(m_object, keep.m_object);
            std::swap(m_counter, keep.m_counter);
        }
        return *this;
    }
// Two holders share one counter; the compiler cannot see that only the
// last of them deletes it.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif
    ~CountedRef()
    {
        Counter* counter = std::exchange(m_counter, nullptr);
        if (counter && --counter->count == 0) {
            delete m_object;
            delete counter;
        }
    }
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    int UseCount() const { return m_counter ? m_counter->count : 0; }

private:
    struct Counter {
        int count = 1;
    };
    T* m_object = nullptr;
    Counter* m_counter = nullptr;
};

// Singleton created on first use: T derives from ReferenceCount (listed
// before IInstance<T>) and from IInstance<T>. The class holds one reference
// to its current instance; constructing a new T replaces (and releases) the
// old one.
template <class T>
class IInstance {
public:
    IInstance()
    {
        T* self = static_cast<T*>(this);
        Ref<T> previous = std::move(s_current);
        s_current = Ref<T>(self);
    }
    virtual ~IInstance()
    {
        // Only a dying current instance clears the class reference; it is
        // already being deleted, so the reference is dropped without a release.
        if (s_current.Get() == static_cast<T*>(this))
            s_current.Detach();
    }

    static T* Instance()
    {
        if (!s_current)
            new T();
        return s_current.Get();
    }
    static T* Current() { return s_current.Get(); }
    // Lets the class's reference go (program shutdown).
    static void ReleaseInstance() { s_current.Reset(); }

private:
    static inline Ref<T> s_current;
};

// Singleton created and destroyed explicitly; Instance() is null without one.
template <class T>
class IInstanceManual {
public:
    IInstanceManual() { s_current = static_cast<T*>(this); }
    virtual ~IInstanceManual()
    {
        if (s_current == static_cast<T*>(this))
            s_current = nullptr;
    }
    virtual bool IsManual() const { return true; }

    static T* Instance() { return s_current; }

private:
    static inline T* s_current = nullptr;
};
