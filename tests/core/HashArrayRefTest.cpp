/*
 * Checks the core hashing, container and ownership helpers through their observable results.
 * HashString keeps its text and a case-insensitive hash, while Equals compares case-sensitively.
 * iqArray covers adding, removing, appending and joining. Ref and CountedRef count holders and
 * delete the object when the last one lets go. IInstance and IInstanceManual keep one current
 * object per type, and MapList and Optional round the file off.
 */
#include <gtest/gtest.h>

#include "core/Array.h"
#include "core/HashString.h"
#include "core/RefCount.h"

TEST(HashString, KnownValues)
{
    EXPECT_EQ(HashString("").GetHash(), 0u);
    // The values fit h = 5381, then h * 33 + c: 5381 * 33 + 97 = 177670.
    EXPECT_EQ(HashString("a").GetHash(), 177670u);
    EXPECT_EQ(HashString("Walk").GetHash(), HashString("walk").GetHash());
    EXPECT_TRUE(HashString("Walk") == "WALK");
    EXPECT_FALSE(HashString("Walk").Equals(HashString("walk")));
    EXPECT_TRUE(HashString("walk").Equals(HashString("walk")));
    // Bytes above 0x7F enter sign-extended.
    EXPECT_EQ(HashString("\xC3").GetHash(), 5381u * 33u + 0xFFC3u);
    EXPECT_EQ(HashNoCase("a"), 97u);
    // HashNoCase starts from 0 and takes h * 65599 + c: 97 * 65599 + 98 = 6363201, the same for
    // upper case.
    EXPECT_EQ(HashNoCase("ab"), 6363201u);
    EXPECT_EQ(HashNoCase("AB"), 6363201u);
    EXPECT_EQ(HashNoCase("\xC3"), static_cast<uint32_t>(-61));
    EXPECT_EQ(HashNoCase(""), 0u);
}

TEST(HashString, CopyKeepsHashAndText)
{
    HashString a("Name");
    HashString b;
    b = a;
    EXPECT_EQ(b.GetHash(), a.GetHash());
    EXPECT_EQ(b.GetString(), "Name");
}

TEST(Array, AddUniqueRemoveAndIndex)
{
    iqArray<int> a;
    EXPECT_EQ(a.Add(5), 0);
    EXPECT_EQ(a.AddUnique(5), -1);
    EXPECT_EQ(a.AddUnique(7), 1);
    a.Add(5);
    EXPECT_TRUE(a.Remove(5));
    // Remove drops the first 5 from {5, 7, 5} and keeps the rest in order.
    EXPECT_EQ(a, (iqArray<int>{7, 5}));
    EXPECT_FALSE(iqArray<int>().Remove(1));
    EXPECT_EQ(a.IndexOf(9), -1);
    EXPECT_TRUE(a.IsValidIndex(1));
    EXPECT_FALSE(a.IsValidIndex(2));
    // Appending the array to itself yields 4 items. The returned 2 is both the old count and the
    // number added, so this case cannot tell them apart.
    EXPECT_EQ(a.Append(a), 2);
    EXPECT_EQ(a.Count(), 4);
}

TEST(Array, JoinSkipsSeparatorBeforeFirstText)
{
    EXPECT_EQ((iqArray<String>{"", "a"}).Join(","), "a");
    // Only leading empty texts lose their separator; an empty text in the middle still adds one,
    // giving two commas.
    EXPECT_EQ((iqArray<String>{"a", "", "b"}).Join(","), "a,,b");
    EXPECT_EQ((iqArray<String>{"a", "b"}).Join('|'), "a|b");
    EXPECT_TRUE((iqArray<String>{"x"}).Contains("x"));
}

namespace {
struct Tracked : ReferenceCount {
    explicit Tracked(int* deaths) : deaths(deaths) {}
    ~Tracked() override { ++*deaths; }
    int* deaths;
    Ref<Tracked> child;
};
}  // namespace

TEST(Ref, CountsAndDeletesOnLastRelease)
{
    int deaths = 0;
    Ref<Tracked> a(new Tracked(&deaths));
    EXPECT_EQ(a->GetRefCount(), 1);
    {
        Ref<Tracked> b = a;
        EXPECT_EQ(a->GetRefCount(), 2);
        b = a;  // same object: unchanged
        EXPECT_EQ(a->GetRefCount(), 2);
    }
    EXPECT_EQ(a->GetRefCount(), 1);
    a.Reset();
    EXPECT_EQ(deaths, 1);
}

