/*
 * Exercises the Linq query layer. From wraps a container or fixed array in a range, each operator
 * wraps the previous range in a new one, and ToVector, ForEach, Any or FirstOrDefault run the
 * chain. Ranges are cursors driven by Reset, then AtEnd before each Next, and reading past the end
 * throws InvalidOperationException. The cases pin down that queries stay lazy and can be run
 * again, that ordering and reversing read the container at run time, and which steps hand out
 * references to the container's own elements.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "core/BaseString.h"
#include "core/Linq.h"

namespace {

struct Record {
    String name;
    String group;
    int value = 0;
};

// Drains a range by the cursor protocol. Reset comes first so that a range that was already walked
// starts over.
template <class T>
std::vector<T> Walk(Linq::Range<T>& range)
{
    std::vector<T> out;
    range.Reset();
    while (!range.AtEnd())
        out.push_back(range.Next());
    return out;
}

}  // namespace

TEST(Linq, OperatorsOnIntegers)
{
    std::vector<int> v{1, 2, 3, 4, 5};
    auto all = Linq::From(v);
    struct Case {
        const char* name;
        Linq::Linq<int> query;
        std::vector<int> expected;
    };
    // Skip past the end and Where with no match both give an empty result, and Concat with an
    // empty side yields just the other side.
    const Case cases[] = {
        {"all", all, {1, 2, 3, 4, 5}},
        {"where", all.Where([](int& x) { return x % 2 == 1; }), {1, 3, 5}},
        {"where none", all.Where([](int&) { return false; }), {}},
        {"skip 0", all.Skip(0), {1, 2, 3, 4, 5}},
        {"skip 2", all.Skip(2), {3, 4, 5}},
        {"skip all", all.Skip(5), {}},
        {"skip more", all.Skip(100), {}},
        {"reverse", all.Reverse(), {5, 4, 3, 2, 1}},
        {"reverse twice", all.Reverse().Reverse(), {1, 2, 3, 4, 5}},
        {"concat", all.Skip(3).Concat(all.Where([](int& x) { return x < 3; })), {4, 5, 1, 2}},
        {"concat empty first", all.Skip(9).Concat(all), {1, 2, 3, 4, 5}},
        {"concat both empty", all.Skip(9).Concat(all.Skip(9)), {}},
        {"order descending", all.OrderByDescending([](int& x) { return x; }), {5, 4, 3, 2, 1}},
        {"where after skip", all.Skip(1).Where([](int& x) { return x != 4; }), {2, 3, 5}},
        {"select", all.Select([](int& x) { return x * 10; }).Where([](int& x) { return x > 20; }), {30, 40, 50}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.query.ToVector(), c.expected) << c.name;
        // A query can be evaluated again with the same result.
        EXPECT_EQ(c.query.ToVector(), c.expected) << c.name << " (again)";
    }
}

TEST(Linq, ReverseTwiceLeavesNoReverseRange)
{
    std::vector<int> v{1, 2};
    auto twice = Linq::From(v).Reverse().Reverse();
    // Two reverses cancel out: the chain's range is the source container range itself, with no
    // ReverseRange left.
    EXPECT_EQ(dynamic_cast<Linq::Implemenatation::ReverseRange<int>*>(twice.GetRange()), nullptr);
    using Source = Linq::Implemenatation::ContainerRange<std::vector<int>, std::vector<int>::iterator, int>;
    EXPECT_NE(dynamic_cast<Source*>(twice.GetRange()), nullptr);
}

TEST(Linq, EmptyContainer)
{
    std::vector<int> v;
    auto q = Linq::From(v);
    EXPECT_TRUE(q.ToVector().empty());
    EXPECT_FALSE(q.Any([](int&) { return true; }));
    // FirstOrDefault on an empty query returns the given fallback, or a value-initialised 0
    // without one.
    EXPECT_EQ(q.FirstOrDefault(7), 7);
    EXPECT_EQ(q.FirstOrDefault(), 0);
    EXPECT_TRUE(q.Select([](int& x) { return x; }).ToVector().empty());
    EXPECT_TRUE(q.Reverse().ToVector().empty());
    EXPECT_TRUE(q.OrderBy([](int& x) { return x; }).ToVector().empty());
    EXPECT_TRUE(q.Distinct([](int& x) { return x; }).ToVector().empty());
    EXPECT_TRUE(q.GroupBy([](int& x) { return x; }).ToVector().empty());
}

TEST(Linq, ReadingPastTheEndThrows)
{
    std::vector<int> v{1};
    std::vector<int> none;
    int array[2] = {1, 2};
    auto q = Linq::From(v);
    std::vector<Linq::Linq<int>> queries = {
        Linq::From(none),
        Linq::From(array).Skip(2),
        q.Where([](int&) { return false; }),
        q.Select([](int& x) { return x; }).Skip(1),
        q.Skip(1),
        q.Concat(q).Skip(2),
        q.Reverse().Skip(1),
        q.OrderBy([](int& x) { return x; }).Skip(1),
        q.Distinct([](int& x) { return x; }).Skip(1),
    };
    for (size_t i = 0; i < queries.size(); ++i) {
        Linq::Range<int>* r = queries[i].GetRange();
        r->Reset();
        EXPECT_TRUE(r->AtEnd()) << i;
        EXPECT_THROW(r->Next(), Linq::InvalidOperationException) << i;
        EXPECT_THROW(r->Current(), Linq::InvalidOperationException) << i;
    }
    // Grouping yields pairs rather than ints, so it cannot join the list above and is checked on
    // its own.
    auto groups = q.GroupBy([](int& x) { return x; }).Skip(1);
    groups.GetRange()->Reset();
    EXPECT_TRUE(groups.GetRange()->AtEnd());
    EXPECT_THROW(groups.GetRange()->Next(), Linq::InvalidOperationException);
}

TEST(Linq, FilterEvaluatesEachElementOnce)
{
    std::vector<int> v{1, 2, 3, 4};
    int calls = 0;
    auto q = Linq::From(v).Where([&calls](int&) {
        ++calls;
        return false;
    });
    q.GetRange()->Reset();
    EXPECT_TRUE(q.GetRange()->AtEnd());
    EXPECT_TRUE(q.GetRange()->AtEnd());
    // Calling AtEnd twice still costs one predicate call per element, so the second AtEnd does not
    // run the predicate again.
    EXPECT_EQ(calls, 4);

    calls = 0;
    auto evens = Linq::From(v).Where([&calls](int& x) {
        ++calls;
        return x % 2 == 0;
    });
    EXPECT_EQ(evens.ToVector(), (std::vector<int>{2, 4}));
    EXPECT_EQ(calls, 4);
}

TEST(Linq, SelectorRunsOncePerElementPerEvaluation)
{
    std::vector<int> v{1, 2, 3};
    int calls = 0;
    auto q = Linq::From(v).Select([&calls](int& x) {
        ++calls;
        return x + 1;
    });
    q.ToVector();
    EXPECT_EQ(calls, 3);
    q.ToVector();
    // Select keeps no cache, so each evaluation runs the selector once per element again.
    EXPECT_EQ(calls, 6);
}

TEST(Linq, ContainerChangedAfterBuildIsSeen)
{
    std::vector<int> v{3, 1};
    auto ordered = Linq::From(v).OrderBy([](int& x) { return x; });
    auto reversed = Linq::From(v).Reverse();
    EXPECT_EQ(ordered.ToVector(), (std::vector<int>{1, 3}));
    v.push_back(2);
    v.push_back(0);
    // OrderBy and Reverse read the container when run, not when built, so the two pushed values
    // show up: sorted 0, 1, 2, 3 and reversed 0, 2, 1, 3.
    EXPECT_EQ(ordered.ToVector(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(reversed.ToVector(), (std::vector<int>{0, 2, 1, 3}));
}

TEST(Linq, QueriesBuiltFromOneAreIndependent)
{
    std::vector<int> v{1, 2, 3};
    auto base = Linq::From(v);
    auto a = base.Skip(1);
    auto b = base.Skip(1);
    a.GetRange()->Reset();
    b.GetRange()->Reset();
    // a and b are separate cursors, so advancing a leaves b and base at their start.
    EXPECT_EQ(a.GetRange()->Next(), 2);
    EXPECT_EQ(a.GetRange()->Next(), 3);
    EXPECT_EQ(b.GetRange()->Next(), 2);
    EXPECT_EQ(Walk(*base.GetRange()), (std::vector<int>{1, 2, 3}));
}

TEST(Linq, ForEachChangesContainerButNotProjection)
{
    std::vector<Record> records{{"a", "x", 1}, {"b", "y", 2}};
    Linq::From(records).ForEach([](Record& r) { r.value *= 10; });
    EXPECT_EQ(records[0].value, 10);
    EXPECT_EQ(records[1].value, 20);

    std::vector<int> v{1, 2};
    Linq::From(v).Select([](int& x) { return x; }).ForEach([](int& x) { x = 99; });
    // From hands out the container's own elements, so ForEach changes them. After Select the
    // elements are computed values, and writing 99 into them leaves v alone.
    EXPECT_EQ(v, (std::vector<int>{1, 2}));
}

TEST(Linq, AnyStopsAtFirstMatch)
{
    std::vector<int> v{1, 2, 3, 4};
    int seen = 0;
    EXPECT_TRUE(Linq::From(v).Any([&seen](int& x) {
        ++seen;
        return x == 2;
    }));
    // Any stops at the first match, so the predicate runs for 1 and 2 only.
    EXPECT_EQ(seen, 2);
    EXPECT_FALSE(Linq::From(v).Any([](int& x) { return x > 4; }));
}

TEST(Linq, FirstOrDefaultOfFilterIsFirstMatch)
{
    std::vector<Record> records{{"a", "x", 1}, {"spine", "y", 2}, {"spine", "z", 3}};
    auto found = Linq::From(records).Where([](Record& r) { return r.name == "spine"; }).FirstOrDefault();
    // The first match, with value 2, wins over the later one with value 3. With no match, the
    // given fallback is returned.
    EXPECT_EQ(found.value, 2);
    Record fallback{"none", "", -1};
    auto missing = Linq::From(records).Where([](Record& r) { return r.name == "effect"; }).FirstOrDefault(fallback);
    EXPECT_EQ(missing.value, -1);
}

TEST(Linq, FixedArraysMapsAndConstContainers)
{
    const char* table[3] = {"a.xml", "b.xml", "c.xml"};
    auto names = Linq::From(table).Select([](const char*& s) { return String(s); }).ToVector();
    EXPECT_EQ(names, (std::vector<String>{"a.xml", "b.xml", "c.xml"}));

    std::map<int, String> m{{3, "c"}, {1, "a"}, {2, "b"}};
    auto values = Linq::From(m).Select([](std::pair<const int, String>& p) { return p.second; }).ToVector();
    // A std::map is walked in key order, so the values come out a, b, c whatever the insertion
    // order.
    EXPECT_EQ(values, (std::vector<String>{"a", "b", "c"}));

    const std::vector<int> cv{4, 5, 6};
    std::vector<int> copy = Linq::From(cv).Skip(1).ToVector();
    EXPECT_EQ(copy, (std::vector<int>{5, 6}));
}

TEST(Linq, MovedFromQueryIsEmpty)
{
    std::vector<int> v{1};
    auto a = Linq::From(v);
    auto b = std::move(a);
    // The moved-from query has no range, and chaining onto it yields an empty result rather than
    // failing.
    EXPECT_EQ(a.GetRange(), nullptr);
    EXPECT_TRUE(a.Where([](int&) { return true; }).ToVector().empty());
    EXPECT_EQ(b.ToVector(), (std::vector<int>{1}));
}

TEST(LinqOrdering, OrderByTexts)
{
    std::vector<String> texts{"b", "a", "ab"};
    auto key = [](String& s) { return s; };
    // Texts compare character by character with a prefix first, so "a" comes before "ab" and "ab"
    // before "b".
    EXPECT_EQ(Linq::From(texts).OrderBy(key).ToVector(), (std::vector<String>{"a", "ab", "b"}));
    EXPECT_EQ(Linq::From(texts).OrderByDescending(key).ToVector(), (std::vector<String>{"b", "ab", "a"}));
}

TEST(LinqOrdering, EqualKeysAreAllKept)
{
    std::vector<Record> records{{"1", "x", 2}, {"2", "y", 1}, {"3", "z", 2}, {"4", "w", 1}};
    auto sorted = Linq::From(records).OrderBy([](Record& r) { return r.value; }).ToVector();
    ASSERT_EQ(sorted.size(), 4u);
    EXPECT_EQ(sorted[0].value, 1);
    EXPECT_EQ(sorted[1].value, 1);
    EXPECT_EQ(sorted[2].value, 2);
    // Equal keys are all kept, both 1s and both 2s; the test does not fix their order among
    // themselves.
    EXPECT_EQ(sorted[3].value, 2);
}

TEST(LinqOrdering, DistinctWideCharacters)
{
    std::vector<char16_t> chars{u'b', u'a', u'b', u' ', u'c'};
    auto distinct = Linq::From(chars).Distinct([](char16_t& c) { return c; }).ToVector();
    // Distinct returns the keys in ascending order, not in first-seen order. So the space comes
    // first and the second b is dropped.
    EXPECT_EQ(distinct, (std::vector<char16_t>{u' ', u'a', u'b', u'c'}));
}

TEST(LinqOrdering, GroupByKeepsSourceOrderInsideGroups)
{
    std::vector<Record> records{{"first", "x", 1}, {"second", "y", 2}, {"third", "x", 3}};
    auto q = Linq::From(records).GroupBy([](Record& r) { return r.group; });
    for (int pass = 0; pass < 2; ++pass) {
        auto groups = q.ToVector();
        // Groups here come x then y, with members in source order. The second pass checks that
        // rerunning the query gives the same groups.
        ASSERT_EQ(groups.size(), 2u) << pass;
        EXPECT_EQ(groups[0].first, "x");
        ASSERT_EQ(groups[0].second.size(), 2u);
        EXPECT_EQ(groups[0].second[0].name, "first");
        EXPECT_EQ(groups[0].second[1].name, "third");
        EXPECT_EQ(groups[1].first, "y");
        ASSERT_EQ(groups[1].second.size(), 1u);
        EXPECT_EQ(groups[1].second[0].name, "second");
    }
}

TEST(LinqOrdering, OrderThenGroupThenOrderGroups)
{
    std::vector<Record> records{{"d", "g2", 0}, {"b", "g1", 0}, {"c", "g2", 0}, {"a", "g1", 0}};
    using Group = std::pair<String, std::vector<String>>;
    auto groups = Linq::From(records)
                      .OrderBy([](Record& r) { return r.name; })
                      .GroupBy([](Record& r) { return r.group; }, [](Record& r) { return r.name; })
                      .OrderByDescending([](Group& g) { return g.first; })
                      .ToVector();
    // Sorting by name first makes each group's names ascending, since grouping keeps source order.
    // The groups are then sorted by key descending, g2 before g1.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].first, "g2");
    EXPECT_EQ(groups[0].second, (std::vector<String>{"c", "d"}));
    EXPECT_EQ(groups[1].first, "g1");
    EXPECT_EQ(groups[1].second, (std::vector<String>{"a", "b"}));
}

TEST(LinqOrdering, OrderingHandsOutContainerElements)
{
    std::vector<int> v{3, 1, 2};
    Linq::From(v).OrderBy([](int& x) { return x; }).ForEach([](int& x) { x += 100; });
    // OrderBy hands out references to the container's elements, so the writes land in v while v
    // keeps its original order.
    EXPECT_EQ(v, (std::vector<int>{103, 101, 102}));
}
