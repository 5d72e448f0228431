// The strip decoders on their own: LZW strips that libtiff wrote, and CCITT, PackBits and
// ThunderScan rows at the edges of their strips.
#include <gtest/gtest.h>

#include <memory>

#include "fileformats/tiff/tiff_decoders.h"
#include "tests/fileformats/tiff_fixture.h"

namespace {

class TiffDecoders : public TiffFileTest {
 protected:
  // libtiff's LZW coding of bytes as one strip of a one-row grey image.
  std::vector<uint8_t> lzw_strip(const std::vector<uint8_t>& bytes) {
    const std::string path = path_of("strip.tif");
    libtiff_options options{.compression = COMPRESSION_LZW, .samples = 1, .photometric = PHOTOMETRIC_MINISBLACK};
    options.rows_per_strip = 1;
    EXPECT_TRUE(libtiff_write(path, uint32_t(bytes.size()), 1, options, bytes));
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    std::vector<uint8_t> strip(size_t(TIFFRawStripSize(tiff, 0)));
    TIFFReadRawStrip(tiff, 0, strip.data(), tmsize_t(strip.size()));
    TIFFClose(tiff);
    return strip;
  }

  std::unique_ptr<tiff_lzw_tables> tables_ = std::make_unique<tiff_lzw_tables>();
};

// A long run makes codes equal to the next free code; the noisy part fills the table past 511,
// 1,023 and 2,047 entries and so through every change of the code width, and past 4,094 entries,
// where libtiff starts the table over with Clear.
TEST_F(TiffDecoders, LzwStripsDecodeAsLibtiffCodedThem) {
  std::vector<uint8_t> bytes(3000, 'a');
  for (uint32_t i = 0; i < 30000; ++i) bytes.push_back(uint8_t((i * 2654435761u) >> 27));
  const std::vector<uint8_t> strip = lzw_strip(bytes);
  std::vector<uint8_t> out(bytes.size() + 2000, 0xEE);
  ASSERT_TRUE(tiff_lzw_decode_strip(tables_.get(), strip.data(), int32_t(strip.size()), out.data(), int32_t(out.size())));
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + std::ptrdiff_t(bytes.size())), bytes);
}

TEST_F(TiffDecoders, LzwFailsWithin1000BytesOfTheEndOfItsRoom) {
  const std::vector<uint8_t> bytes = test_samples(500, 1, 1);
  const std::vector<uint8_t> strip = lzw_strip(bytes);
  std::vector<uint8_t> out(bytes.size() + 2000);
  EXPECT_FALSE(tiff_lzw_decode_strip(tables_.get(), strip.data(), int32_t(strip.size()), out.data(),
                                     int32_t(bytes.size() + tiff_lzw_room_margin)));
  EXPECT_TRUE(tiff_lzw_decode_strip(tables_.get(), strip.data(), int32_t(strip.size()), out.data(),
                                    int32_t(bytes.size() + tiff_lzw_room_margin + 1)));
  // A strip cut short stops at its end.
  EXPECT_TRUE(tiff_lzw_decode_strip(tables_.get(), strip.data(), int32_t(strip.size() / 2), out.data(), int32_t(out.size())));
}

TEST_F(TiffDecoders, CcittRowsStartOnAByteAndStopAtTheStripsEnd) {
  ccitt_writer writer;
  writer.row({2, 6});  // 8 pixels: a row that ends exactly on a byte boundary
  writer.row({4, 4});
  std::vector<uint8_t> row(1);
  tiff_strip_bits bits;
  tiff_begin_strip_bits(&bits, writer.bytes.data(), int32_t(writer.bytes.size()), 0);
  ccitt_decode_row(&bits, row.data(), 1, 8);
  EXPECT_EQ(row[0], 0b0011'1111);
  ccitt_decode_row(&bits, row.data(), 1, 8);
  EXPECT_EQ(row[0], 0b0000'1111);
  // No bytes left: the row is white.
  ccitt_decode_row(&bits, row.data(), 1, 8);
  EXPECT_EQ(row[0], 0);
  EXPECT_EQ(bits.byte, bits.end);
  // An end-of-line code within a run is passed over, and the run is one shorter.
  ccitt_writer with_end_of_line;
  with_end_of_line.put_code(ccitt_end_of_line);
  with_end_of_line.row({3, 5});
  tiff_begin_strip_bits(&bits, with_end_of_line.bytes.data(), int32_t(with_end_of_line.bytes.size()), 0);
  ccitt_decode_row(&bits, row.data(), 1, 8);
  EXPECT_EQ(row[0], 0b0011'1110);
}

TEST_F(TiffDecoders, PackBitsAndThunderScanRowsFailWhenTheStripOrBudgetEnds) {
  const std::vector<uint8_t> packed = {0x02, 1, 2, 3, 0xFE, 9};  // 1 2 3, then 9 three times
  std::vector<uint8_t> row(6);
  tiff_strip_bits bits;
  tiff_begin_strip_bits(&bits, packed.data(), int32_t(packed.size()), 100);
  EXPECT_TRUE(tiff_unpack_bits_row(&bits, row.data(), 6));
  EXPECT_EQ(row, (std::vector<uint8_t>{1, 2, 3, 9, 9, 9}));
  EXPECT_FALSE(tiff_unpack_bits_row(&bits, row.data(), 6));
  tiff_begin_strip_bits(&bits, packed.data(), int32_t(packed.size()), 5);
  EXPECT_FALSE(tiff_unpack_bits_row(&bits, row.data(), 6));  // 6 bytes used of a budget of 5

  const std::vector<uint8_t> codes = {0xC5, 0x3F};  // raw 5, then a run of 63
  tiff_begin_strip_bits(&bits, codes.data(), int32_t(codes.size()), 100);
  EXPECT_TRUE(thunderscan_decode_row(&bits, row.data(), 11));
  EXPECT_EQ(row, (std::vector<uint8_t>{0x55, 0x55, 0x55, 0x55, 0x55, 0x50}));  // the run cut at the width
  EXPECT_FALSE(thunderscan_decode_row(&bits, row.data(), 11));
  tiff_begin_strip_bits(&bits, codes.data(), int32_t(codes.size()), 1);
  EXPECT_FALSE(thunderscan_decode_row(&bits, row.data(), 11));
}

}  // namespace
