// The outline and width calls over the installed fonts: the type manager's Type 1 table, its
// outlines through the callbacks, TrueType native outlines in their documented layout, widths at
// the context's size, and the character conversion.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/fonts/glyph_outlines.h"
#include "platform/fonts/outline_fonts.h"

namespace {

TEST(OutlineFonts, TheTypeManagerAnswersForInstalledType1FacesOnly) {
  ASSERT_TRUE(ATMIsUp());
  const struct {
    const char* name;
    int16_t weight;
    uint8_t italic;
    bool available;
  } cases[] = {
      {"Times", 400, 0, true},          {"times", 700, 1, true},   {"Helvetica Narrow", 700, 0, true},
      {"Zapf Chancery", 700, 0, false},  // one face only
      {"Geneva", 400, 0, false},         // a TrueType family
      {"No Such Family", 400, 0, false},
  };
  for (const auto& c : cases) {
    bool available = !c.available;
    EXPECT_EQ(ATMFontAvailable(c.name, c.weight, c.italic, 0, 0, &available), atm_no_error) << c.name;
    EXPECT_EQ(available, c.available) << c.name << " " << c.weight;
  }
}

struct outline_record {
  int moves = 0, lines = 0, curves = 0, closes = 0;
  Fixed low = INT32_MAX, high = INT32_MIN;  // of every y
};

outline_record* record_of(void* data) { return static_cast<outline_record*>(data); }
void note_y(void* data, Fixed y) {
  record_of(data)->low = std::min(record_of(data)->low, y);
  record_of(data)->high = std::max(record_of(data)->high, y);
}

TEST(OutlineFonts, AType1OutlineComesThroughTheCallbacksTimesTheMatrix) {
  const font_device_context times = {20, 100, 0};
  // 48 pixels an em, y turned down, moved by (10, 60).
  const atm_fixed_matrix matrix = {48 << 16, 0, 0, -(48 << 16), 10 << 16, 60 << 16};
  outline_record seen;
  const int16_t result = ATMGetOutline(
      &times, 'O', &matrix,
      [](const atm_fixed_point* p, void* d) -> int16_t { ++record_of(d)->moves; note_y(d, p->y); return 1; },
      [](const atm_fixed_point* p, void* d) -> int16_t { ++record_of(d)->lines; note_y(d, p->y); return 1; },
      [](const atm_fixed_point*, const atm_fixed_point*, const atm_fixed_point* p, void* d) -> int16_t {
        ++record_of(d)->curves;
        note_y(d, p->y);
        return 1;
      },
      [](void* d) -> int16_t { ++record_of(d)->closes; return 1; }, &seen);
  ASSERT_EQ(result, atm_no_error);
  EXPECT_EQ(seen.moves, 2);
  EXPECT_EQ(seen.closes, 2);
  EXPECT_GT(seen.curves, 4);
  // A capital about two thirds of an em tall stands on the baseline at 60.
  EXPECT_GT(seen.high, 59 << 16);
  EXPECT_LT(seen.high, 62 << 16);
  EXPECT_GT(seen.low, 20 << 16);
  EXPECT_LT(seen.low, 35 << 16);

  // A callback that stops the outline makes it fail.
  EXPECT_EQ(ATMGetOutline(
                &times, 'O', &matrix, [](const atm_fixed_point*, void*) -> int16_t { return 0; },
                [](const atm_fixed_point*, void*) -> int16_t { return 1; },
                [](const atm_fixed_point*, const atm_fixed_point*, const atm_fixed_point*, void*) -> int16_t {
                  return 1;
                },
                [](void*) -> int16_t { return 1; }, nullptr),
            atm_stopped);
  const font_device_context geneva = {3, 100, 0};
  EXPECT_EQ(ATMGetOutline(&geneva, 'O', &matrix, nullptr, nullptr, nullptr, nullptr, nullptr), atm_no_font);
}

uint32_t read_u32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
uint16_t read_u16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

TEST(OutlineFonts, ATrueTypeOutlineIsWrittenAsPolygonsOfCurveRecords) {
  const font_device_context geneva = {3, 31, 0};
  glyph_metrics metrics{};
  const uint32_t size = GetGlyphOutlineA(&geneva, 'O', glyph_outline_native, &metrics, 0, nullptr, nullptr);
  ASSERT_NE(size, glyph_outline_error);
  ASSERT_GT(size, 16u);
  std::vector<uint8_t> buffer(size);
  ASSERT_EQ(GetGlyphOutlineA(&geneva, 'O', glyph_outline_native, &metrics, size, buffer.data(), nullptr), size);
  EXPECT_GT(metrics.cell_inc_x, 15);
  EXPECT_EQ(metrics.cell_inc_y, 0);
  EXPECT_GT(metrics.origin_y, 15);
  // Two polygons whose sizes cover the buffer, each of whole curve records.
  int polygons = 0;
  for (uint32_t at = 0; at < size;) {
    const uint32_t cb = read_u32(&buffer[at]);
    ASSERT_GE(cb, 16u);
    ASSERT_LE(at + cb, size);
    EXPECT_EQ(read_u32(&buffer[at + 4]), uint32_t(glyph_polygon_type));
    uint32_t r = at + 16;
    while (r < at + cb) {
      const uint16_t type = read_u16(&buffer[r]), count = read_u16(&buffer[r + 2]);
      EXPECT_TRUE(type == glyph_curve_lines || type == glyph_curve_spline) << type;
      EXPECT_GT(count, 0);
      r += 4 + 8 * count;
    }
    EXPECT_EQ(r, at + cb);
    at += cb;
    ++polygons;
  }
  EXPECT_EQ(polygons, 2);

  // Other formats, a buffer too small and a family without a TrueType file are refused.
  EXPECT_EQ(GetGlyphOutlineA(&geneva, 'O', 1, &metrics, 0, nullptr, nullptr), glyph_outline_error);
  EXPECT_EQ(GetGlyphOutlineA(&geneva, 'O', glyph_outline_native, &metrics, size - 1, buffer.data(), nullptr),
            glyph_outline_error);
  const font_device_context times = {20, 31, 0};
  EXPECT_EQ(GetGlyphOutlineA(&times, 'O', glyph_outline_native, &metrics, 0, nullptr, nullptr), glyph_outline_error);
}

TEST(OutlineFonts, WidthsFollowTheContextsSize) {
  const font_device_context small = {20, 50, 0}, large = {20, 100, 0};
  int32_t widths_small[2] = {}, widths_large[2] = {};
  ASSERT_TRUE(GetCharWidthA(&small, 'i', 'j', widths_small));
  ASSERT_TRUE(GetCharWidthA(&large, 'i', 'j', widths_large));
  EXPECT_GT(widths_large[0], 0);
  EXPECT_NEAR(widths_large[0], 2 * widths_small[0], 1);
  int32_t m = 0;
  ASSERT_TRUE(GetCharWidthA(&large, 'm', 'm', &m));
  EXPECT_GT(m, widths_large[0]);
}

TEST(OutlineFonts, MacRomanCharactersBecomeWindowsAnsi) {
  EXPECT_EQ(mac_to_ansi('A'), 'A');
  EXPECT_EQ(mac_to_ansi(0x8A), 0xE4);  // a with diaeresis
  EXPECT_EQ(mac_to_ansi(0xC9), 0x85);  // the ellipsis
  EXPECT_EQ(mac_to_ansi(0xF0), '?');   // the apple has no ANSI character
}

}  // namespace
