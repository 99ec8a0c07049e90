// Trigger lists: sizing, storing and firing, with empty slots and indices outside the list.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "QuorGameEngine/QuorMath.h"
#include "QuorGameEngine/Trigger.h"

namespace {

using QuorGameEngine::CTrigger;
using QuorGameEngine::CTriggerList;
using QuorGameEngine::TriggerValue;

// Counts its calls, remembers the value it saw and answers a set result.
class CountingTrigger : public CTrigger {
public:
    explicit CountingTrigger(int result) : m_result(result) {}
    int Invoke() override
    {
        ++calls;
        seen = m_Value;
        return m_result;
    }
    int calls = 0;
    TriggerValue seen = 0;

private:
    int m_result;
};

TEST(TriggerList, FiresTheTriggerInItsSlot)
{
    CTriggerList list;
    CountingTrigger first(7);
    CountingTrigger last(0);
    EXPECT_EQ(list.SetSize(4), 1);
    EXPECT_EQ(list.SetTrigger(0, &first), 1);
    EXPECT_EQ(list.SetTrigger(3, &last), 1);

    EXPECT_EQ(list.Invoke(0), 7);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(list.Invoke(3, 42), 0);
    EXPECT_EQ(last.calls, 1);
    EXPECT_EQ(last.seen, 42U);
    EXPECT_EQ(first.calls, 1);

    // The plain form leaves the stored value as it was.
    EXPECT_EQ(list.Invoke(3), 0);
    EXPECT_EQ(last.seen, 42U);

    // One trigger may fill several slots; a later store replaces the slot's trigger.
    EXPECT_EQ(list.SetTrigger(1, &first), 1);
    EXPECT_EQ(list.Invoke(1, 5), 7);
    EXPECT_EQ(first.seen, 5U);
    EXPECT_EQ(list.SetTrigger(1, &last), 1);
    EXPECT_EQ(list.Invoke(1), 0);
    EXPECT_EQ(last.calls, 3);
    EXPECT_EQ(first.calls, 2);
}

TEST(TriggerList, ValueCarriesAPointer)
{
    // The root motion matrix of an animation update travels through the value.
    QuorGameEngine::Matrix4x4 rootMotion;
    CTriggerList list;
    CountingTrigger trigger(1);
    list.SetSize(3);
    list.SetTrigger(2, &trigger);
    EXPECT_EQ(list.Invoke(2, reinterpret_cast<TriggerValue>(&rootMotion)), 1);
    EXPECT_EQ(reinterpret_cast<QuorGameEngine::Matrix4x4*>(trigger.seen), &rootMotion);
    static_assert(sizeof(TriggerValue) >= sizeof(void*));
}

TEST(TriggerList, EmptySlotsAnswerMinusOneAndTouchNothing)
{
    CTriggerList list;
    CountingTrigger trigger(9);
    trigger.m_Value = 11;
    list.SetSize(3);
    list.SetTrigger(1, &trigger);
    EXPECT_EQ(list.Invoke(0), -1);
    EXPECT_EQ(list.Invoke(2, 99), -1);
    EXPECT_EQ(list.SetTrigger(1, nullptr), 1);
    EXPECT_EQ(list.Invoke(1, 99), -1);
    EXPECT_EQ(trigger.calls, 0);
    EXPECT_EQ(trigger.m_Value, 11U);
}

TEST(TriggerList, IndicesOutsideTheListStoreAndCallNothing)
{
    CTriggerList list;
    CountingTrigger trigger(5);
    trigger.m_Value = 3;
    // A new list has no slots at all.
    EXPECT_EQ(list.SetTrigger(0, &trigger), 0);
    EXPECT_EQ(list.Invoke(0), -1);

    list.SetSize(2);
    const int badIndices[] = {-1, 2, 3, -100000, 1 << 30};
    for (const int index : badIndices) {
        EXPECT_EQ(list.SetTrigger(index, &trigger), 0) << index;
        EXPECT_EQ(list.Invoke(index), -1) << index;
        EXPECT_EQ(list.Invoke(index, 8), -1) << index;
    }
    EXPECT_EQ(trigger.calls, 0);
    EXPECT_EQ(trigger.m_Value, 3U);
    // Nothing was stored in the slots that exist either.
    EXPECT_EQ(list.Invoke(0), -1);
    EXPECT_EQ(list.Invoke(1), -1);
}

TEST(TriggerList, ResizingEmptiesEverySlot)
{
    CTriggerList list;
    CountingTrigger trigger(4);
    list.SetSize(2);
    list.SetTrigger(0, &trigger);

    EXPECT_EQ(list.SetSize(0), 1);
    EXPECT_EQ(list.Invoke(0), -1);
    EXPECT_EQ(list.SetTrigger(0, &trigger), 0);

    EXPECT_EQ(list.SetSize(3), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.Invoke(i), -1) << i;
    }
    list.SetTrigger(2, &trigger);
    EXPECT_EQ(list.SetSize(4), 1);
    EXPECT_EQ(list.Invoke(2), -1);

    // A negative size leaves no slots.
    EXPECT_EQ(list.SetSize(-5), 1);
    EXPECT_EQ(list.SetTrigger(0, &trigger), 0);
    EXPECT_EQ(trigger.calls, 0);
}

TEST(TriggerList, TheListDoesNotOwnItsTriggers)
{
    CountingTrigger trigger(2);
    {
        CTriggerList list;
        list.SetSize(1);
        list.SetTrigger(0, &trigger);
    }
    // Still alive and callable after the list is gone (the sanitizer would catch a free).
    EXPECT_EQ(trigger.Invoke(), 2);
}

TEST(Trigger, DeletedThroughTheBase)
{
    // A client-side trigger with its own resources is released in full through a base pointer.
    struct Owning : CTrigger {
        explicit Owning(int* counter) : destroyed(counter) {}
        ~Owning() override { ++*destroyed; }
        int Invoke() override { return 0; }
        int* destroyed;
    };
    int destroyed = 0;
    std::unique_ptr<CTrigger> trigger = std::make_unique<Owning>(&destroyed);
    trigger.reset();
    EXPECT_EQ(destroyed, 1);
}

} // namespace
