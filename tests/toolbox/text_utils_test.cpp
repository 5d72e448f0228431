/*
 * Tests the string utilities that work on length-prefixed text: numbers to text and back,
 * comparisons with case and accent sensitivity chosen by the caller, upper-casing that keeps or
 * strips accents, and the decimal point read from the locale. PString builds the length-prefixed
 * buffer from a std::string, and text() turns it back.
 */
#include "toolbox/text_utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// A length-prefixed copy of a text, for the calls under test.
struct PString {
  explicit PString(const std::string& text) {
    bytes[0] = uint8_t(text.size());
    for (size_t i = 0; i < text.size(); ++i) bytes[i + 1] = uint8_t(text[i]);
  }
  std::string text() const { return std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]); }
  // 256 bytes hold the length byte plus up to 255 characters.
  unsigned char bytes[256] = {};
};

TEST(TextUtils, NumbersToAndFromText) {
  const std::pair<int32_t, std::string> cases[] = {
      {0, "0"}, {7, "7"}, {-305, "-305"}, {2147483647, "2147483647"}, {INT32_MIN, "-2147483648"}};
  for (const auto& [value, text] : cases) {
    PString s("");
    NumToString(value, s.bytes);
    EXPECT_EQ(s.text(), text);
    // back starts at 1 so a conversion that writes nothing fails for 0 too.
    int32_t back = 1;
    StringToNum(s.bytes, &back);
    EXPECT_EQ(back, value) << text;
  }
  int32_t n = 0;
  StringToNum(PString("+42").bytes, &n);
  EXPECT_EQ(n, 42);
  StringToNum(PString(" 1 2").bytes, &n);  // blanks are passed over
  EXPECT_EQ(n, 12);
  StringToNum(PString("").bytes, &n);
  EXPECT_EQ(n, 0);
}

TEST(TextUtils, ComparisonsFoldCaseAndAccentsOnRequest) {
  // Mac Roman: 0x8E is e acute, 0x83 its capital.
  PString plain("cafe"), upper("CAFE"), accented("caf\x8E"), accented_upper("CAF\x83");
  // The third argument makes case count and the fourth makes accents count; each pair below
  // switches one of them.
  EXPECT_FALSE(EqualString(plain.bytes, upper.bytes, true, true));
  EXPECT_TRUE(EqualString(plain.bytes, upper.bytes, false, true));
  EXPECT_FALSE(EqualString(plain.bytes, accented.bytes, false, true));
  EXPECT_TRUE(EqualString(plain.bytes, accented.bytes, true, false));
  EXPECT_TRUE(EqualString(accented.bytes, accented_upper.bytes, false, true));
  EXPECT_FALSE(EqualString(plain.bytes, PString("caf").bytes, false, false));

  EXPECT_EQ(RelString(PString("abc").bytes, PString("abd").bytes, true, true), -1);
  EXPECT_EQ(RelString(PString("abd").bytes, PString("abc").bytes, true, true), 1);
  // A proper prefix sorts first.
  EXPECT_EQ(RelString(PString("ab").bytes, PString("abc").bytes, true, true), -1);
  EXPECT_EQ(RelString(PString("ABC").bytes, PString("abc").bytes, false, true), 0);
  // With case counting, capitals sort before lower case.
  EXPECT_EQ(RelString(PString("ABC").bytes, PString("abc").bytes, true, true), -1);
}

TEST(TextUtils, UprStringKeepsOrStripsAccents) {
  // Mac Roman: e acute 0x8E (capital 0x83), y diaeresis 0xD8 (capital 0xD9), ae 0xBE (capital 0xAE).
  PString s("r\x8Esum\x8E 9_z\xD8\xBE");
  UprString(s.bytes, true);
  EXPECT_EQ(s.text(), "R\x83SUM\x83 9_Z\xD9\xAE");
  UprString(s.bytes, false);
  EXPECT_EQ(s.text(), "RESUME 9_ZY\xAE");
}

TEST(TextUtils, DecimalPointFromTheLocale) {
  const char* saved = std::getenv("LC_ALL");
  std::string saved_value = saved ? saved : "";
  for (const char* locale : {"C", "no_SUCH.locale"}) {  // a locale that cannot be had gives "."
    setenv("LC_ALL", locale, 1);
    Handle intl = GetIntlResource(0);
    ASSERT_NE(intl, nullptr);
    EXPECT_EQ(reinterpret_cast<Intl0Rec*>(*intl)->decimalPt, '.') << locale;
  }
  // LC_ALL is put back as it was, or removed if it was unset.
  if (saved) setenv("LC_ALL", saved_value.c_str(), 1); else unsetenv("LC_ALL");
  // Only international resource 0 is given; 1 returns nullptr.
  EXPECT_EQ(GetIntlResource(1), nullptr);
}

}  // namespace
