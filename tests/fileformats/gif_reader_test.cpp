// Reading GIF files: ImageMagick's files read as ImageMagick reads them (the first image only,
// transparency as the mask); the interlaced order, a missing End of Information, a table coded
// full without a Clear, data that ends early; refused and undecodable files give their message;
// the LZW decoder's packed strings.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fileformats/file_messages.h"
#include "fileformats/gif/gif_lzw.h"
#include "fileformats/gif/gif_reader.h"
#include "masks/frisket_state.h"
#include "tests/fileformats/gif_files.h"
#include "tests/fileformats/native_fixture.h"
#include "toolbox/files.h"

namespace {

class GifReader : public NativeFileTest {
 protected:
  std::vector<int32_t> probe(const std::string& name) const { return probed_size(four_cc("GIFf"), name); }
};

TEST_F(GifReader, ImageMagickFilesReadAsImageMagickReadsTheirFirstImage) {
  convert_here("-size 45x37 -seed 4 plasma:fractal -depth 8 source.png");
  struct variant {
    const char* name;
    const char* arguments;
    bool transparent;
  };
  const variant variants[] = {
      {"colours.gif", "source.png -colors 256 colours.gif", false},
      {"two.gif", "source.png -colors 2 two.gif", false},
      {"interlaced.gif", "source.png -colors 60 -interlace GIF -crop 45x10+0+0 +repage interlaced.gif", false},
      {"frames.gif", "source.png -colors 30 \\( source.png -negate -colors 30 \\) frames.gif", false},
      {"transparent.gif", "source.png -colors 16 -alpha set -channel A -fx 'i>=5&&i<=20&&j>=5&&j<=20?0:1' +channel transparent.gif", true},
  };
  for (const variant& v : variants) {
    SCOPED_TRACE(v.name);
    convert_here(v.arguments);
    image_record* document = read_back(v.name);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->file_settings[0], gif_image_kind);
    EXPECT_EQ(document->resolution, 72.0f);
    const std::vector<uint32_t> pixels = document_pixels(document), expected = magick_pixels(std::string(v.name) + "[0]", "", true);
    ASSERT_EQ(pixels.size(), expected.size());
    bool some_transparent = false;
    for (size_t i = 0; i < pixels.size(); ++i) {
      const bool clear = expected[i] >> 24 == 0;
      some_transparent |= clear;
      // The transparent colour is the one the mask protects.
      ASSERT_EQ(pixels[i] >> 24, v.transparent ? (clear ? 0xFFu : 0u) : 0xFFu) << "pixel " << i;
      if (!clear) {
        ASSERT_EQ(pixels[i] & 0xFF'FFFF, expected[i] & 0xFF'FFFF) << "pixel " << i;
      }
    }
    EXPECT_EQ(some_transparent, v.transparent);
    EXPECT_EQ(frisket_fields_of(document).mask_edited, v.transparent ? 1 : 0);
    EXPECT_EQ(probe(v.name), (std::vector<int32_t>{document->height, document->width}));
  }
  EXPECT_TRUE(messages.empty());
}

// The codes as the decoder reads them: LSB first, widening as its table fills.
std::vector<uint8_t> pack_codes(const std::vector<int>& codes, int bits) {
  std::vector<uint8_t> out;
  uint32_t accumulator = 0;
  int held = 0, width = bits + 1, next = (1 << bits) + 2;
  bool first = true;
  for (int code : codes) {
    accumulator |= uint32_t(code) << held;
    for (held += width; held >= 8; held -= 8, accumulator >>= 8) out.push_back(uint8_t(accumulator));
    if (code == 1 << bits) {
      width = bits + 1, next = (1 << bits) + 2, first = true;
    } else if (first) {
      first = false;
    } else if (next < 4096 && ++next == 1 << width && width < 12) {
      ++width;
    }
  }
  if (held > 0) out.push_back(uint8_t(accumulator));
  return out;
}

// Values of an 8-bit image that fill the table many times over.
std::vector<uint8_t> busy_pixels(size_t count) {
  std::vector<uint8_t> out(count);
  uint32_t state = 12345;
  for (uint8_t& p : out) p = uint8_t((state = state * 1103515245 + 12345) >> 16 & 0x3F);
  return out;
}

