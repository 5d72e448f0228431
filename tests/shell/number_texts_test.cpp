#include <gtest/gtest.h>

#include "shell/number_texts.h"

namespace {

TEST(NumberTexts, ConversionsTakeTheValuesInTurn) {
  struct { const char* format; std::initializer_list<double> values; const char* text; } cases[] = {
      {"Floater %d", {3}, "Floater 3"},
      {"%d high, %d wide", {120, 80}, "120 high, 80 wide"},
      {"x %.1f", {12.75}, "x 12.8"},
      {"y %.1f", {-3}, "y -3.0"},
      {"[%5.2f|%-4d|%+d|%05d|%ld|%e]", {3.14159, 7, 2, -42, 9, 1500}, "[ 3.14|7   |+2|-0042|9|1.500000e+03]"},
      {"100%% of %d", {4.6}, "100% of 5"},
  };
  for (const auto& c : cases) EXPECT_EQ(fill_numbers(c.format, c.values), c.text) << c.format;
}

// A damaged resource file may hold any text: nothing but the understood conversions is acted on,
// and no width or precision can make the text large.
TEST(NumberTexts, OtherDirectivesAndMissingValuesStayAsTheyStand) {
  struct { const char* format; std::initializer_list<double> values; const char* text; } cases[] = {
      {"%s %n %x %p %c", {1, 2}, "%s %n %x %p %c"},
      {"%d and %d", {1}, "1 and %d"},
      {"%.3d%", {1}, "%.3d%"},
      {"%*d", {1}, "%*d"},
  };
  for (const auto& c : cases) EXPECT_EQ(fill_numbers(c.format, c.values), c.text) << c.format;
  EXPECT_EQ(fill_numbers("%999999999d", {1}).size(), 64u);
  EXPECT_EQ(fill_numbers("%.999999999f", {1}), "1.0000000000000000");
}

}  // namespace
