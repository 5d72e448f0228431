// The memory transfer of an acquired image from a scripted source: the image information test,
// chunky, grey and planar blocks (split where they straddle planes), blocks that do not fit the
// image, cancels and failures, the resolution, and the transfer buffer's size.
#include "fileformats/scanning/acquire_transfer.h"
#include "imagestore/tiles/tile_store.h"
#include "tests/scanning/scanning_fixture.h"
#include "toolbox/memory.h"

namespace {

struct scripted_block {
  TW_UINT32 columns, rows, x, y, bytes_per_row;
  std::vector<uint8_t> bytes;
  TW_UINT16 result;
};

struct scripted_source {
  TW_UINT16 info_result = TWRC_SUCCESS;
  TW_IMAGEINFO info = {};
  TW_SETUPMEMXFER setup = {4, 4096, 4096};
  std::vector<scripted_block> blocks;
  size_t next = 0;
  bool ended = false;
};
scripted_source source;

TW_UINT16 scripted_entry(TW_IDENTITY*, TW_IDENTITY*, TW_UINT32 group, TW_UINT16 data_type, TW_UINT16, TW_MEMREF data) {
  if (group == DG_IMAGE && data_type == DAT_IMAGEINFO) {
    *static_cast<TW_IMAGEINFO*>(data) = source.info;
    return source.info_result;
  }
  if (data_type == DAT_SETUPMEMXFER) *static_cast<TW_SETUPMEMXFER*>(data) = source.setup;
  if (data_type == DAT_PENDINGXFERS) source.ended = true;
  if (data_type != DAT_IMAGEMEMXFER) return TWRC_SUCCESS;
  if (source.next >= source.blocks.size()) return TWRC_FAILURE;
  const scripted_block& block = source.blocks[source.next++];
  auto* transfer = static_cast<TW_IMAGEMEMXFER*>(data);
  transfer->Columns = block.columns;
  transfer->Rows = block.rows;
  transfer->XOffset = block.x;
  transfer->YOffset = block.y;
  transfer->BytesPerRow = block.bytes_per_row;
  std::memcpy(transfer->Memory.TheMem, block.bytes.data(), std::min<size_t>(block.bytes.size(), transfer->Memory.Length));
  return block.result;
}

TW_IMAGEINFO info_of(int32_t width, int32_t length, int16_t samples, int16_t bits, bool planar = false) {
  TW_IMAGEINFO info = {};
  info.XResolution = {150, 0};
  info.ImageWidth = width;
  info.ImageLength = length;
  info.SamplesPerPixel = samples;
  info.BitsPerPixel = bits;
  info.Planar = planar;
  return info;
}

std::vector<uint8_t> counting(size_t n, uint8_t first) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(first + i);
  return bytes;
}

class MemoryTransfer : public ScanningTest {
 protected:
  void SetUp() override {
    ScanningTest::SetUp();
    source = scripted_source{};
    twain.entry = scripted_entry;
  }
  image_record* transfer() {
    const size_t before = document_ring.size();
    twain_transfer_ready(nullptr);
    EXPECT_TRUE(source.ended);
    return document_ring.size() > before ? document_ring.back() : nullptr;
  }
};

TEST_F(MemoryTransfer, ChunkyRowsLandAtTheirOffsetsWithPaddedRows) {
  source.info = info_of(4, 3, 3, 24);
  // Rows of 4 pixels padded to 14 bytes; the second block is the right half of the last row.
  std::vector<uint8_t> first(28, 0), second(6);
  for (int i = 0; i < 12; ++i) first[size_t(i)] = uint8_t(10 + i), first[size_t(14 + i)] = uint8_t(40 + i);
  for (int i = 0; i < 6; ++i) second[size_t(i)] = uint8_t(100 + i);
  source.blocks = {{4, 2, 0, 0, 14, first, TWRC_SUCCESS}, {2, 1, 2, 2, 6, second, TWRC_XFERDONE}};
  image_record* image = transfer();
  ASSERT_NE(image, nullptr);
  const std::vector<uint32_t> pixels = pixels_of(image);
  EXPECT_EQ(pixels[0], 0xFF0A0B0Cu);
  EXPECT_EQ(pixels[7], 0xFF313233u);   // row 1, pixel 3
  EXPECT_EQ(pixels[10], 0xFF646566u);  // row 2, pixel 2
  EXPECT_EQ(pixels[11], 0xFF676869u);
  EXPECT_FLOAT_EQ(image->resolution, 150.0f);
}

TEST_F(MemoryTransfer, PlanarBlocksStraddlingPlanesAreSplitAtThem) {
  // 3 x 2 pixels: a plane is 6 bytes; blocks of 3 rows (9 bytes) straddle each plane boundary.
  // The rows count on through the planes, as a source that sends the planes one after another.
  source.info = info_of(3, 2, 3, 24, true);
  source.blocks = {{3, 3, 0, 0, 3, counting(9, 1), TWRC_SUCCESS}, {3, 3, 0, 3, 3, counting(9, 10), TWRC_XFERDONE}};
  image_record* image = transfer();
  ASSERT_NE(image, nullptr);
  const std::vector<uint32_t> pixels = pixels_of(image);
  // Red 1..6, green 7..12, blue 13..18.
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(pixels[i], 0xFF000000u | (1 + i) << 16 | (7 + i) << 8 | (13 + i)) << i;
}

