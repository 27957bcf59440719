#include "win/handles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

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

// A borrow takes no reference, answers only the thread the entry was added for, and never answers a removed value,
// however often the same look-up was made before.
TEST(HandleTableTest, BorrowAnswersItsOwnerAloneAndSeesRemovalsAtOnce)
{
    HandleTable& table = HandleTable::Instance();
    constexpr uint32_t owner = 0x7001;
    constexpr uint32_t stranger = 0x7005;
    int alive = 0;
    auto object = std::make_shared<Counted>(alive);
    uintptr_t value = HandleTable::kLimit + (uintptr_t(0x3F) << 24);
    while (!table.AddAt(value, HandleKind::Other, object, owner))
        value += HandleTable::kStep;
    const uintptr_t unowned = table.Add(HandleKind::Other, std::make_shared<Counted>(alive));
    ASSERT_NE(unowned, 0u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(table.Borrow(value, HandleKind::Other, owner), object.get());
        EXPECT_EQ(object.use_count(), 2) << "a borrow took a reference";
        EXPECT_EQ(table.Borrow(value, HandleKind::Other, stranger), nullptr);
        EXPECT_EQ(table.Borrow(value, HandleKind::Window, owner), nullptr) << "same value, other kind";
        EXPECT_EQ(table.Borrow(unowned, HandleKind::Other, owner), nullptr) << "added for no thread";
        EXPECT_TRUE(table.Find(value, HandleKind::Other));
    }
    EXPECT_TRUE(table.Remove(unowned, HandleKind::Other));
    EXPECT_EQ(table.Borrow(value, HandleKind::Other, owner), object.get()) << "another entry's removal";
    EXPECT_TRUE(table.Remove(value, HandleKind::Other));
    EXPECT_EQ(table.Borrow(value, HandleKind::Other, owner), nullptr);
    object.reset();
    EXPECT_EQ(alive, 0);
}

// Look-ups and borrows are remembered in slots by value, far fewer slots than values: many values of one owner,
// borrowed and found in turn, each answer with their own object, and a removed one answers nothing while its
// neighbours still answer.
TEST(HandleTableTest, ManyValuesBorrowedAndFoundInTurnEachAnswerForThemselves)
{
    HandleTable& table = HandleTable::Instance();
    constexpr uint32_t owner = 0x7009;
    constexpr size_t kValues = 300;
    int alive = 0;
    std::vector<std::shared_ptr<Counted>> objects;
    std::vector<uintptr_t> values;
    uintptr_t value = HandleTable::kLimit + (uintptr_t(0x3E) << 24);
    while (values.size() < kValues) {
        auto object = std::make_shared<Counted>(alive);
        while (!table.AddAt(value, HandleKind::Other, object, owner))
            value += HandleTable::kStep;
        objects.push_back(object);
        values.push_back(value);
        value += HandleTable::kStep;
    }
    const auto check = [&](const char* pass) {
        for (int round = 0; round < 2; ++round) {
            for (size_t i = 0; i < kValues; ++i) {
                SCOPED_TRACE(std::string(pass) + ", value " + std::to_string(i));
                const bool removed = objects[i] == nullptr;
                void* const own = removed ? nullptr : objects[i].get();
                EXPECT_EQ(table.Borrow(values[i], HandleKind::Other, owner), own);
                EXPECT_EQ(table.Find(values[i], HandleKind::Other).get(), own);
                EXPECT_EQ(table.Borrow(values[i], HandleKind::Other, owner), own) << "after a find";
            }
        }
    };
    check("all live");
    for (size_t i = 0; i < kValues; i += 3) {
        EXPECT_TRUE(table.Remove(values[i], HandleKind::Other));
        objects[i].reset();
    }
    check("every third removed");
    for (size_t i = 0; i < kValues; ++i) {
        if (objects[i]) {
            EXPECT_TRUE(table.Remove(values[i], HandleKind::Other));
        }
    }
    objects.clear();
    EXPECT_EQ(alive, 0) << "a remembered look-up kept an object alive";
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

    // So does a borrow remembered on this thread.
    constexpr uint32_t owner = 0x700D;
    auto object = std::make_shared<Counted>(alive);
    uintptr_t owned = HandleTable::kLimit + (uintptr_t(0x3D) << 24);
    while (!table.AddAt(owned, HandleKind::Other, object, owner))
        owned += HandleTable::kStep;
    ASSERT_EQ(table.Borrow(owned, HandleKind::Other, owner), object.get());
    ASSERT_EQ(table.Borrow(owned, HandleKind::Other, owner), object.get());
    std::thread([&] { EXPECT_TRUE(table.Remove(owned, HandleKind::Other)); }).join();
    EXPECT_EQ(table.Borrow(owned, HandleKind::Other, owner), nullptr);
}

} // namespace
