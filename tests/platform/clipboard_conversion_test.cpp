/*
 * Checks the conversions between host images, packed bitmaps and the scrap picture block. The
 * block is a 10-byte prefix (a 16-bit size, then a frame whose bottom and right hold the height
 * and width) followed by the bitmap's 40-byte header and its rows. Images become pictures,
 * pictures lose their prefix to become bitmaps, and bitmaps decode back to images, so a round trip
 * must return the first pixels. dib writes only the header fields the converters read and leaves
 * compression and colour counts zero, so each refusal case can change a single field.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win32/clipboard_conversion.h"

namespace {
// Reads the picture's 16-bit fields in host byte order, through memcpy so an odd offset needs no
// alignment.
int16_t field16(const std::vector<uint8_t>& bytes, size_t offset) {
  int16_t value;
  std::memcpy(&value, bytes.data() + offset, 2);
  return value;
}
// Reads the bitmap header's 32-bit fields as little-endian, whatever the host order.
uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

host_image image_of(int16_t width, int16_t height) {
  host_image image;
  image.width = width;
  image.height = height;
  // Each pixel gets its own 24-bit value, 0x102030 times its 1-based index (0x102030, then
  // 0x204060), so a swapped row or channel fails the comparison.
  for (int i = 0; i < width * height; ++i) image.pixels.push_back(uint32_t(0x102030 * (i + 1)) & 0xFFFFFF);
  return image;
}

// A packed 24-bit bitmap of width x height (negative: top-down) with size bytes in all.
std::vector<uint8_t> dib(int32_t width, int32_t height, int16_t bits = 24, size_t extra = 0) {
  // Rows pad to whole 32-bit words: width 3 at 24 bits is 72 bits, (72 + 31) / 32 = 3 words, 12
  // bytes.
  const size_t stride = ((size_t(width) * bits + 31) / 32) * 4;
  // Bitmaps of 8 bits or fewer carry a table of 4-byte colours after the header, 1024 bytes at 8
  // bits, all zero here.
  const size_t colours = bits <= 8 ? (size_t(1) << bits) * 4 : 0;
  std::vector<uint8_t> bytes(40 + colours + stride * size_t(height < 0 ? -height : height) + extra, 0);
  const uint32_t header[] = {40, uint32_t(width), uint32_t(height)};
  std::memcpy(bytes.data(), header, sizeof header);
  // Offset 12 is the plane count and offset 14 the bits per pixel; compression at offset 16 stays
  // zero.
  bytes[12] = 1;
  bytes[14] = uint8_t(bits);
  return bytes;
}

TEST(ClipboardConversion, ImageBecomesA24BitPictureOfTheSizesGiven) {
  // Block sizes are 10 + 40 + rows: 3x2 has 12-byte rows, so 10 + 40 + 24 = 74; 1x1 pads its 3
  // bytes to 4, so 54.
  struct { int16_t width, height; size_t block; } cases[] = {{3, 2, 74}, {1, 1, 54}};
  for (const auto& c : cases) {
    std::vector<uint8_t> picture;
    ASSERT_TRUE(image_to_scrap_picture(image_of(c.width, c.height), &picture));
    ASSERT_EQ(picture.size(), c.block);
    EXPECT_EQ(field16(picture, 0), int16_t(c.block));
    EXPECT_EQ(field16(picture, 2), 0);
    EXPECT_EQ(field16(picture, 6), c.height);
    EXPECT_EQ(field16(picture, 8), c.width);
    const uint8_t* header = picture.data() + 10;
    EXPECT_EQ(le32(header), 40u);
    EXPECT_EQ(header[14], 24);
    // Header offset 20 counts the pixel bytes alone, the block less its 50 bytes of prefix and
    // header.
    EXPECT_EQ(le32(header + 20), c.block - 50);
    EXPECT_EQ(le32(header + 24), 2800u);
  }
}

TEST(ClipboardConversion, ThreeByTwoGoesToTheClipboardAndBack) {
  const host_image image = image_of(3, 2);
  std::vector<uint8_t> picture, bitmap;
  ASSERT_TRUE(image_to_scrap_picture(image, &picture));
  // Rows are bottom-up: the image's last row comes first, blue first.
  EXPECT_EQ(picture[50], uint8_t(image.pixels[3]));
  EXPECT_EQ(picture[50 + 12], uint8_t(image.pixels[0]));
  // The bitmap is the picture less its 10-byte prefix, 74 - 10 = 64.
  ASSERT_TRUE(scrap_picture_to_dib(picture.data(), picture.size(), &bitmap));
  EXPECT_EQ(bitmap.size(), 64u);
  host_image back;
  ASSERT_TRUE(dib_to_image(bitmap.data(), bitmap.size(), &back));
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.pixels, image.pixels);
}

TEST(ClipboardConversion, BitmapIsKeptWholeBehindTheHeader) {
  std::vector<uint8_t> bitmap = dib(20, 10, 24);
  bitmap.resize(1000, 0x5A);  // trailing bytes travel too
  std::vector<uint8_t> picture;
  ASSERT_TRUE(dib_to_scrap_picture(bitmap.data(), bitmap.size(), &picture));
  // The picture is the 10-byte prefix followed by all 1000 bytes, copied byte for byte.
  ASSERT_EQ(picture.size(), 1010u);
  EXPECT_EQ(std::memcmp(picture.data() + 10, bitmap.data(), 1000), 0);
  EXPECT_EQ(field16(picture, 6), 10);
  EXPECT_EQ(field16(picture, 8), 20);

  std::vector<uint8_t> big = dib(100, 233, 24);  // 70,000 bytes and more
  big.resize(70000 - 10);
  ASSERT_TRUE(dib_to_scrap_picture(big.data(), big.size(), &picture));
  // The 16-bit size field keeps only the low 16 bits of the length: 70000 - 65536 = 4464.
  EXPECT_EQ(uint16_t(field16(picture, 0)), 70000 - 65536);
}

TEST(ClipboardConversion, DamagedOrOversizedBitmapsAreRefused) {
  std::vector<uint8_t> picture;
  struct damage {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // Each case alters one field of an otherwise valid bitmap, and both converters that read bitmaps
  // must refuse it.
  std::vector<damage> cases;
  cases.push_back({"shorter than its header", std::vector<uint8_t>(39, 0)});
  std::vector<uint8_t> rows_missing = dib(3, 2);
  rows_missing.pop_back();
  cases.push_back({"a row byte missing", rows_missing});
  std::vector<uint8_t> huge = dib(3, 2);
  // 40000 columns exceed 32767, the largest value a 16-bit frame coordinate holds.
  const uint32_t wide = 40000;
  std::memcpy(huge.data() + 4, &wide, 4);
  cases.push_back({"wider than a frame holds", huge});
  std::vector<uint8_t> tall = dib(3, 2);
  // 0x40000000 rows of 12 bytes each overflow 32-bit arithmetic and far exceed the buffer.
  const int32_t rows = 0x40000000;
  std::memcpy(tall.data() + 8, &rows, 4);
  cases.push_back({"rows past any size", tall});
  std::vector<uint8_t> header_past = dib(3, 2);
  const uint32_t header_size = 5000;
  std::memcpy(header_past.data(), &header_size, 4);
  cases.push_back({"header past the end", header_past});
  std::vector<uint8_t> colours = dib(2, 2, 8);
  const uint32_t too_many = 300;
  // Offset 32 is the count of colours used; 300 is more than the 256 an 8-bit index can reach.
  std::memcpy(colours.data() + 32, &too_many, 4);
  cases.push_back({"more colours than 8 bits index", colours});
  std::vector<uint8_t> compressed = dib(3, 2);
  // Offset 16 is the compression field, where 1 marks run-length compression.
  compressed[16] = 1;
  cases.push_back({"run-length compressed", compressed});
  for (const damage& c : cases) {
    EXPECT_FALSE(dib_to_scrap_picture(c.bytes.data(), c.bytes.size(), &picture)) << c.what;
    host_image image;
    EXPECT_FALSE(dib_to_image(c.bytes.data(), c.bytes.size(), &image)) << c.what;
  }
  const uint8_t too_short[9] = {};
  std::vector<uint8_t> bitmap;
  // Nine bytes cannot hold the 10-byte prefix.
  EXPECT_FALSE(scrap_picture_to_dib(too_short, sizeof too_short, &bitmap));
}

TEST(ClipboardConversion, IndexedAndTopDownBitmapsDecode) {
  // A negative height stores the rows top-down; 2 pixels at 8 bits pad to 4-byte rows, which start
  // after the 1024-byte colour table.
  std::vector<uint8_t> bitmap = dib(2, -2, 8);
  // Colour 1 is red; the top row holds indices 0, 1.
  bitmap[40 + 4 + 2] = 0xFF;
  bitmap[40 + 1024 + 1] = 1;
  host_image image;
  ASSERT_TRUE(dib_to_image(bitmap.data(), bitmap.size(), &image));
  EXPECT_EQ(image.pixels[0], 0u);
  // Table entries run blue, green, red, so the red byte at 46 returns as 0xFF0000 in the image's
  // 0xRRGGBB form, and the all-zero colour 0 is black.
  EXPECT_EQ(image.pixels[1], 0xFF0000u);
}
}  // namespace
