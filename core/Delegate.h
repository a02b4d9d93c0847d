// Type-erased delegates: a delegate binds a member function of an object; a
// call hands it a pack of arguments.
//
// Argument packs derive from the pack of their leading values, so
// Arguments2<int, String> is also an Arguments1<int>; a delegate of k
// parameters therefore accepts any longer pack whose first k types match.
// A pack of another shape is ignored: the call does nothing.
#pragma once

#include <type_traits>
#include <utility>

// A pack of no values; the base of every pack.
class IArguments {
public:
    IArguments() = default;
    IArguments(const IArguments&) = default;
    IArguments& operator=(const IArguments&) = default;
    virtual ~IArguments() = default;
};

template <class A1>
class Arguments1 : public IArguments {
public:
    explicit Arguments1(A1 v1) : arg1(std::move(v1)) {}
    A1 arg1;
};

template <class A1, class A2>
class Arguments2 : public Arguments1<A1> {
public:
    Arguments2(A1 v1, A2 v2) : Arguments1<A1>(std::move(v1)), arg2(std::move(v2)) {}
    A2 arg2;
};

template <class A1, class A2, class A3>
class Arguments3 : public Arguments2<A1, A2> {
public:
    Arguments3(A1 v1, A2 v2, A3 v3) : Arguments2<A1, A2>(std::move(v1), std::move(v2)), arg3(std::move(v3)) {}
    A3 arg3;
};

template <class A1, class A2, class A3, class A4>
class Arguments4 : public Arguments3<A1, A2, A3> {
public:
    Arguments4(A1 v1, A2 v2, A3 v3, A4 v4)
        : Arguments3<A1, A2, A3>(std::move(v1), std::move(v2), std::move(v3)), arg4(std::move(v4))
    {
    }
    A4 arg4;
};

namespace delegate_detail {

// The pack type that carries values of the given (decayed) types.
template <class... A>
struct Pack;
template <>
struct Pack<> {
    using type = IArguments;
};
template <class A1>
struct Pack<A1> {
    using type = Arguments1<A1>;
};
template <class A1, class A2>
struct Pack<A1, A2> {
    using type = Arguments2<A1, A2>;
};
template <class A1, class A2, class A3>
struct Pack<A1, A2, A3> {
    using type = Arguments3<A1, A2, A3>;
};
template <class A1, class A2, class A3, class A4>
struct Pack<A1, A2, A3, A4> {
    using type = Arguments4<A1, A2, A3, A4>;
};

template <class... P>
using PackOf = typename Pack<std::remove_cv_t<std::remove_reference_t<P>>...>::type;

// Calls target->*method with the first sizeof...(P) values of the pack.
template <class Target, class Method, class PackT>
void CallWith(Target* target, Method method, const PackT& pack, std::integral_constant<int, 0>)
{
    (void)pack;
    (target->*method)();
}
template <class Target, class Method, class PackT>
void CallWith(Target* target, Method method, const PackT& pack, std::integral_constant<int, 1>)
{
    (target->*method)(pack.arg1);
}
template <class Target, class Method, class PackT>
void CallWith(Target* target, Method method, const PackT& pack, std::integral_constant<int, 2>)
{
    (target->*method)(pack.arg1, pack.arg2);
}
template <class Target, class Method, class PackT>
void CallWith(Target* target, Method method, const PackT& pack, std::integral_constant<int, 3>)
{
    (target->*method)(pack.arg1, pack.arg2, pack.arg3);
}
template <class Target, class Method, class PackT>
void CallWith(Target* target, Method method, const PackT& pack, std::integral_constant<int, 4>)
{
    (target->*method)(pack.arg1, pack.arg2, pack.arg3, pack.arg4);
}

template <class M>
struct MethodTraits;
template <class C, class R, class... P>
struct MethodTraits<R (C::*)(P...)> {
    using PackType = PackOf<P...>;
    static constexpr int kCount = sizeof...(P);
};
template <class C, class R, class... P>
struct MethodTraits<R (C::*)(P...) const> {
    using PackType = PackOf<P...>;
    static constexpr int kCount = sizeof...(P);
};

}  // namespace delegate_detail

// The delegate interface.
class IContainer {
public:
    virtual ~IContainer() = default;
    // Calls the bound function when the pack carries values of its
    // parameter types (or more); otherwise does nothing.
    virtual void Invoke(const IArguments* arguments) = 0;
    // A new delegate bound to the same object and function.
    virtual IContainer* Clone() = 0;
};

// A member function M of an object of class T.
template <class T, class M>
class Container : public IContainer {
public:
    using Traits = delegate_detail::MethodTraits<M>;
    static_assert(Traits::kCount <= 4, "delegates take at most four values");

    Container(T* target, M method) : m_target(target), m_method(method) {}

    void Invoke(const IArguments* arguments) override
    {
        if (!arguments || !m_target || !m_method)
            return;
        const auto* pack = dynamic_cast<const typename Traits::PackType*>(arguments);
        if (!pack)
            return;
        delegate_detail::CallWith(m_target, m_method, *pack, std::integral_constant<int, Traits::kCount>());
    }
    IContainer* Clone() override { return new Container(m_target, m_method); }

    T* GetTarget() const { return m_target; }

private:
    T* m_target;
    M m_method;
};

template <class T, class M>
IContainer* MakeDelegate(T* target, M method)
{
    return new Container<T, M>(target, method);
}
