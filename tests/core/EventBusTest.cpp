/*
 * Exercises the name-keyed event bus and the self-registering update list. Handlers are member
 * functions bound to an object. Firing a name with typed values calls each matching handler in
 * subscription order, and unsubscribing an object drops all of its handlers. The tests check that
 * a delegate runs only when the fired values begin with its parameter types. They also check that
 * subscribing, unsubscribing or destroying objects from inside a handler or an update leaves the
 * walk intact. The bus is static, so the fixture clears it before and after every test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/BaseString.h"
#include "core/EventBus.h"

namespace {

class EventBusTest : public ::testing::Test {
protected:
    void SetUp() override { EventBus::Clear(); }
    void TearDown() override { EventBus::Clear(); }
};

struct Worker {
    explicit Worker(std::vector<String>* log = nullptr, const char* name = "w") : log(log), name(name) {}
    // Unsubscribing on destruction keeps the bus from calling a destroyed worker, which the
    // close-all test relies on.
    ~Worker() { EventBus::Unsubscribe(this); }

    void OnPlain() { Note("plain"); }
    void OnBool(bool value) { Note(value ? "bool:1" : "bool:0"); }
    void OnInt(int value) { Note("int:" + IntToString(value)); }
    void OnIntText(int value, const String& text) { Note("int+text:" + IntToString(value) + text); }
    // Counts every call and, when a log is given, adds "name:what" so the order across workers can
    // be checked.
    void Note(const String& what)
    {
        ++calls;
        if (log)
            log->push_back(name + ":" + what);
    }

    std::vector<String>* log;
    String name;
    int calls = 0;
};

}  // namespace

TEST_F(EventBusTest, FiringWithoutSubscribersCreatesNoEntry)
{
    EventBus::Fire("NobodyListens");
    EventBus::Fire<int>("NobodyListens", 3);
    EXPECT_FALSE(EventBus::HasEntry("NobodyListens"));
}

TEST_F(EventBusTest, DelegatesMatchThePackByItsLeadingValues)
{
    Worker w;
    struct Case {
        const char* name;
        std::unique_ptr<IContainer> delegate;
        std::unique_ptr<IArguments> pack;
        int expectedCalls;
    };
    // A delegate needs an exact type match, so an int handler ignores a bool pack. Extra trailing
    // values are ignored and too few values mean no call. A handler with no parameters runs for
    // any pack. Each case is repeated on a clone to check that it keeps the same target and
    // method.
    std::vector<Case> cases;
    cases.push_back({"int handler, bool pack", std::unique_ptr<IContainer>(MakeDelegate(&w, &Worker::OnInt)),
                     std::make_unique<Arguments1<bool>>(true), 0});
    cases.push_back({"int handler, int pack", std::unique_ptr<IContainer>(MakeDelegate(&w, &Worker::OnInt)),
                     std::make_unique<Arguments1<int>>(4), 1});
    cases.push_back({"int handler, longer pack", std::unique_ptr<IContainer>(MakeDelegate(&w, &Worker::OnInt)),
                     std::make_unique<Arguments2<int, String>>(4, "x"), 1});
    cases.push_back({"int handler, empty pack", std::unique_ptr<IContainer>(MakeDelegate(&w, &Worker::OnInt)),
                     std::make_unique<IArguments>(), 0});
    cases.push_back({"plain handler, any pack", std::unique_ptr<IContainer>(MakeDelegate(&w, &Worker::OnPlain)),
                     std::make_unique<Arguments1<int>>(1), 1});
    cases.push_back({"two values, one given",
                     std::unique_ptr<IContainer>(MakeDelegate(&w, &Worker::OnIntText)),
                     std::make_unique<Arguments1<int>>(1), 0});
    cases.push_back({"two values", std::unique_ptr<IContainer>(MakeDelegate(&w, &Worker::OnIntText)),
                     std::make_unique<Arguments2<int, String>>(2, "y"), 1});
    for (Case& c : cases) {
        w.calls = 0;
        c.delegate->Invoke(c.pack.get());
        EXPECT_EQ(w.calls, c.expectedCalls) << c.name;
        std::unique_ptr<IContainer> clone(c.delegate->Clone());
        w.calls = 0;
        clone->Invoke(c.pack.get());
        EXPECT_EQ(w.calls, c.expectedCalls) << c.name << " (clone)";
    }
}

TEST_F(EventBusTest, ListenersRunInSubscriptionOrderWithTheValues)
{
    std::vector<String> log;
    Worker a(&log, "a");
    Worker b(&log, "b");
    EventBus::Subscribe("Tick", &b, &Worker::OnInt);
    EventBus::Subscribe("Tick", &a, &Worker::OnInt);
    EventBus::Subscribe("Tick", &a, &Worker::OnBool);
    EventBus::Subscribe("Night", &a, &Worker::OnPlain);
    EventBus::Fire<int>("tick", 5);  // names match regardless of case
    EventBus::Fire<bool>("Tick", true);
    EventBus::Fire("Night");
    // The int fire skips OnBool and the bool fire skips both OnInt handlers, so only handlers of
    // the matching type appear.
    EXPECT_EQ(log, (std::vector<String>{"b:int:5", "a:int:5", "a:bool:1", "a:plain"}));
}

TEST_F(EventBusTest, TwoSubscriptionsRunTwiceAndOneUnsubscribeRemovesBoth)
{
    Worker w;
    EventBus::Subscribe("Tick", &w, &Worker::OnPlain);
    EventBus::Subscribe("Tick", &w, &Worker::OnPlain);
    EventBus::Fire("Tick");
    // Subscribing the same object and method twice keeps both entries, so one fire counts two
    // calls.
    EXPECT_EQ(w.calls, 2);
    EventBus::Unsubscribe(&w);
    EventBus::Fire("Tick");
    EXPECT_EQ(w.calls, 2);
    // The entry stays, empty.
    EXPECT_TRUE(EventBus::HasEntry("Tick"));
    EXPECT_EQ(EventBus::ListenerCount("Tick"), 0);
}

namespace {

// Closes every "dialog" when the event comes, as a close-all handler does.
struct Closer {
    std::vector<std::unique_ptr<Worker>>* dialogs;
    int calls = 0;
    void OnCloseAll()
    {
        ++calls;
        // Clearing destroys the later workers, and their destructors unsubscribe them while the
        // fire is still walking the list.
        dialogs->clear();
    }
};

struct SelfRemover {
    int calls = 0;
    void OnEvent()
    {
        ++calls;
        EventBus::Unsubscribe(this);
    }
};

struct Subscriber {
    Worker* late;
    // Each time it runs it adds another subscription for the late worker.
    void OnEvent() { EventBus::Subscribe("Close", late, &Worker::OnPlain); }
};

}  // namespace

TEST_F(EventBusTest, HandlerThatDestroysSubscribersDoesNotBreakTheWalk)
{
    std::vector<std::unique_ptr<Worker>> dialogs;
    dialogs.push_back(std::make_unique<Worker>());
    EventBus::Subscribe("CloseAllDialogs", dialogs.back().get(), &Worker::OnPlain);
    Closer closer{&dialogs};
    EventBus::Subscribe("CloseAllDialogs", &closer, &Closer::OnCloseAll);
    for (int i = 0; i < 3; ++i) {
        dialogs.push_back(std::make_unique<Worker>());
        EventBus::Subscribe("CloseAllDialogs", dialogs.back().get(), &Worker::OnPlain);
    }
    EventBus::Fire("CloseAllDialogs");
    EXPECT_EQ(closer.calls, 1);
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(EventBus::ListenerCount("CloseAllDialogs"), 1);
    EventBus::Fire("CloseAllDialogs");
    EXPECT_EQ(closer.calls, 2);
    // Closer, unlike Worker, has no destructor that unsubscribes, so it is removed here by hand.
    EventBus::Unsubscribe(&closer);
}

TEST_F(EventBusTest, ChangesDuringAFireAreSafe)
{
    SelfRemover remover;
    Worker after;
    EventBus::Subscribe("Close", &remover, &SelfRemover::OnEvent);
    EventBus::Subscribe("Close", &after, &Worker::OnPlain);
    Worker late;
    Subscriber subscriber{&late};
    EventBus::Subscribe("Close", &subscriber, &Subscriber::OnEvent);
    EventBus::Fire("Close");
    EXPECT_EQ(remover.calls, 1);
    EXPECT_EQ(after.calls, 1);
    EXPECT_EQ(late.calls, 0);  // added during the fire: called from the next one
    EventBus::Fire("Close");
    // The second fire adds another entry for late during the walk, and that entry does not run
    // either, so late counts one call.
    EXPECT_EQ(remover.calls, 1);
    EXPECT_EQ(after.calls, 2);
    EXPECT_EQ(late.calls, 1);
    // Subscriber has no destructor that unsubscribes, so it is removed by hand. When late is
    // destroyed, it removes both of its entries.
    EventBus::Unsubscribe(&subscriber);
}

namespace {

struct Ticker : AutoUpdate {
    explicit Ticker(float every, std::vector<float>* intervals = nullptr) : intervals(intervals)
    {
        // interval is a member of AutoUpdate. OnInterval receives the time gathered since the last
        // interval.
        interval = every;
    }
    void Update(float) override { ++updates; }
    void OnInterval(float accumulatedTime) override
    {
        if (intervals)
            intervals->push_back(accumulatedTime);
    }
    int updates = 0;
    std::vector<float>* intervals;
};

struct Destroyer : AutoUpdate {
    std::unique_ptr<Ticker>* victim;
    std::vector<std::unique_ptr<Ticker>>* spawned;
    // The destroyer is registered before the victim, so it deletes the victim before the victim's
    // turn and creates the new ticker in the middle of the walk.
    void Update(float) override
    {
        victim->reset();
        spawned->push_back(std::make_unique<Ticker>(1.0f));
    }
};

}  // namespace

TEST(AutoUpdate, IntervalRunsFirstThenEveryHalfSecond)
{
    std::vector<float> intervals;
    Ticker t(0.5f, &intervals);
    // accumulated starts at 1.0, so the first update reaches the interval.
    const float steps[] = {0.2f, 0.2f, 0.2f, 0.1f, 0.5f};
    // The first step of 0.2 lifts the sum from 1.0 to 1.2, which passes 0.5, so OnInterval gets
    // 1.2 and the sum restarts at 0. Steps of 0.2, 0.2 and 0.1 bring it to 0.5 for the second
    // call, and the last 0.5 alone gives the third. Update runs on every step.
    for (float dt : steps)
        AutoUpdate::UpdateAll(dt);
    EXPECT_EQ(t.updates, 5);
    ASSERT_EQ(intervals.size(), 3u);
    EXPECT_FLOAT_EQ(intervals[0], 1.2f);
    EXPECT_FLOAT_EQ(intervals[1], 0.5f);  // 0.2 + 0.2 + 0.1 from 0
    EXPECT_FLOAT_EQ(intervals[2], 0.5f);
}

TEST(AutoUpdate, RegistrationFollowsLifetime)
{
    const int before = AutoUpdate::RegisteredCount();
    {
        Ticker a(1.0f);
        // A copy registers itself too, and each ticker unregisters when it goes out of scope.
        Ticker b(a);
        EXPECT_EQ(AutoUpdate::RegisteredCount(), before + 2);
    }
    EXPECT_EQ(AutoUpdate::RegisteredCount(), before);
}

TEST(AutoUpdate, ObjectsDestroyedOrMadeDuringTheWalkAreSafe)
{
    const int before = AutoUpdate::RegisteredCount();
    std::vector<std::unique_ptr<Ticker>> spawned;
    std::unique_ptr<Ticker> victim;
    {
        Destroyer destroyer;
        destroyer.victim = &victim;
        destroyer.spawned = &spawned;
        victim = std::make_unique<Ticker>(1.0f);  // registered after the destroyer
        AutoUpdate::UpdateAll(0.1f);
        EXPECT_EQ(victim, nullptr);
        ASSERT_EQ(spawned.size(), 1u);
        EXPECT_EQ(spawned[0]->updates, 0);  // made during the walk
        AutoUpdate::UpdateAll(0.1f);
        EXPECT_EQ(spawned[0]->updates, 1);
    }
    // Clearing destroys the spawned ticker, which unregisters it and brings the count back.
    spawned.clear();
    EXPECT_EQ(AutoUpdate::RegisteredCount(), before);
}
