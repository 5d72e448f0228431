/*
 * Tests the Memory Manager's heap against a known budget: each test sets the budget to the bytes
 * already in use plus 1,000,000 and restores the old budget afterwards. That makes FreeMem changes
 * and failing allocations predictable. The tests cover pointer blocks and handles being allocated,
 * resized, locked, purged and refilled, plus the copy and append helpers. Results are read through
 * MemError after each call.
 */
#include "toolbox/memory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Runs each test against a small, known budget and restores the old one after.
class MemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_budget_ = heap_budget();
    // 1,000,000 bytes of room, so a request of 2,000,000 must fail and 700,000 plus 500,000 must
    // purge.
    heap_budget_set(heap_bytes_in_use() + 1'000'000);
  }
  void TearDown() override { heap_budget_set(saved_budget_); }
  Size saved_budget_ = 0;
};

TEST_F(MemoryTest, PointerBlocksCountAgainstTheBudget) {
  Size before = FreeMem();
  Ptr p = NewPtrClear(1000);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(MemError(), noErr);
  EXPECT_EQ(GetPtrSize(p), 1000);
  // A 1000-byte pointer block lowers FreeMem by exactly 1000.
  EXPECT_EQ(FreeMem(), before - 1000);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(p[i], 0);
  SetPtrSize(p, 10);
  EXPECT_EQ(MemError(), noErr);
  SetPtrSize(p, 2000);  // a pointer block cannot grow past its room
  EXPECT_EQ(MemError(), memFullErr);
  EXPECT_EQ(GetPtrSize(p), 10);
  DisposePtr(p);
  // Once the block is disposed, free memory is back to its starting value.
  EXPECT_EQ(FreeMem(), before);
}

TEST_F(MemoryTest, AllocationBeyondTheBudgetFails) {
  EXPECT_EQ(NewPtr(2'000'000), nullptr);
  EXPECT_EQ(MemError(), memFullErr);
  EXPECT_EQ(NewHandle(2'000'000), nullptr);
  EXPECT_EQ(MemError(), memFullErr);
  // A negative size is refused as well.
  EXPECT_EQ(NewHandle(-1), nullptr);
}

TEST_F(MemoryTest, HandlesResizeAndKeepTheirContents) {
  Handle h = NewHandle(4);
  ASSERT_NE(h, nullptr);
  std::memcpy(*h, "abcd", 4);
  // Growing from 4 to 100,000 bytes keeps the first 4 bytes, and RecoverHandle still maps the
  // block back to h.
  SetHandleSize(h, 100'000);
  ASSERT_EQ(MemError(), noErr);
  EXPECT_EQ(GetHandleSize(h), 100'000);
  EXPECT_EQ(std::memcmp(*h, "abcd", 4), 0);
  EXPECT_EQ(RecoverHandle(*h), h);

  HLock(h);
  EXPECT_EQ(HGetState(h) & kHandleLockedBit, kHandleLockedBit);
  Ptr where = *h;
  SetHandleSize(h, 200'000);  // a locked block cannot move to grow
  EXPECT_EQ(MemError(), memFullErr);
  // Shrinking a locked block works and leaves it at the same address.
  SetHandleSize(h, 2);
  EXPECT_EQ(MemError(), noErr);
  EXPECT_EQ(*h, where);
  HUnlock(h);
  DisposeHandle(h);
}

TEST_F(MemoryTest, PurgeEmptiesUnlockedPurgeableHandlesOnly) {
  // 300,000 + 300,000 + 100,000 = 700,000 of the 1,000,000 budget, so another 500,000 fits only if
  // something is purged.
  Handle purgeable = NewHandle(300'000);
  Handle locked = NewHandle(300'000);
  Handle kept = NewHandle(100'000);
  ASSERT_TRUE(purgeable && locked && kept);
  HPurge(purgeable);
  HPurge(locked);
  // Marked purgeable but locked, so it must survive the purge.
  HLock(locked);

  // Static so that the capture-less lambda, passed as a plain function, can set it.
  static Handle notified = nullptr;
  SetPurgeNotify([](Handle h) { notified = h; });
  // 500,000 more cannot fit without purging; the purgeable handle gives way.
  Handle big = NewHandle(500'000);
  SetPurgeNotify(nullptr);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(*purgeable, nullptr);
  EXPECT_EQ(GetHandleSize(purgeable), 0);
  EXPECT_EQ(notified, purgeable);
  EXPECT_NE(*locked, nullptr);
  EXPECT_NE(*kept, nullptr);

  // An emptied handle is still a handle: it can be filled again.
  DisposeHandle(big);
  // ReallocateHandle gives an emptied handle new storage without a new master pointer.
  ReallocateHandle(purgeable, 64);
  EXPECT_EQ(MemError(), noErr);
  EXPECT_EQ(GetHandleSize(purgeable), 64);

  HUnlock(locked);
  Size free_before = FreeMem();
  // Asking for the whole budget purges every unlocked purgeable handle, including the one just
  // unlocked.
  PurgeMem(heap_budget());
  EXPECT_EQ(*locked, nullptr);
  EXPECT_GT(FreeMem(), free_before);
  for (Handle h : {purgeable, locked, kept}) DisposeHandle(h);
}

TEST_F(MemoryTest, CopiesAndConcatenation) {
  Handle a = nullptr;
  // "abc" plus "de" gives "abcde"; HandToHand then replaces b with a separate copy, and
  // HandAndHand appends a to it, giving 10 bytes.
  ASSERT_EQ(PtrToHand("abc", &a, 3), noErr);
  ASSERT_EQ(PtrAndHand("de", a, 2), noErr);
  Handle b = a;
  ASSERT_EQ(HandToHand(&b), noErr);
  ASSERT_NE(a, b);
  ASSERT_EQ(HandAndHand(a, b), noErr);
  ASSERT_EQ(GetHandleSize(b), 10);
  EXPECT_EQ(std::memcmp(*b, "abcdeabcde", 10), 0);
  DisposeHandle(a);
  DisposeHandle(b);
}

TEST_F(MemoryTest, BadBlocksAreRefused) {
  // A nil handle sets nilHandleErr, while a nil pointer is accepted with noErr.
  DisposeHandle(nullptr);
  EXPECT_EQ(MemError(), nilHandleErr);
  DisposePtr(nullptr);
  EXPECT_EQ(MemError(), noErr);
  char not_a_block[64] = {};
  // Memory that is not a heap block reports size 0 and memWZErr.
  EXPECT_EQ(GetPtrSize(not_a_block + 32), 0);
  EXPECT_EQ(MemError(), memWZErr);
  EXPECT_FALSE(IsValidHandle(reinterpret_cast<Handle>(not_a_block)));
}

}  // namespace
