#include "win/handles.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

using win::HandleKind;
using win::HandleTable;

struct Counted {
    explicit Counted(int& alive) : alive(alive) { ++alive; }
    ~Counted() { --alive; }
    int& alive;
};

// Look-ups are remembered per thread; none of that may show: a removed value is gone at once, kinds stay apart,
// and a remembered look-up never keeps an object alive.
TEST(HandleTableTest, RepeatedLookUpsSeeRemovalsAtOnce)
{
    HandleTable& table = HandleTable::Instance();
    int alive = 0;
    const uintptr_t a = table.Add(HandleKind::Other, std::make_shared<Counted>(alive));
    const uintptr_t b = table.Add(HandleKind::Other, std::make_shared<Counted>(alive));
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(table.Find(a, HandleKind::Other));
        EXPECT_FALSE(table.Find(a, HandleKind::Window)) << "same value, other kind";
    }

    // Removing one entry of the kind leaves the other found.
    EXPECT_TRUE(table.Remove(b, HandleKind::Other));
    EXPECT_EQ(alive, 1);
    EXPECT_FALSE(table.Find(b, HandleKind::Other));
    EXPECT_TRUE(table.Find(a, HandleKind::Other));

    // The caller of Remove may still hold the object; the value is gone regardless.
    std::shared_ptr<void> held = table.Remove(a, HandleKind::Other);
    ASSERT_TRUE(held);
    EXPECT_FALSE(table.Find(a, HandleKind::Other));
    EXPECT_FALSE(table.IsLive(a, HandleKind::Other));
    held.reset();
    EXPECT_EQ(alive, 0) << "a remembered look-up kept the object alive";
}

TEST(HandleTableTest, RemovalOnAnotherThreadIsSeen)
{
    HandleTable& table = HandleTable::Instance();
    int alive = 0;
    const uintptr_t value = table.Add(HandleKind::Other, std::make_shared<Counted>(alive));
    ASSERT_TRUE(table.Find(value, HandleKind::Other));
    ASSERT_TRUE(table.Find(value, HandleKind::Other));
    std::thread([&] {
        EXPECT_TRUE(table.Find(value, HandleKind::Other));
        EXPECT_TRUE(table.Remove(value, HandleKind::Other));
    }).join();
    EXPECT_FALSE(table.Find(value, HandleKind::Other));
    EXPECT_EQ(alive, 0);
}

} // namespace
