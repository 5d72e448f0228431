// Reading PICT files: pictures the toolbox records (shapes over several bands, direct bits,
// an extended header at 150 pixels an inch), a version 1 picture, the smallest pictures, a
// two-digit name read directly, and a cut picture that stays white where its data ended.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fileformats/file_messages.h"
#include "fileformats/pict/pict_reader.h"
#include "shell/progress.h"
#include "tests/fileformats/native_fixture.h"
#include "toolbox/files.h"
#include "toolbox/quickdraw.h"

namespace {

class PictReader : public NativeFileTest {
 protected:
  void SetUp() override {
    NativeFileTest::SetUp();
    InitGraf();
    // The reader shows its progress dialog at once; these tests have no screen for it.
    progress.silent = 1;
    const Rect bounds = {0, 0, 40, 60};
    ASSERT_EQ(NewGWorld(&world_, 32, &bounds, nullptr, nullptr, 0), noErr);
    SetGWorld(world_, nullptr);
  }
  void TearDown() override {
    progress.silent = 0;
    SetGWorld(nullptr, nullptr);
    DisposeGWorld(world_);
    NativeFileTest::TearDown();
  }
  // A PICT file: 512 bytes of header, then the picture with its 10 leading bytes big-endian.
  static std::vector<uint8_t> file_of(PicHandle picture) {
    std::vector<uint8_t> bytes(512, 0);
    const size_t size = size_t(GetHandleSize(reinterpret_cast<Handle>(picture)));
    const auto* data = reinterpret_cast<const uint8_t*>(*picture);
    bytes.insert(bytes.end(), data, data + size);
    flip_picture_header(bytes.data() + 512, long(size));
    return bytes;
  }
  std::vector<uint32_t> colours_of(image_record* document) {
    std::vector<uint32_t> pixels = document_pixels(document);
    for (uint32_t& p : pixels) p &= 0xFF'FFFF;
    return pixels;
  }
  std::vector<int32_t> probe(const std::string& name) const { return probed_size(four_cc("PICT"), name); }
  GWorldPtr world_ = nullptr;
};

void paint(const Rect& r, uint16_t red, uint16_t green, uint16_t blue) {
  const RGBColor colour = {red, green, blue};
  RGBForeColor(&colour);
  PaintRect(&r);
}

TEST_F(PictReader, ShapesRecordedByTheToolboxOpenOverSeveralBands) {
  // 1000 x 900: with the test's tile pool a band holds fewer than 400 rows.
  const Rect frame = {0, 0, 900, 1000};
  PicHandle picture = OpenPicture(&frame);
  paint({100, 50, 700, 400}, 0xFFFF, 0, 0);
  paint({350, 300, 850, 990}, 0, 0, 0xFFFF);
  ClosePicture();
  put_file("bands.pct", file_of(picture));
  KillPicture(picture);
  image_record* document = read_back("bands.pct");
  ASSERT_NE(document, nullptr);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(document->file_settings[0], pict_image_kind);
  EXPECT_EQ(document->height, 900);
  EXPECT_EQ(document->width, 1000);
  EXPECT_EQ(document->resolution, 72.0f);
  EXPECT_EQ(frisket_fields_of(document).mask_edited, 1);
  EXPECT_EQ(document->mask_changed_rect, (Rect{0, 0, 900, 1000}));
  const std::vector<uint32_t> pixels = colours_of(document);
  for (int32_t y = 0; y < 900; y += 7)
    for (int32_t x = 0; x < 1000; x += 13) {
      const bool blue = y >= 350 && y < 850 && x >= 300 && x < 990, red = y >= 100 && y < 700 && x >= 50 && x < 400;
      ASSERT_EQ(pixels[size_t(y) * 1000 + size_t(x)], blue ? 0x0000FFu : red ? 0xFF0000u : 0xFFFFFFu) << x << ", " << y;
    }
  EXPECT_EQ(probe("bands.pct"), (std::vector<int32_t>{900, 1000}));
}

TEST_F(PictReader, DirectBitsAtTheirResolutionAndAVersion1Picture) {
  // A gradient copied into the picture as direct bits.
  PixMapHandle gradient = GetGWorldPixMap(world_);
  auto* base = reinterpret_cast<uint32_t*>((**gradient).baseAddr);
  const int32_t stride = ((**gradient).rowBytes & 0x3FFF) / 4;
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 60; ++x) base[y * stride + x] = uint32_t(x * 4) << 16 | uint32_t(y * 6) << 8 | uint32_t((x ^ y) & 0xFF);
  const Rect frame = {0, 0, 40, 60};
  PicHandle picture = OpenPicture(&frame);
  CopyBits(reinterpret_cast<const BitMap*>(*gradient), reinterpret_cast<const BitMap*>(*gradient), &frame, &frame, srcCopy, nullptr);
  ClosePicture();
  std::vector<uint8_t> bytes = file_of(picture);
  KillPicture(picture);
  put_file("direct.pct", bytes);
  image_record* document = read_back("direct.pct");
  ASSERT_NE(document, nullptr);
  const std::vector<uint32_t> pixels = colours_of(document);
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 60; ++x) ASSERT_EQ(pixels[size_t(y) * 60 + size_t(x)], base[y * stride + x] & 0xFF'FFFF) << x << ", " << y;
  // The same picture at 150 pixels an inch: its extended header keeps the source rectangle,
  // which sizes the image, while the frame is made the size at 72 pixels an inch.
  const uint8_t resolution[4] = {0, 150, 0, 0}, frame_at_72[8] = {0, 0, 0, 0, 0, 20, 0, 30};
  std::memcpy(bytes.data() + 512 + 20, resolution, 4);
  std::memcpy(bytes.data() + 512 + 2, frame_at_72, 8);
  put_file("fine.pct", bytes);
  document = read_back("fine.pct");
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->height, 40);
  EXPECT_EQ(document->width, 60);
  EXPECT_EQ(document->resolution, 150.0f);
  EXPECT_EQ(colours_of(document), colours_of(read_back("direct.pct")));
  EXPECT_EQ(probe("fine.pct"), (std::vector<int32_t>{40, 60}));

  // Version 1: one-byte opcodes; a black rectangle painted in the default pattern.
  std::vector<uint8_t> v1(512, 0);
  v1.insert(v1.end(), {0, 0, 0, 0, 0, 0, 0, 20, 0, 30, 0x11, 0x01, 0x31, 0, 5, 0, 10, 0, 15, 0, 20, 0xFF});
  put_file("v1.pct", v1);
  document = read_back("v1.pct");
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->height, 20);
  EXPECT_EQ(document->width, 30);
  EXPECT_EQ(document->resolution, 72.0f);
  const std::vector<uint32_t> v1_pixels = colours_of(document);
  EXPECT_EQ(v1_pixels[size_t(7) * 30 + 12], 0u);
  EXPECT_EQ(v1_pixels[size_t(2) * 30 + 2], 0xFF'FFFFu);
  EXPECT_TRUE(messages.empty());
}

