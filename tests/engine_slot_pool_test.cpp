// The slot pool behind object and component handles: a released slot is handed out again
// under a new generation, so a handle from before the release never reaches the new value.
#include <gtest/gtest.h>

#include <memory>

#include "platform/scene/SlotPool.h"

namespace tf {
namespace {

// Checks that a pool hands out slots as an index paired with a generation, and that both must
// match before a value is reached. Acquire stores a value and returns the pair, Find returns a
// pointer to the stored value or null, and Release takes the index alone. Indexing with brackets
// skips the generation check, so it can look into a slot whose handle is already dead.
TEST(SlotPool, AReleasedSlotComesBackUnderANewGenerationAndOldHandlesStayDead) {
  SlotPool<std::unique_ptr<int>> pool;
  auto a = pool.Acquire(std::make_unique<int>(1));
  auto b = pool.Acquire(std::make_unique<int>(2));
  EXPECT_NE(a.index, 0u) << "slot 0 is never handed out";
  EXPECT_NE(a.index, b.index);
  ASSERT_NE(pool.Find(a.index, a.generation), nullptr);
  // Find points at the stored unique_ptr, hence the second dereference to get to the int.
  EXPECT_EQ(**pool.Find(a.index, a.generation), 1);

  pool.Release(a.index);
  EXPECT_EQ(pool.Find(a.index, a.generation), nullptr) << "released";
  EXPECT_EQ(pool[a.index], nullptr) << "the value went with the release";

  auto c = pool.Acquire(std::make_unique<int>(3));
  EXPECT_EQ(c.index, a.index) << "the free slot is handed out again";
  EXPECT_EQ(c.generation, a.generation + 1);
  EXPECT_EQ(pool.Find(a.index, a.generation), nullptr) << "an old handle never reaches the new value";
  ASSERT_NE(pool.Find(c.index, c.generation), nullptr);
  EXPECT_EQ(**pool.Find(c.index, c.generation), 3);
  EXPECT_EQ(**pool.Find(b.index, b.generation), 2) << "other slots are untouched";

  // Released again and again, each generation is new.
  for (int i = 0; i < 3; ++i) {
    pool.Release(c.index);
    auto next = pool.Acquire(std::make_unique<int>(i));
    EXPECT_EQ(next.index, c.index);
    EXPECT_EQ(next.generation, c.generation + 1);
    EXPECT_EQ(pool.Find(c.index, c.generation), nullptr);
    // Carrying the newest handle forward makes each round compare with the generation just before
    // it, not with the first one.
    c = next;
  }
}

TEST(SlotPool, ADefaultOrOutOfRangeHandleResolvesToNothing) {
  SlotPool<int*> pool;
  int x = 5;
  auto a = pool.Acquire(&x);
  EXPECT_EQ(pool.Find(0, 0), nullptr) << "a default handle";
  EXPECT_EQ(pool.Find(0, 1), nullptr) << "slot 0 holds nothing";
  EXPECT_EQ(pool.Find(a.index + 100, a.generation), nullptr);
  EXPECT_EQ(pool.Find(a.index, a.generation + 1), nullptr) << "a generation not yet reached";
  EXPECT_EQ(*pool.Find(a.index, a.generation), &x);
}

TEST(SlotPool, TheLastReleasedSlotIsHandedOutFirst) {
  SlotPool<int> pool;
  auto a = pool.Acquire(1);
  auto b = pool.Acquire(2);
  auto c = pool.Acquire(3);
  // The free slots act as a stack: a goes in first and c second, so c comes out first. Slot b
  // stays occupied, which forces the third Acquire onto a new index.
  pool.Release(a.index);
  pool.Release(c.index);
  EXPECT_EQ(pool.Acquire(4).index, c.index);
  EXPECT_EQ(pool.Acquire(5).index, a.index);
  EXPECT_GT(pool.Acquire(6).index, c.index) << "then a new slot";
  EXPECT_EQ(pool[b.index], 2);
}

}  // namespace
}  // namespace tf
