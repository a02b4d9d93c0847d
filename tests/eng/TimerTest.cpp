/*
 * Checks how the timer manager schedules named timers: Update(dt) counts a timer down, fires it
 * only once the remaining time drops below zero, and deletes it after its last repeat, or at the
 * end of the next update once it is stopped or replaced. ProbeTimer records, for each firing, the
 * update number that Updates keeps in its Probe, and counts its own deletion there. Probes live in
 * a std::list, so the references handed out stay valid until TearDown and the manager's later
 * deletions. TearDown stops every name the tests use and runs one more update, so no timer carries
 * over into the next test.
 */
#include <list>
#include <stdexcept>

#include "ServicesFixture.h"
#include "eng/engTimer.h"

namespace {

// Counts its firings in the update they happened in and notes its deletion.
struct Probe {
    // Update numbers, counted from 1, in which OnTimer ran, in firing order.
    std::vector<int> firedIn;
    int deleted = 0;
    // Set by Updates before each manager update, so OnTimer can tag the firing.
    int update = 0;
};

class ProbeTimer : public engTimer {
public:
    // A null name passes a default hash, which the manager replaces with a generated "noname" name
    // when the timer is added.
    ProbeTimer(const char* name, Probe* probe) : engTimer(name ? HashStringBase<32>(name) : HashStringBase<32>()), m_probe(probe) {}
    ~ProbeTimer() override { ++m_probe->deleted; }
    void OnTimer() override { m_probe->firedIn.push_back(m_probe->update); }

private:
    Probe* m_probe;
};

// Runs n manager updates of dt, numbering them from 1 on.
void Updates(Probe& probe, int n, float dt)
{
    for (int i = 0; i < n; ++i) {
        // The counter goes up before the manager update, so a firing during the k-th call is
        // recorded as k.
        ++probe.update;
        engTimerManager::Instance()->Update(dt);
    }
}

}  // namespace

class TimerTest : public ServicesTest {
protected:
    // Probes outlive the timers that TearDown deletes.
    Probe& NewProbe() { return probes.emplace_back(); }
    // A list rather than a vector: emplace_back never moves earlier probes, so the references
    // NewProbe returned still point at live probes.
    std::list<Probe> probes;

    void TearDown() override
    {
        // Leave no timer of this test behind for the next one.
        for (const char* name : {"t", "a", "b", "self", "other", "p"})
            engTimerManager::Instance()->StopTimer(name);
        // StopTimer only marks the timers, and deletion happens during an update, so this
        // zero-length update runs ProbeTimer destructors while the probes still exist.
        engTimerManager::Instance()->Update(0.0f);
        ServicesTest::TearDown();
    }
};

TEST_F(TimerTest, RepeatsUnderHalfSecondUpdates)
{
    Probe& probe = NewProbe();
    auto* timer = new ProbeTimer("t", &probe);
    engTimerManager::Instance()->StartTimer(timer, 1.0f, 3, true);
    Updates(probe, 2, 0.5f);
    EXPECT_EQ(timer->GetRemaining(), 0.0f);  // exactly 0 does not fire
    EXPECT_TRUE(probe.firedIn.empty());
    Updates(probe, 6, 0.5f);
    EXPECT_EQ(probe.firedIn, (std::vector<int>{3, 5, 7}));
    EXPECT_EQ(probe.deleted, 1);  // deleted by the 7th update
    EXPECT_EQ(engTimerManager::Instance()->FindTimer("t"), nullptr);
}

TEST_F(TimerTest, TheFrameCallbackUpdatesTimersWithTheClampedFrameTime)
{
    Probe& probe = NewProbe();
    engTimerManager::Instance()->StartTimer(new ProbeTimer("t", &probe), 0.3f, 1, true);
    Frame(0.5);  // clamped to 0.2
    EXPECT_TRUE(probe.firedIn.empty());
    Frame(0.15);
    EXPECT_EQ(probe.firedIn.size(), 1u);
    EXPECT_EQ(probe.deleted, 1);
}