TEST_F(PictReader, SmallestPicturesTwoDigitNamesAndCutData) {
  const Rect frame = {0, 0, 30, 40};
  PicHandle picture = OpenPicture(&frame);
  paint({0, 0, 30, 40}, 0, 0xFFFF, 0);
  paint({10, 10, 20, 30}, 0xFFFF, 0, 0xFFFF);
  ClosePicture();
  const std::vector<uint8_t> bytes = file_of(picture);
  KillPicture(picture);
  // A name of two digits is read through direct file reads, to the same pixels.
  put_file("green.pct", bytes);
  put_file("12", bytes);
  const FInfo pict_info = {four_cc("PICT"), four_cc("TNWK"), 0, {0, 0}, 0};
  ASSERT_EQ(SetFInfo(spec("12").name, 0, &pict_info), noErr);
  image_record* streamed = read_back("green.pct");
  image_record* direct = read_back("12");
  ASSERT_NE(streamed, nullptr);
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(colours_of(direct), colours_of(streamed));
  EXPECT_EQ(colours_of(direct)[size_t(15) * 40 + 20], 0xFF00FFu);
  // Cut inside the second rectangle's opcode: the first is drawn, the rest of the picture stays
  // as it was, and the reader reports nothing.
  std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 12);
  put_file("cut.pct", cut);
  image_record* shortened = read_back("cut.pct");
  ASSERT_NE(shortened, nullptr);
  EXPECT_EQ(colours_of(shortened)[size_t(15) * 40 + 20], 0x00FF00u);
  // Width 1, and a file too short for a frame: no document and no message.
  std::vector<uint8_t> narrow = bytes;
  narrow[512 + 9] = narrow[512 + 35] = 1;  // the frame's and the source rectangle's right
  put_file("narrow.pct", narrow);
  put_file("tiny.pct", std::vector<uint8_t>(515, 0));
  EXPECT_EQ(read_back("narrow.pct"), nullptr);
  EXPECT_EQ(read_back("tiny.pct"), nullptr);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(probe("tiny.pct"), (std::vector<int32_t>{0, 0}));
  // A source rectangle from -30,000 to 30,000 rows, and one wider than a band's row can be:
  // images that cannot be made.
  std::vector<uint8_t> tall = bytes, wide = bytes;
  const uint8_t tall_rows[4] = {0x8A, 0xD0, 0x75, 0x30}, wide_columns[2] = {0x10, 0x00};
  std::memcpy(tall.data() + 512 + 28, tall_rows, 2);
  std::memcpy(tall.data() + 512 + 32, tall_rows + 2, 2);
  std::memcpy(wide.data() + 512 + 34, wide_columns, 2);
  put_file("tall.pct", tall);
  put_file("wide.pct", wide);
  EXPECT_EQ(read_back("tall.pct"), nullptr);
  EXPECT_EQ(read_back("wide.pct"), nullptr);
  EXPECT_EQ(messages, (std::vector<int16_t>{message_no_document, message_no_document}));
}

}  // namespace