TEST_F(GifReader, HandMadeFilesDecodeRowsInPlaceOrGiveTheirMessage) {
  struct gif_case {
    const char* name;
    gif_fields fields;
    int16_t message;
    std::vector<uint32_t> expected;  // every pixel, top row first; empty: only the message
  };
  std::vector<gif_case> cases;
  const std::vector<uint8_t> palette = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9, 10, 10, 10, 11, 11, 11, 12, 12, 12};
  auto colour = [&](uint8_t i) { return 0xFF00'0000u | uint32_t(palette[3 * i]) << 16 | uint32_t(palette[3 * i + 1]) << 8 | palette[3 * i + 2]; };
  {
    // Height 10, interlaced: stored rows 0, 8 | 4 | 2, 6 | 1, 3, 5, 7, 9; pixel value = stored place mod 8.
    gif_case c{"interlaced.gif", {}, 0, {}};
    c.fields.width = 2, c.fields.height = 10, c.fields.interlaced = true, c.fields.table_size = 2, c.fields.code_size = 3;
    c.fields.colours = palette;
    for (int k = 0; k < 10; ++k) c.fields.pixels.insert(c.fields.pixels.end(), 2, uint8_t(k % 8));
    const int place_of_row[10] = {0, 5, 3, 6, 2, 7, 4, 8, 1, 9};
    for (int y = 0; y < 10; ++y) c.expected.insert(c.expected.end(), 2, colour(uint8_t(place_of_row[y] % 8)));
    cases.push_back(c);
  }
  {
    // Two colours from a table of size field 0; code size 2; no End of Information.
    gif_case c{"two-no-end.gif", {}, 0, {}};
    c.fields.table_size = 0, c.fields.colours = {10, 20, 30, 200, 210, 220}, c.fields.lzw.end_code = false;
    c.fields.pixels = {0, 1, 1, 0, 1, 1, 1, 1, 0, 0, 0, 1};
    for (uint8_t p : c.fields.pixels) c.expected.push_back(p ? 0xFFC8'D2DCu : 0xFF0A'141Eu);
    cases.push_back(c);
  }
  {
    // A transparent index 2 in a local table: its pixels protected, every other pixel open.
    gif_case c{"transparent.gif", {}, 0, {}};
    c.fields.table_size = 1, c.fields.colours = palette, c.fields.local_table = true, c.fields.transparent = 2;
    c.fields.pixels = {0, 1, 2, 3, 2, 2, 1, 0, 3, 3, 3, 2};
    for (uint8_t p : c.fields.pixels) c.expected.push_back((colour(p) & 0xFF'FFFF) | (p == 2 ? 0xFF00'0000u : 0));
    cases.push_back(c);
  }
  {
    // 8-bit values that fill the table, coded on with the full table and no Clear.
    gif_case c{"full-table.gif", {}, 0, {}};
    c.fields.width = 120, c.fields.height = 90, c.fields.table_size = 7, c.fields.code_size = 8;
    c.fields.lzw.clear_when_full = false, c.fields.second_image = true;
    for (int i = 0; i < 256; ++i) c.fields.colours.insert(c.fields.colours.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
    c.fields.pixels = busy_pixels(120 * 90);
    for (uint8_t p : c.fields.pixels) c.expected.push_back(0xFF00'0000u | uint32_t(p) << 16 | uint32_t(255 - p) << 8 | uint32_t(p / 2));
    cases.push_back(c);
  }
  {
    gif_case c{"after-clear.gif", {}, message_gif_damaged, {}};
    c.fields.data = pack_codes({4, 1, 4, 7, 5}, 2);  // after the Clear a code that is no pixel value
    cases.push_back(c);
  }
  {
    gif_case c{"beyond.gif", {}, message_gif_damaged, {}};
    c.fields.data = pack_codes({4, 1, 7, 5}, 2);  // a code above the next free one
    cases.push_back(c);
  }
  {
    // Long strings copied again and again: the pool runs out.
    gif_case c{"pool.gif", {}, message_gif_pool_full, {}};
    c.fields.width = 1000, c.fields.height = 600, c.fields.table_size = 7, c.fields.code_size = 8;
    std::vector<int> codes = {256, 0};
    for (int code = 258; code < 258 + 1000; ++code) codes.push_back(code);
    for (int i = 0; i < 100; ++i) codes.insert(codes.end(), {258 + 999, 1});
    c.fields.data = pack_codes(codes, 8);
    cases.push_back(c);
  }
  auto refusal = [&](const char* name, int16_t message, auto change) {
    gif_case c{name, {}, message, {}};
    c.fields.pixels.assign(12, 1);
    change(c.fields);
    cases.push_back(c);
  };
  refusal("png.gif", message_not_gif, [](gif_fields& f) { f.signature = "\x89PNG\r\n"; });
  refusal("v88.gif", message_gif_version, [](gif_fields& f) { f.signature = "GIF88a"; });
  refusal("code-size.gif", message_not_gif, [](gif_fields& f) { f.code_size = 9; });
  refusal("wide.gif", message_no_document, [](gif_fields& f) { f.width = 40'000; });
  refusal("empty.gif", message_no_document, [](gif_fields& f) { f.height = 0; });
  for (const gif_case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    put_file(c.name, gif_bytes(c.fields));
    image_record* document = read_back(c.name);
    if (c.message != 0) {
      EXPECT_EQ(document, nullptr);
      EXPECT_EQ(messages, std::vector<int16_t>{c.message});
      continue;
    }
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(document_pixels(document), c.expected);
  }
  // The trailer in place of an image, and a file cut in its colour table.
  std::vector<uint8_t> bytes = gif_bytes({});
  put_file("short.gif", {bytes.begin(), bytes.begin() + 16});
  bytes[25] = 0x3B;
  put_file("trailer.gif", {bytes.begin(), bytes.begin() + 26});
  for (const char* name : {"trailer.gif", "short.gif"}) {
    messages.clear();
    EXPECT_EQ(read_back(name), nullptr) << name;
    EXPECT_EQ(messages, std::vector<int16_t>{message_not_gif}) << name;
    EXPECT_EQ(probe(name), (std::vector<int32_t>{0, 0})) << name;
  }
  EXPECT_EQ(probe("wide.gif"), (std::vector<int32_t>{3, 40'000}));
}

TEST_F(GifReader, DataThatEndsEarlyLeavesThePixelsItDidNotReachWhite) {
  gif_fields f;
  f.width = 40, f.height = 6, f.table_size = 7, f.code_size = 8, f.trailer = false;
  f.colours.assign(768, 0);
  f.pixels = busy_pixels(240);
  f.data = gif_lzw_encode(f.pixels, 8);
  f.data.resize(f.data.size() / 2);
  put_file("cut.gif", gif_bytes(f));
  image_record* document = read_back("cut.gif");
  ASSERT_NE(document, nullptr);
  EXPECT_TRUE(messages.empty());
  // Black (every entry of the table) as far as the data went, then white.
  const std::vector<uint32_t> pixels = document_pixels(document);
  const size_t decoded = size_t(std::find(pixels.begin(), pixels.end(), 0x00FF'FFFFu) - pixels.begin());
  EXPECT_GT(decoded, 40u);
  EXPECT_LT(decoded, 200u);
  EXPECT_TRUE(std::all_of(pixels.begin(), pixels.begin() + std::ptrdiff_t(decoded), [](uint32_t p) { return p == 0xFF00'0000u; }));
  EXPECT_TRUE(std::all_of(pixels.begin() + std::ptrdiff_t(decoded), pixels.end(), [](uint32_t p) { return p == 0x00FF'FFFFu; }));
}

TEST(GifLzw, PixelsPackMostSignificantFirstAtEveryDepth) {
  const std::vector<uint8_t> values = {1, 0, 1, 1, 0, 0, 1, 0, 1, 1, 1};
  uint8_t packed[16] = {};
  EXPECT_EQ(pack_pixels(packed, values.data(), 1, 11), 2);
  EXPECT_EQ(packed[0], 0b1011'0010);
  EXPECT_EQ(packed[1], 0b1110'0000);
  for (int bits = 1; bits <= 8; ++bits) {
    SCOPED_TRACE(bits);
    std::vector<uint8_t> pixels(13), back(13);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t((i * 37 + 5) & ((1 << bits) - 1));
    EXPECT_EQ(pack_pixels(packed, pixels.data(), bits, 13), (13 * bits + 7) / 8);
    unpack_pixels(back.data(), packed, bits, 13);
    EXPECT_EQ(back, pixels);
  }
}

}  // namespace
