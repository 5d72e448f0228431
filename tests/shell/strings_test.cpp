/*
 * Tests the string helpers: Pascal strings with a length byte in front, C strings ended by a zero
 * byte, and bit and word operations. Pascal strings are built in 256-byte PString buffers, so the
 * caps the helpers keep (255, 254 and 32 characters) can be checked against what lands in the
 * buffer. The C-string checks cover copying, integer parsing and formatting, case changes and
 * character search. The bit checks cover a bit search within a limit and a 16-bit rotate.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/bits.h"
#include "shell/cstrings.h"
#include "shell/pstrings.h"

namespace {

// Holds a length byte from 0 to 255 and its characters. A text longer than 255 characters would
// not fit in the buffer.
struct PString {
  explicit PString(const std::string& text) {
    bytes[0] = uint8_t(text.size());
    std::memcpy(bytes + 1, text.data(), text.size());
  }
  std::string text() const { return std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]); }
  unsigned char bytes[256] = {};
};

TEST(PStrings, ConversionsInPlace) {
  // c_to_pstr moves the characters up one byte, puts the count in byte 0 and returns that count.
  // p_to_cstr turns the buffer back into a C string.
  char buffer[256] = "hello";
  EXPECT_EQ(c_to_pstr(buffer), 5);
  EXPECT_EQ(buffer[0], 5);
  EXPECT_EQ(std::string(buffer + 1, 5), "hello");
  p_to_cstr(reinterpret_cast<unsigned char*>(buffer));
  EXPECT_STREQ(buffer, "hello");

  char empty[256] = "";
  EXPECT_EQ(c_to_pstr(empty), 0);
  p_to_cstr(reinterpret_cast<unsigned char*>(empty));
  EXPECT_STREQ(empty, "");

  std::string full(255, 'x');  // a 256-byte buffer holds either form of 255 characters
  char big[256];
  // Copies the 255 characters together with their zero terminator, all 256 bytes.
  std::memcpy(big, full.c_str(), 256);
  EXPECT_EQ(c_to_pstr(big), 255);
  p_to_cstr(reinterpret_cast<unsigned char*>(big));
  EXPECT_EQ(std::string(big), full);
}

TEST(PStrings, CopiesAndThirtyTwoCharacterNames) {
  PString source("a name"), destination("");
  copy_pstring(destination.bytes, source.bytes);
  EXPECT_EQ(destination.text(), "a name");
  copy_pstring_plain(destination.bytes, PString("other").bytes);
  EXPECT_EQ(destination.text(), "other");

  PString long_name(std::string(40, 'n'));
  copy_pstring32(destination.bytes, long_name.bytes);
  // copy_pstring32 keeps at most 32 characters, so the 40-character name is cut.
  EXPECT_EQ(destination.text(), std::string(32, 'n'));
  EXPECT_EQ(copy_pstring32_count(destination.bytes, PString("short").bytes), 5);
  EXPECT_EQ(destination.text(), "short");

  // copy_pstring moves overlapping strings safely.
  unsigned char overlap[300] = {3, 'a', 'b', 'c'};
  // The destination starts two bytes into the source. A copy from front to back would first write
  // the length 3 over 'b' at overlap[2], before that byte had been read.
  copy_pstring(overlap + 2, overlap);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(overlap + 3), overlap[2]), "abc");
}

TEST(PStrings, AppendingKeepsWithinTheBuffer) {
  PString d("abc");
  append_pstring(d.bytes, PString("def").bytes);
  EXPECT_EQ(d.text(), "abcdef");

  PString a(std::string(200, 'a')), b(std::string(100, 'b'));
  append_pstring254(a.bytes, b.bytes);
  // append_pstring254 caps the result at 254 characters, so only 54 of the 100 b's fit after the
  // 200 a's.
  EXPECT_EQ(a.text(), std::string(200, 'a') + std::string(54, 'b'));

  // The cap applies even when the string already holds 255 characters before the append.
  PString full(std::string(255, 'f'));
  append_pstring254(full.bytes, PString("x").bytes);
  EXPECT_EQ(full.text(), std::string(254, 'f'));  // cut to 254

  // An append beyond 255 characters keeps what fits and writes nothing past the buffer.
  PString c(std::string(200, 'c'));
  append_pstring(c.bytes, b.bytes);
  // 200 + 55 = 255, the most a length byte can count.
  EXPECT_EQ(c.text(), std::string(200, 'c') + std::string(55, 'b'));
}

TEST(PStrings, EqualityIsByteExact) {
  // The comparison is case-sensitive, and strings of different lengths are never equal.
  EXPECT_FALSE(equal_pstring(PString("abc").bytes, PString("ABC").bytes));
  EXPECT_TRUE(equal_pstring(PString("").bytes, PString("").bytes));
  EXPECT_TRUE(equal_pstring(PString("abc").bytes, PString("abc").bytes));
  EXPECT_FALSE(equal_pstring(PString("abc").bytes, PString("abcd").bytes));
}

TEST(CStrings, CopyParseFormatAndCase) {
  char buffer[64];
  // Returns a pointer to the terminator it wrote, so the next copy appends there.
  char* end = copy_cstr_end(buffer, "one");
  EXPECT_EQ(end, buffer + 3);
  copy_cstr_end(end, " two");
  EXPECT_STREQ(buffer, "one two");

  // Characters other than digits are skipped, while a leading minus still makes the result
  // negative. So "-1x2" gives -12 and "a4b2" gives 42.
  EXPECT_EQ(parse_cstr_int("-1x2"), -12);
  EXPECT_EQ(parse_cstr_int("a4b2"), 42);
  EXPECT_EQ(parse_cstr_int(""), 0);

  // Returns a pointer just past the last character written.
  EXPECT_EQ(format_cstr_int(buffer, 0), buffer + 1);
  EXPECT_STREQ(buffer, "0");
  EXPECT_EQ(format_cstr_int(buffer, -305), buffer + 4);
  EXPECT_STREQ(buffer, "-305");
  format_cstr_int(buffer, 32767);
  EXPECT_STREQ(buffer, "32767");

  char text[] = "Mixed_Case 9";
  // Only the first 5 bytes change case, and bytes that are not letters stay as they are.
  upper_bytes(text, 5);
  EXPECT_STREQ(text, "MIXED_Case 9");
  lower_bytes(text, int16_t(std::strlen(text)));
  EXPECT_STREQ(text, "mixed_case 9");

  EXPECT_EQ(cstr_index_of("abc:def", ':'), 3);
  // A character that is not found gives the string's length.
  EXPECT_EQ(cstr_index_of("abc", ':'), 3);
}

TEST(Bits, FindSetBitAndRotateWord) {
  // Bits are numbered from the most significant bit of each byte. 0x20 in byte 1 is 8 + 2 = 10,
  // and 0x01 in byte 2 is 16 + 7 = 23.
  const uint8_t bits[3] = {0x00, 0x20, 0x01};  // bits 10 and 23 set
  EXPECT_EQ(find_set_bit(bits, 24, 0), 10);
  EXPECT_EQ(find_set_bit(bits, 24, 11), 23);
  // When no set bit lies before the limit, the limit itself is returned.
  EXPECT_EQ(find_set_bit(bits, 23, 11), 23);  // none before the limit
  EXPECT_EQ(find_set_bit(bits, 10, 0), 10);

  // A left rotate carries the top bit round to bit 0.
  EXPECT_EQ(rotate_word(0x8001, 1), 0x0003);
  EXPECT_EQ(rotate_word(0x1234, 16), 0x1234);
  // Counts are taken modulo 16, so 20 rotates by 4, moving 0x1234 to 0x2341.
  EXPECT_EQ(rotate_word(0x1234, 20), 0x2341);
  EXPECT_EQ(rotate_word(0x1234, 0), 0x1234);
}

}  // namespace