TEST_F(TimerTest, FiresOncePerUpdateAndForeverWithoutRepeats)
{
    Probe& probe = NewProbe();
    engTimerManager::Instance()->StartTimer(new ProbeTimer("t", &probe), 0.25f, 0, true);
    Updates(probe, 6, 1.0f);  // four intervals per update still fire only once
    EXPECT_EQ(probe.firedIn, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(probe.deleted, 0);
    // The overshoot carries: 0.25 - 6 * 1.0 + 6 * 0.25.
    EXPECT_FLOAT_EQ(engTimerManager::Instance()->FindTimer("t")->GetRemaining(), -4.25f);
}

TEST_F(TimerTest, ReplacingByNameRetiresTheOldTimer)
{
    Probe& oldProbe = NewProbe();
    Probe& newProbe = NewProbe();
    engTimerManager::Instance()->StartTimer(new ProbeTimer("t", &oldProbe), 0.1f, 0, true);
    engTimerManager::Instance()->StartTimer(new ProbeTimer("t", &newProbe), 0.1f, 0, true);
    EXPECT_EQ(oldProbe.deleted, 0);  // deleted at the end of the next update
    Updates(oldProbe, 1, 0.2f);
    EXPECT_TRUE(oldProbe.firedIn.empty());
    EXPECT_EQ(oldProbe.deleted, 1);
    EXPECT_EQ(newProbe.deleted, 0);
    EXPECT_EQ(engTimerManager::Instance()->GetTimerCount(), 1);
}

TEST_F(TimerTest, StartingARegisteredTimerAgainKeepsIt)
{
    Probe& probe = NewProbe();
    auto* timer = new ProbeTimer("t", &probe);
    engTimerManager::Instance()->StartTimer(timer, 1.0f, 0, true);
    Updates(probe, 1, 0.5f);
    // Restarting the same object must neither retire nor delete it.
    engTimerManager::Instance()->StartTimer(timer, 1.0f, 0, true);
    Updates(probe, 3, 0.6f);
    EXPECT_EQ(probe.deleted, 0);
    EXPECT_EQ(engTimerManager::Instance()->FindTimer("t"), timer);
    EXPECT_EQ(probe.firedIn, (std::vector<int>{3}));  // restarted at 1.0: 0.4, -0.2 fires in update 3
}

TEST_F(TimerTest, ReAddingARetiredTimerTakesItBack)
{
    Probe& a = NewProbe();
    Probe& b = NewProbe();
    auto* first = new ProbeTimer("t", &a);
    auto* second = new ProbeTimer("t", &b);
    engTimerManager::Instance()->StartTimer(first, 0.1f, 0, true);
    engTimerManager::Instance()->StartTimer(second, 0.1f, 0, true);  // retires first
    engTimerManager::Instance()->StartTimer(first, 0.1f, 0, true);   // first is back, second retired
    Updates(a, 1, 0.2f);
    EXPECT_EQ(a.deleted, 0);
    EXPECT_EQ(b.deleted, 1);
    EXPECT_EQ(a.firedIn.size(), 1u);
    EXPECT_EQ(engTimerManager::Instance()->FindTimer("t"), first);
}

TEST_F(TimerTest, UnnamedTimersAreNumbered)
{
    Probe& probe = NewProbe();
    auto* a = new ProbeTimer(nullptr, &probe);
    auto* b = new ProbeTimer(nullptr, &probe);
    engTimerManager::Instance()->Add(a);
    engTimerManager::Instance()->Add(b);
    String nameA = a->GetName().GetString();
    String nameB = b->GetName().GetString();
    ASSERT_EQ(nameA.compare(0, 6, "noname"), 0);
    ASSERT_EQ(nameB.compare(0, 6, "noname"), 0);
    EXPECT_EQ(StringToInt(nameB.substr(6)), StringToInt(nameA.substr(6)) + 1);
    engTimerManager::Instance()->StopTimer(a->GetName());
    engTimerManager::Instance()->StopTimer(b->GetName());
    Updates(probe, 1, 0.0f);
    EXPECT_EQ(probe.deleted, 2);
}

TEST_F(TimerTest, PauseStopAndStopTimer)
{
    Probe& probe = NewProbe();
    auto* timer = new ProbeTimer("p", &probe);
    engTimerManager::Instance()->StartTimer(timer, 1.0f, 0, true);
    Updates(probe, 1, 0.25f);
    timer->SetPaused(true);
    Updates(probe, 10, 1.0f);
    EXPECT_TRUE(probe.firedIn.empty());
    EXPECT_FLOAT_EQ(timer->GetRemaining(), 0.75f);
    timer->SetPaused(false);
    Updates(probe, 1, 1.0f);
    EXPECT_EQ(probe.firedIn.size(), 1u);

    // Stopped without the flag it stays registered and silent.
    timer->Stop(false);
    Updates(probe, 3, 5.0f);
    EXPECT_EQ(engTimerManager::Instance()->FindTimer("p"), timer);
    EXPECT_EQ(probe.firedIn.size(), 1u);

    // StopTimer leaves the object alive until the next update, which deletes it and removes its
    // name.
    engTimerManager::Instance()->StopTimer("p");
    EXPECT_EQ(probe.deleted, 0);
    Updates(probe, 1, 0.0f);
    EXPECT_EQ(probe.deleted, 1);
    EXPECT_EQ(engTimerManager::Instance()->FindTimer("p"), nullptr);
}

namespace {
class Target {
public:
    int calls = 0;
    void Tick() { ++calls; }
};
}  // namespace

TEST_F(TimerTest, OnTimerMayReplaceItselfAndStartOthers)
{
    Target target;
    int selfCalls = 0;
    engTimerManager::Instance()->StartTimer(
        new iqFuncTimer("self",
                        [&] {
                            ++selfCalls;
                            // Replaces the running timer by a method timer of the same name.
                            engTimerManager::Instance()->StartTimer(
                                new engCallMethodTimer<Target>("self", &target, &Target::Tick), 0.1f, 1, true);
                            engTimerManager::Instance()->StartTimer(
                                new engCallMethodTimer<Target>("other", &target, &Target::Tick), 0.1f, 1, true);
                        }),
        0.1f, 0, true);
    Probe& probe = NewProbe();
    // The probe serves here only as the update counter that Updates needs.
    Updates(probe, 1, 0.2f);
    EXPECT_EQ(selfCalls, 1);
    Updates(probe, 3, 0.2f);
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(target.calls, 2);
    EXPECT_EQ(engTimerManager::Instance()->FindTimer("self"), nullptr);
    EXPECT_EQ(engTimerManager::Instance()->FindTimer("other"), nullptr);
}

TEST_F(TimerTest, EmptyFunctionTimerThrowsWhenItFires)
{
    iqFuncTimer timer("a", std::function<void()>());
    timer.Start(0.1f, 1, false);
    EXPECT_THROW(timer.Update(0.2f), std::bad_function_call);
}
