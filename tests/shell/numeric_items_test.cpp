// Unit conversions, numbers read from dialog text items with their refusals and messages, and
// numbers written back with the user's decimal separator.
#include "shell/numeric_items.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/messages.h"
#include "shell/units.h"
#include "toolbox/dialogs.h"
#include "toolbox/memory.h"

namespace {
// Filled by the recording presenter, which is a lambda without captures and so reaches only
// globals.
std::vector<int16_t> messages;

class NumericItems : public testing::Test {
 protected:
  void SetUp() override {
    messages.clear();
    // Records every message number it is asked to show and answers 1, so no test ever waits on an
    // alert.
    static const message_presenter recorder = {[](int16_t n) -> int16_t {
                                                 messages.push_back(n);
                                                 return 1;
                                               },
                                               [](const char*) {}};
    set_message_presenter(&recorder);
    item_ = NewHandle(0);
  }
  void TearDown() override {
    set_message_presenter(nullptr);
    // The separator is a global, so it is put back for the tests that follow.
    decimal_separator = '.';
    DisposeHandle(item_);
  }

  // Resizes the shared handle to the text's exact length; no terminator is added, so the handle
  // size is the text length.
  Handle with_text(const std::string& text) {
    SetHandleSize(item_, Size(text.size()));
    std::memcpy(*item_, text.data(), text.size());
    return item_;
  }
  std::string text() const { return std::string(*item_, size_t(GetHandleSize(item_))); }

