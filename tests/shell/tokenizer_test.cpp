/*
 * Tests the tokenizer's character-class table and its readers. init_parsing builds char_classes
 * before each test. Each reader takes the address of a text cursor and returns whether it found a
 * value. On success it moves the cursor past what it used, and most readers leave the cursor
 * unmoved on failure. parse_number works on a span with a given length and returns how many
 * characters it used. The other readers work on text ended by a zero byte.
 */
#include "shell/tokenizer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Tokenizer : public ::testing::Test {
 protected:
  // char_classes is a table shared by every test and must be built before any reader runs.
  void SetUp() override { init_parsing(); }
};

TEST_F(Tokenizer, CharacterClasses) {
  EXPECT_EQ(char_classes[0], class_other);
  EXPECT_EQ(char_classes['\r'], class_other);
  EXPECT_EQ(char_classes['\n'], class_separator);
  EXPECT_EQ(char_classes[' '], class_separator);
  // Byte 127 and every byte above it count as separators, while carriage return and the zero byte
  // do not.
  EXPECT_EQ(char_classes[127], class_separator);
  EXPECT_EQ(char_classes[200], class_separator);
  EXPECT_EQ(char_classes['_'], class_letter);
  EXPECT_EQ(char_classes['q'], class_letter);
  EXPECT_EQ(char_classes['7'], class_digit);
  EXPECT_EQ(char_classes['|'], class_bar);
  EXPECT_EQ(char_classes['"'], class_double_quote);
  EXPECT_EQ(char_classes['#'], class_other);
}

TEST_F(Tokenizer, SeparatorsIncludeHighBytesButNotTheEndOrCarriageReturn) {
  const char* p = " \t\x80\xFF\n word";
  skip_separators(&p);
  EXPECT_STREQ(p, "word");
  const char* q = "  \rx";
  skip_separators(&q);
  // A carriage return is not skipped, so callers can find where a line ends.
  EXPECT_STREQ(q, "\rx");
  const char* end = "   ";
  skip_separators(&end);
  EXPECT_EQ(*end, 0);
}

TEST_F(Tokenizer, Words) {
  std::string text = std::string(70, 'a') + " next";
  const char* p = text.c_str();
  char word[kWordLength + 1];
  ASSERT_TRUE(read_word(&p, word, false));
  // The word keeps 62 characters. The other 8 letters are still consumed, so the cursor stops at
  // the space.
  EXPECT_EQ(std::string(word), std::string(62, 'a'));
  EXPECT_STREQ(p, " next");

  const char* q = "Name_2x=";
  ASSERT_TRUE(read_word(&q, word, true));
  // With the flag set, the word is upper-cased. The word stops at '=', leaving it for the caller.
  EXPECT_STREQ(word, "NAME_2X");
  EXPECT_STREQ(q, "=");

  const char* r = "9lives";
  EXPECT_FALSE(read_word(&r, word, false));
  // A word cannot start with a digit. The cursor stays where it was.
  EXPECT_STREQ(r, "9lives");
}

TEST_F(Tokenizer, Integers) {
  int16_t v = 0;
  const char* p = "-12x";
  ASSERT_TRUE(read_int(&p, &v));
  EXPECT_EQ(v, -12);
  EXPECT_STREQ(p, "x");
  const char* q = "- 5";
  // The sign must touch a digit, and on failure the cursor stays put.
  EXPECT_FALSE(read_int(&q, &v));
  EXPECT_STREQ(q, "- 5");
  const char* r = "40000";  // accumulated in 16 bits
  ASSERT_TRUE(read_int(&r, &v));
  // 40000 wraps in 16 bits to 40000 - 65536 = -25536.
  EXPECT_EQ(v, int16_t(40000 - 65536));
}

TEST_F(Tokenizer, ParseNumber) {
  struct number_case {
    const char* text;
    double value;
    int32_t used;
  };
  // The count of characters used includes leading spaces ("  42 x" uses 4). It also counts an 'e'
  // that has no digits after it, as in "1.5e". A lone "-" or "." uses nothing and gives 0.
  const number_case cases[] = {
      {"1.5e2", 150.0, 5},  {"-2.25", -2.25, 5}, {".5", 0.5, 2},       {"1.5e", 1.5, 4},
      {"abc", 0.0, 0},      {"  42 x", 42.0, 4}, {"1e-3", 0.001, 4},   {"+7.", 7.0, 3},
      {"-", 0.0, 0},        {".", 0.0, 0},       {"1e36", 1e36, 4},    {"2E+1", 20.0, 4},
  };
  for (const auto& c : cases) {
    double v = -1;
    EXPECT_EQ(parse_number(c.text, int32_t(std::char_traits<char>::length(c.text)), &v), c.used) << c.text;
    EXPECT_DOUBLE_EQ(v, c.value) << c.text;
  }
  double v = 0;
  // Only the first 3 characters are read, so the number is 123.
  EXPECT_EQ(parse_number("12345", 3, &v), 3);  // only the given length is read
  EXPECT_DOUBLE_EQ(v, 123.0);
}