TEST(Ref, AssigningAnObjectOwnedByTheOldOneKeepsItAlive)
{
    int deaths = 0;
    Ref<Tracked> holder(new Tracked(&deaths));
    holder->child = Ref<Tracked>(new Tracked(&deaths));
    holder = holder->child;  // the old object owned the new one
    ASSERT_TRUE(holder);
    EXPECT_EQ(deaths, 1);
    // The count of 1 shows that the reference held by the deleted parent was released, leaving
    // holder as the only owner.
    EXPECT_EQ(holder->GetRefCount(), 1);
    holder.Reset();
    EXPECT_EQ(deaths, 2);
}

TEST(Ref, ReferenceArrayRemovesUnordered)
{
    int deaths = 0;
    iqArray<Ref<Tracked>> arr;
    Tracked* p[3];
    for (auto& t : p) {
        t = new Tracked(&deaths);
        arr.Add(Ref<Tracked>(t));
    }
    arr.RemoveAt(0);
    EXPECT_EQ(deaths, 1);
    ASSERT_EQ(arr.Count(), 2);
    // RemoveAt moves the last element into the gap, so p[2] now sits first. Indexes outside the
    // array are ignored.
    EXPECT_EQ(arr[0].Get(), p[2]);
    EXPECT_EQ(arr[1].Get(), p[1]);
    arr.RemoveAt(5);
    arr.RemoveAt(-1);
    EXPECT_EQ(arr.Count(), 2);
    arr.RemoveAt(1);
    EXPECT_EQ(deaths, 2);
}

TEST(CountedRef, SharesAndDeletesWithLastHolder)
{
    struct Plain {
        explicit Plain(int* d) : d(d) {}
        virtual ~Plain() { ++*d; }
        int* d;
    };
    int deaths = 0;
    {
        CountedRef<Plain> a(new Plain(&deaths));
        CountedRef<Plain> b = a;
        // Plain has no count of its own, so the count lives with the CountedRef holders.
        EXPECT_EQ(a.UseCount(), 2);
    }
    EXPECT_EQ(deaths, 1);
}

namespace {
int g_managerDeaths = 0;
struct Manager : ReferenceCount, IInstance<Manager> {
    ~Manager() override { ++g_managerDeaths; }
};
struct Manual : IInstanceManual<Manual> {};
}  // namespace

TEST(Singleton, NewInstanceReplacesAndReleasesOld)
{
    Manager* first = Manager::Instance();
    EXPECT_EQ(Manager::Instance(), first);
    int before = g_managerDeaths;
    Manager* second = new Manager();
    // Constructing a second Manager makes it the instance and deletes the first. ReleaseInstance
    // deletes that one too and leaves Current null.
    EXPECT_EQ(g_managerDeaths, before + 1);
    EXPECT_EQ(Manager::Instance(), second);
    Manager::ReleaseInstance();
    EXPECT_EQ(g_managerDeaths, before + 2);
    EXPECT_EQ(Manager::Current(), nullptr);

    // A manual instance exists only once built by hand and clears itself when deleted.
    EXPECT_EQ(Manual::Instance(), nullptr);
    auto* m = new Manual();
    EXPECT_EQ(Manual::Instance(), m);
    EXPECT_TRUE(m->IsManual());
    delete m;
    EXPECT_EQ(Manual::Instance(), nullptr);
}

TEST(MapList, KeepsInsertionOrderAndFindsByHash)
{
    MapList<HashString, int> m;
    m["b"] = 2;
    m["a"] = 1;
    // Lookups match keys case-insensitively, so "B" finds the entry made as "b". Values keep
    // insertion order.
    EXPECT_EQ(&m["B"], &m["b"]);
    EXPECT_EQ(m.Count(), 2);
    EXPECT_EQ(m.Values(), (std::vector<int>{2, 1}));
    Optional<int> o;
    EXPECT_FALSE(o.HasValue());
    o.Set(3);
    o.Reset();
    EXPECT_FALSE(o.HasValue());
}