  Handle item_ = nullptr;
};

TEST(Units, ConvertBetweenPixelsAndEveryUnit) {
  struct row {
    int16_t unit;
    double units;
  };
  // 300 pixels at 150 pixels an inch; percent of a reference of 600.
  for (row r : std::vector<row>{{unit_pixels, 300.0},
                                {unit_inches, 2.0},
                                {unit_centimetres, 5.08},
                                {unit_points, 144.54},
                                {unit_picas, 12.045},
                                {unit_columns, 1.0},
                                {unit_percent, 50.0},
                                {99, 300.0}}) {
    // 300 / 150 = 2 inches = 5.08 cm = 144.54 points (72.27 to the inch), or 12.045 picas; 300 of
    // 600 is 50 percent; unknown unit 99 leaves the pixels unchanged.
    EXPECT_NEAR(pixels_to_units(300.0, r.unit, 150.0, 600.0), r.units, 1e-9) << r.unit;
    EXPECT_NEAR(units_to_pixels(r.units, r.unit, 150.0, 600.0), 300.0, 1e-9) << r.unit;
  }
  // 254 per inch divided by 2.54 gives 100 per centimetre.
  EXPECT_NEAR(per_inch_to_per_cm(254.0f), 100.0, 1e-9);
  EXPECT_NEAR(per_cm_to_per_inch(100.0f), 254.0, 1e-4);
}

TEST(Units, SeparatorAndTextHelpers) {
  decimal_separator = ',';
  char text[] = "  12.50";
  use_locale_decimal(text);
  // use_locale_decimal turned the dot into a comma; trim_leading_blanks returns a pointer past the
  // leading blanks.
  EXPECT_STREQ(trim_leading_blanks(text), "12,50");
  EXPECT_STREQ(strip_trailing_zeros(text), "12,5");
  char whole[] = "2,000";
  // Stripping zeros also drops a separator that is left bare, so "2,000" becomes "2".
  EXPECT_STREQ(strip_trailing_zeros(whole), "2");
  use_dot_decimal(text);
  EXPECT_STREQ(text, "12.5");
  decimal_separator = '.';
}

TEST_F(NumericItems, WholeNumbersAreReadWithTheirMessages) {
  struct row {
    const char* text;
    bool accepted;
    int16_t value;
    int16_t message;  // 0: none
  };
  // Blanks are ignored, even inside digits: "1 0" reads as 10. Values out of range give message 13
  // and malformed texts message 12; on any refusal the value stays 77.
  for (row r : std::vector<row>{{" -12 ", true, -12, 0},
                                {"1 0", true, 10, 0},
                                {"70000", false, 0, 13},
                                {"101", false, 0, 13},
                                {"1-2", false, 0, 12},
                                {"--2", false, 0, 12},
                                {"abc", false, 0, 12},
                                {"", false, 0, 12},
                                {" - ", false, 0, 12}}) {
    messages.clear();
    int16_t value = 77;
    EXPECT_EQ(get_item_short(with_text(r.text), &value, -100, 100), r.accepted) << r.text;
    EXPECT_EQ(value, r.accepted ? r.value : 77) << r.text;
    EXPECT_EQ(messages, r.message ? std::vector<int16_t>{r.message} : std::vector<int16_t>{}) << r.text;
  }
}

TEST_F(NumericItems, NumbersBeyondThirtyTwoBitsAreRefusedNotWrapped) {
  int32_t long_value = 5;
  // 4294967297 wraps to 1 in 32 bits, which lies in the range.
  EXPECT_FALSE(get_item_long(with_text("4294967297"), &long_value, 1, 10));
  EXPECT_EQ(messages, std::vector<int16_t>{13});
  // A text far beyond 32 bits is refused and leaves long_value at 5.
  EXPECT_FALSE(get_item_long(with_text("99999999999999999999999"), &long_value, 0, 1000));
  EXPECT_EQ(long_value, 5);

  // Without a range nothing is shown, and a value that does not fit is still refused.
  messages.clear();
  int16_t short_value = 5;
  EXPECT_FALSE(get_item_short(with_text("65537"), &short_value, 1, 0));
  EXPECT_FALSE(get_item_long(with_text("4294967297"), &long_value, 1, 0));
  EXPECT_FALSE(get_item_long(with_text("x"), &long_value, 1, 0));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(short_value, 5);
  // The lowest 32-bit and 16-bit values are accepted exactly, so the bounds checks include the end
  // of each type.
  EXPECT_TRUE(get_item_long(with_text("-2147483648"), &long_value, 1, 0));
  EXPECT_EQ(long_value, INT32_MIN);
  EXPECT_TRUE(get_item_short(with_text("-32768"), &short_value, 1, 0));
  EXPECT_EQ(short_value, -32768);
}

TEST_F(NumericItems, RealNumbersInRange) {
  struct row {
    const char* text;
    char separator;
    bool accepted;
    double value;
    int16_t message;
  };
  // Only a leading number is read, so "2.5.5" gives 2.5, yet "12abc" is refused with message 87.
  // Values above 100, and "1e999", which overflows, give message 13.
  for (row r : std::vector<row>{{"1e1", '.', true, 10.0, 0},
                                {"  2,5", ',', true, 2.5, 0},
                                {"2.5.5", '.', true, 2.5, 0},
                                {"e", '.', false, 0, 87},
                                {"", '.', false, 0, 87},
                                {"12abc", '.', false, 0, 87},
                                {"100.5", '.', false, 0, 13},
                                {"1e999", '.', false, 0, 13}}) {
    messages.clear();
    decimal_separator = r.separator;
    Str255 text;
    // Builds a Pascal string from the row's text.
    text[0] = uint8_t(std::strlen(r.text));
    std::memcpy(text + 1, r.text, text[0]);
    double value = -1.0;
    EXPECT_EQ(parse_real_in_range(text, &value, 0.0, 100.0), r.accepted) << r.text;
    if (r.accepted) {
      EXPECT_DOUBLE_EQ(value, r.value) << r.text;
    }
    EXPECT_EQ(messages, r.message ? std::vector<int16_t>{r.message} : std::vector<int16_t>{}) << r.text;
  }
  decimal_separator = '.';
  messages.clear();
  double value = 0.0;
  // A lower bound above the upper one means no range: any number is accepted and a refusal shows
  // no message.
  EXPECT_TRUE(get_dialog_item_number(with_text("-250"), &value, 1.0, 0.0));
  EXPECT_DOUBLE_EQ(value, -250.0);
  EXPECT_FALSE(get_dialog_item_number(with_text("x"), &value, 1.0, 0.0));
  EXPECT_TRUE(messages.empty());
}

TEST_F(NumericItems, GetItemRealReadsOnlyTextsThatStartWithANumber) {
  decimal_separator = ',';
  // With a comma separator ",5" reads as 0.5. Leading blanks are skipped and trailing text
  // ignored, while "-3" and "" both give 0.
  EXPECT_DOUBLE_EQ(get_item_real(with_text(",5")), 0.5);
  EXPECT_DOUBLE_EQ(get_item_real(with_text("  7x")), 7.0);
  EXPECT_DOUBLE_EQ(get_item_real(with_text("-3")), 0.0);
  EXPECT_DOUBLE_EQ(get_item_real(with_text("")), 0.0);
}

TEST_F(NumericItems, NumbersAreWrittenInTheirFormatsWithTheSeparator) {
  decimal_separator = ',';
  // Inches are written with one decimal, centimetres with two, and pixels as a rounded whole
  // number, each with the current separator.
  set_item_unit_value(item_, 3.0, unit_inches);
  EXPECT_EQ(text(), "3,0");
  set_item_unit_value(item_, 5.08, unit_centimetres);
  EXPECT_EQ(text(), "5,08");
  set_item_unit_value(item_, 12.4, unit_pixels);
  EXPECT_EQ(text(), "12");
  set_item_real1(item_, 2.25);
  // set_item_real1 writes one decimal, so 2.25 comes out as "2,2".
  EXPECT_EQ(text(), "2,2");
  set_item_real(item_, -1.5, 3);
  EXPECT_EQ(text(), "-1,500");
  set_item_real7(item_, 1e300, 2);  // longer than an item holds: cut, never overrun
  // 255 is the most text an item's Pascal length byte can count.
  EXPECT_EQ(text().size(), 255u);
  set_item_int(item_, -32768);
  // The extremes of 16-bit and 32-bit integers are written in full, sign included.
  EXPECT_EQ(text(), "-32768");
  set_item_long(item_, 2147483647);
  EXPECT_EQ(text(), "2147483647");
}
}  // namespace