// A user's file may hold exponents and fractions beyond the powers table: the number is
// refused, or the extra fraction digits ignored, and nothing outside the table is read.
TEST_F(Tokenizer, NumbersBeyondThePowersTable) {
  double v = -1;
  // 1e36 is accepted, but 1e37 lies outside the table. It is refused, and the value is set to 0.
  EXPECT_EQ(parse_number("1e37", 4, &v), 0);
  EXPECT_EQ(v, 0.0);
  EXPECT_EQ(parse_number("5e-99999999999", 14, &v), 0);
  EXPECT_EQ(v, 0.0);
  std::string digits = "0." + std::string(36, '3') + std::string(30, '9') + " ";
  // Every digit is consumed, but only as many fraction digits as the table covers are used. The
  // result is still close to one third.
  EXPECT_EQ(parse_number(digits.c_str(), int32_t(digits.size()), &v), int32_t(digits.size()) - 1);
  EXPECT_NEAR(v, 1.0 / 3.0, 1e-15);

  const char* p = "7e40 rest";
  EXPECT_FALSE(read_number(&p, &v));
  // A refused number leaves the cursor at its first character.
  EXPECT_STREQ(p, "7e40 rest");
}

TEST_F(Tokenizer, ReadNumberAdvances) {
  const char* p = "3.25,4";
  double v = 0;
  ASSERT_TRUE(read_number(&p, &v));
  EXPECT_DOUBLE_EQ(v, 3.25);
  EXPECT_STREQ(p, ",4");
  const char* q = "x";
  EXPECT_FALSE(read_number(&q, &v));
}

TEST_F(Tokenizer, LongsInThreeBases) {
  struct long_case {
    const char* text;
    int32_t value;
    const char* rest;
  };
  const long_case cases[] = {
      {"0x1F", 31, ""}, {"017", 15, ""},   {"019", 1, "9"},     {"0", 0, ""},   {"-42;", -42, ";"},
      {"0xg", 0, "xg"}, {"0XfFz", 255, "z"}, {"4294967297", 1, ""},
  };
  for (const auto& c : cases) {
    const char* p = c.text;
    int32_t v = -7;
    ASSERT_TRUE(read_long(&p, &v)) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
    EXPECT_STREQ(p, c.rest) << c.text;
  }
  const char* bad = "-x";
  int32_t v = 0;
  // A minus sign with no digit after it is refused.
  EXPECT_FALSE(read_long(&bad, &v));
}

TEST_F(Tokenizer, HexBytesFixedAndTokens) {
  uint8_t b = 0;
  const char* p = "fF9";
  ASSERT_TRUE(read_hex_byte(&p, &b));
  EXPECT_EQ(b, 0xFF);
  EXPECT_STREQ(p, "9");
  const char* q = "gz";  // letters beyond f count on: 16 x 16 + 35, kept to 8 bits
  ASSERT_TRUE(read_hex_byte(&q, &b));
  // 'g' is worth 16 and 'z' 35, so the value is 16 x 16 + 35 = 291, and 291 - 256 = 35.
  EXPECT_EQ(b, uint8_t(16 * 16 + 35));
  const char* r = "1 ";
  // A hex byte needs two digits, so "1 " is refused.
  EXPECT_FALSE(read_hex_byte(&r, &b));

  Fixed f = 0;
  const char* s = "1.23456x";
  ASSERT_TRUE(read_fixed(&s, &f));
  // The fraction 0.2345 x 65536 = 15367.68 is rounded to 15368. The fifth fraction digit is
  // consumed but ignored.
  EXPECT_EQ(f, 0x10000 + 15368);  // 1 + 2345/10000
  EXPECT_STREQ(s, "x");
  const char* t = "-.5";
  ASSERT_TRUE(read_fixed(&t, &f));
  // Without an integer part, -.5 is -0x8000, half of 0x10000 with its sign.
  EXPECT_EQ(f, -0x8000);
  const char* u = "-x";
  EXPECT_FALSE(read_fixed(&u, &f));

  char token[kTokenLength + 1];
  const char* v = "a+b(c) next";
  ASSERT_TRUE(read_token(&v, token));
  // A token runs to the next separator and takes punctuation with it.
  EXPECT_STREQ(token, "a+b(c)");
  const char* w = "end";  // stops at the end of the text
  ASSERT_TRUE(read_token(&w, token));
  EXPECT_STREQ(token, "end");
  EXPECT_EQ(*w, 0);
  std::string long_token(300, 't');
  const char* x = long_token.c_str();
  ASSERT_TRUE(read_token(&x, token));
  // The token keeps kTokenLength characters, and the rest of the run is consumed.
  EXPECT_EQ(std::string(token), std::string(kTokenLength, 't'));
  EXPECT_EQ(*x, 0);
}

TEST_F(Tokenizer, QuotedTexts) {
  char quoted[kTokenLength + 1];
  const char* p = "\"Brush set\" rest";
  ASSERT_TRUE(read_quoted(&p, quoted));
  EXPECT_STREQ(quoted, "Brush set");
  EXPECT_STREQ(p, " rest");
  const char* q = "\"open\rline\"";
  // A carriage return inside the quotes fails the read. The text before it is left in the output,
  // and the cursor goes back to the opening quote.
  EXPECT_FALSE(read_quoted(&q, quoted));
  EXPECT_STREQ(quoted, "open");
  EXPECT_EQ(*q, '"');
  const char* r = "\"unclosed";
  EXPECT_FALSE(read_quoted(&r, quoted));
}

TEST_F(Tokenizer, Spans) {
  EXPECT_EQ(span_index_of("ab:cd", 5, ':'), 2);
  // Only the given length is searched. When the character is not found, the length is returned.
  EXPECT_EQ(span_index_of("ab:cd", 2, ':'), 2);
  EXPECT_EQ(span_index_of("abcd", 4, ':'), 4);
  // Counts how many characters at the start, within the length, match the given one.
  EXPECT_EQ(span_count_of("   x", 4, ' '), 3);
  EXPECT_EQ(span_count_of("    ", 2, ' '), 2);
  EXPECT_EQ(span_count_of("x   ", 4, ' '), 0);
}

}  // namespace
