/*
 * Checks the shell's block memory routines. Moves and copies must give the same bytes as memmove
 * when source and target overlap in either direction. Counts given as 16 bits wrap modulo 65536,
 * and fill and compare calls with no positive count touch nothing. Word fills and moves must work
 * at odd addresses.
 */
#include "shell/block_ops.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

namespace {

TEST(BlockOps, OverlappingMovesInEitherDirection) {
  for (int shift : {-3, 3}) {
    std::vector<uint8_t> bytes(32);
    std::iota(bytes.begin(), bytes.end(), 0);
    std::vector<uint8_t> expected = bytes;
    std::memmove(expected.data() + 8 + shift, expected.data() + 8, 10);
    move_bytes(bytes.data() + 8 + shift, bytes.data() + 8, 10);
    EXPECT_EQ(bytes, expected) << shift;

    std::iota(bytes.begin(), bytes.end(), 0);
    copy_memory(bytes.data() + 8 + shift, bytes.data() + 8, 10);
    EXPECT_EQ(bytes, expected) << shift;

    std::iota(bytes.begin(), bytes.end(), 0);
    move_words(bytes.data() + 8 + shift, bytes.data() + 8, 5);  // 5 words, 10 bytes
    EXPECT_EQ(bytes, expected) << shift;
  }
}

TEST(BlockOps, CountsModulo65536AndBelowOne) {
  std::vector<uint8_t> big(70000, 1);
  // uint16_t(65540) wraps to 4, so only bytes 0 to 3 become 9.
  fill_bytes(big.data(), uint16_t(65536 + 4), 9);  // 4 bytes
  EXPECT_EQ(big[3], 9);
  EXPECT_EQ(big[4], 1);
  set_memory(big.data(), 70000, 7);
  EXPECT_EQ(big[69999], 7);
  // A count of −1 writes nothing, so byte 0 keeps the 7 written before.
  set_memory(big.data(), -1, 0);
  EXPECT_EQ(big[0], 7);

  // With a count of 0, any two blocks compare equal.
  EXPECT_TRUE(equal_bytes("abc", "xyz", 0));
  EXPECT_TRUE(equal_bytes("abc", "abd", 2));
  EXPECT_FALSE(equal_bytes("abc", "abd", 3));
}

TEST(BlockOps, WordFillsNeedNoAlignment) {
  uint8_t bytes[11] = {};
  // Five words starting at byte 1 fill bytes 1 to 10, so the last word starts at the odd offset 9
  // and byte 0 stays 0.
  fill_words(bytes + 1, 5, 0xA1B2);
  uint16_t w;
  std::memcpy(&w, bytes + 9, 2);
  EXPECT_EQ(w, 0xA1B2);
  EXPECT_EQ(bytes[0], 0);
  fill_words_long(bytes + 1, 1, 0);
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[2], 0);
  std::vector<uint16_t> words(40000, 1), copy(40000, 0);
  move_words_long(copy.data(), words.data(), 40000);
  EXPECT_EQ(copy, words);
}

}  // namespace