TEST_F(MemoryTransfer, APlaneThatIsNoWholeNumberOfTheBlocksRowsStillMovesOn) {
  // A 6 x 2 plane is 12 bytes: after two rows of 5 it misses 2, fewer than a row of the block.
  source.info = info_of(6, 2, 3, 24, true);
  source.blocks = {{5, 2, 0, 0, 5, counting(10, 1), TWRC_SUCCESS}, {5, 1, 0, 2, 5, counting(5, 1), TWRC_XFERDONE}};
  EXPECT_NE(transfer(), nullptr);
}

TEST_F(MemoryTransfer, GreySamplesBecomeGreyPixels) {
  source.info = info_of(2, 2, 1, 8);
  source.blocks = {{2, 2, 0, 0, 2, {0, 0x80, 0xFE, 0xFF}, TWRC_XFERDONE}};
  image_record* image = transfer();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(pixels_of(image), (std::vector<uint32_t>{0xFF000000u, 0xFF808080u, 0xFFFEFEFEu, 0xFFFFFFFFu}));
}

TEST_F(MemoryTransfer, BlocksThatDoNotFitTheImageFailTheTransfer) {
  const scripted_block misfits[] = {
      {4, 2, 0, 3, 4, counting(8, 0), TWRC_XFERDONE},     // rows past the image's length
      {4, 1, 1, 0, 4, counting(4, 0), TWRC_XFERDONE},     // columns past its width
      {4, 1, 0, 0, 3, counting(4, 0), TWRC_XFERDONE},     // rows shorter than their columns
      {4, 2000, 0, 0, 4, counting(8, 0), TWRC_XFERDONE},  // more rows than the buffer holds
  };
  for (const scripted_block& misfit : misfits) {
    source = scripted_source{};
    source.info = info_of(4, 4, 1, 8);
    source.blocks = {misfit};
    EXPECT_EQ(transfer(), nullptr) << misfit.rows << " rows at " << misfit.y;
  }
  source = scripted_source{};
  source.info = info_of(2, 2, 3, 24, true);
  source.blocks = {{3, 1, 0, 0, 3, counting(3, 0), TWRC_XFERDONE}};  // a plane wider than the image
  EXPECT_EQ(transfer(), nullptr);
  EXPECT_TRUE(messages.empty());
}

TEST_F(MemoryTransfer, ACancelOrAFailureDisposesOfThePartialDocument) {
  for (TW_UINT16 result : {TWRC_CANCEL, TWRC_FAILURE}) {
    source = scripted_source{};
    source.info = info_of(2, 4, 1, 8);
    source.blocks = {{2, 2, 0, 0, 2, counting(4, 0), TWRC_SUCCESS}, {2, 2, 0, 2, 2, counting(4, 0), result}};
    EXPECT_EQ(transfer(), nullptr);
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(MemoryTransfer, OnlyKnownUncompressedGreyAndRgbImagesAreTaken) {
  struct refusal {
    TW_IMAGEINFO info;
    const char* what;
  };
  TW_IMAGEINFO compressed = info_of(4, 4, 1, 8);
  compressed.Compression = 1;
  const refusal refusals[] = {
      {info_of(4, 4, 1, 1), "1-bit"},       {info_of(4, 4, 1, 16), "16-bit grey"},
      {info_of(4, 4, 3, 48), "48-bit RGB"}, {info_of(4, -1, 1, 8), "unknown length"},
      {info_of(-1, 4, 3, 24), "unknown width"}, {compressed, "compressed"},
  };
  for (const refusal& r : refusals) {
    messages.clear();
    source = scripted_source{};
    source.info = r.info;
    EXPECT_EQ(transfer(), nullptr) << r.what;
    EXPECT_EQ(messages, std::vector<int16_t>{message_acquired_image_unusable}) << r.what;
    EXPECT_EQ(source.next, 0u) << r.what;
  }
}

TEST_F(MemoryTransfer, ResolutionsBelowOneDotPerInchBecome72) {
  for (const auto& [given, taken] : {std::pair{TW_FIX32{0, 0x8000}, 72.0f}, std::pair{TW_FIX32{1, 0x8000}, 1.5f}}) {
    source = scripted_source{};
    source.info = info_of(1, 1, 1, 8);
    source.info.XResolution = given;
    source.blocks = {{1, 1, 0, 0, 1, {7}, TWRC_XFERDONE}};
    image_record* image = transfer();
    ASSERT_NE(image, nullptr);
    EXPECT_FLOAT_EQ(image->resolution, taken);
  }
}

TEST_F(MemoryTransfer, TheBufferIsThePreferredSizeWhenMemoryAllowsElseDownToTheMinimum) {
  Size size = 0;
  Ptr buffer = alloc_transfer_buffer(100, 5000, &size);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(size, 5000);
  DisposePtr(buffer);
  // More than free memory: what there is, but at least the minimum.
  const Size beyond = FreeMem() + tile_free_bytes() + (Size(64) << 20);
  buffer = alloc_transfer_buffer(100, beyond, &size);
  ASSERT_NE(buffer, nullptr);
  EXPECT_GE(size, 100);
  EXPECT_LT(size, beyond);
  DisposePtr(buffer);
  EXPECT_EQ(alloc_transfer_buffer(beyond, beyond, &size), nullptr);
  EXPECT_EQ(size, 0);
}

}  // namespace
