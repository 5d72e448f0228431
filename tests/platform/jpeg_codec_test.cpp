// The JPEG codec through its data callbacks: a decode in the calling order gives every row band
// by band; the end of the data, a cancel and a call out of order give their status numbers.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "platform/jpeg/jpeg_codec.h"
#include "tests/fileformats/jpeg_files.h"

namespace {

// A grey or colour JPEG of a gradient, compressed by libjpeg.
std::vector<uint8_t> gradient_jpeg(int width, int height, bool grey) {
  // Each row is a single grey level, four times its index, so any column can be checked; rows up
  // to 63 stay within a byte (63 * 4 = 252).
  return jpeg_bytes({.width = width, .height = height, .grey = grey, .quality = 100, .density_unit = 1, .density = 300},
                    [](int y, std::vector<uint8_t>& row) { std::fill(row.begin(), row.end(), uint8_t(y * 4)); });
}

// The file the callbacks read: its bytes and the read position.
struct memory_file {
  std::vector<uint8_t> bytes;
  // Read position; the seek callback clamps it to the byte count.
  size_t at = 0;
  int cancel_after = -1;  // progress calls before a cancel; -1 never
};
// The callbacks receive only the decoder, so their file lives here. decode resets the bytes and
// position but not cancel_after, which a test must set back itself.
memory_file file;

int32_t read_memory(jpeg_decoder* decoder, uint8_t* buffer, int32_t* count) {
  // Copies at most what is left and reports the count actually given; a read with nothing left
  // records the toolbox error -39 on the decoder and returns end of file.
  const size_t n = std::min(size_t(*count), file.bytes.size() - file.at);
  std::copy_n(file.bytes.begin() + std::ptrdiff_t(file.at), n, buffer);
  file.at += n;
  *count = int32_t(n);
  if (n > 0) return jpeg_ok;
  jpeg_report_io_error(decoder, -39);
  return jpeg_error_end_of_file;
}

int32_t seek_memory(jpeg_decoder*, uint32_t position) {
  // Clamping keeps a seek past the end from making the next read index outside the bytes; that
  // read then gives end of file.
  file.at = std::min(size_t(position), file.bytes.size());
  return jpeg_ok;
}

bool count_progress(jpeg_decoder*, uint32_t done, uint32_t total) {
  EXPECT_LE(done, total);
  // Returns true only on the call where cancel_after has counted down to zero, so with 2 the third
  // call cancels. With -1 the && stops before the decrement, so it never cancels.
  return file.cancel_after >= 0 && file.cancel_after-- == 0;
}

struct decode_result {
  int32_t status = jpeg_ok;
  jpeg_image_info info{};
  std::vector<uint8_t> red;  // the first plane (or the grey values), row after row
  // The toolbox error the decoder kept from the read callback, 0 if there was none.
  int32_t io_error = 0;
};

// length is given to the decoder apart from the bytes, so a test can claim more bytes than the
// callbacks deliver.
decode_result decode(const std::vector<uint8_t>& bytes, uint32_t length) {
  file.bytes = bytes;
  file.at = 0;
  decode_result result;
  jpeg_library* library = nullptr;
  EXPECT_EQ(jpeg_codec_start(&library), jpeg_ok);
  jpeg_decoder* decoder = nullptr;
  EXPECT_EQ(jpeg_open_decoder(library, &decoder), jpeg_ok);
  jpeg_set_progress(decoder, count_progress);
  EXPECT_EQ(jpeg_set_data_source(decoder, read_memory, seek_memory), jpeg_ok);
  jpeg_set_file_length(decoder, length);
  uint16_t unit = 0, band = 0;
  int32_t& status = result.status;
  // Each step runs only while every earlier one returned jpeg_ok, so status holds the first
  // failure; if the start fails, info stays zero and the band loop does not run.
  status = jpeg_start_decode(decoder);
  if (status == jpeg_ok) status = jpeg_get_info(decoder, &result.info);
  if (status == jpeg_ok) status = jpeg_get_band_geometry(decoder, &unit, &band);
  // Columns are counted in units, rounded up: if the unit were 8, width 21 would give (21 + 7) / 8
  // = 3.
  if (status == jpeg_ok) status = jpeg_set_columns(decoder, (result.info.width + unit - 1u) / unit);
  const size_t width = result.info.width;
  std::vector<uint8_t> planes[3];
  for (auto& plane : planes) plane.resize(size_t(band) * width);
  uint8_t* const pointers[3] = {planes[0].data(), planes[1].data(), planes[2].data()};
  const bool grey = result.info.colour_code == jpeg_colour_grey;
  for (int top = 0; status == jpeg_ok && top < result.info.height; top += band) {
    // Grey images decode into one plane and colour images into the three-plane array; the other
    // argument is null.
    status = jpeg_decode_band(decoder, grey ? pointers[0] : nullptr, grey ? nullptr : pointers, uint32_t(width));
    if (status == jpeg_ok) status = jpeg_advance(decoder);
    // The last band may be partial: with 8-row bands and height 45, the band at top 40 keeps only
    // 5 rows.
    const size_t rows = std::min<size_t>(band, size_t(result.info.height - top));
    if (status == jpeg_ok) result.red.insert(result.red.end(), planes[0].begin(), planes[0].begin() + std::ptrdiff_t(rows * width));
  }
  // The error is read before finishing and closing, and those two calls run whatever the status.
  result.io_error = jpeg_io_error(decoder);
  jpeg_finish_decode(decoder);
  jpeg_close_decoder(decoder);
  return result;
}

TEST(JpegCodec, DecodesEveryRowBandByBandInTheCallingOrder) {
  for (bool grey : {true, false}) {
    SCOPED_TRACE(grey ? "grey" : "colour");
    const std::vector<uint8_t> bytes = gradient_jpeg(21, 45, grey);
    const decode_result result = decode(bytes, uint32_t(bytes.size()));
    ASSERT_EQ(result.status, jpeg_ok);
    EXPECT_EQ(result.info.width, 21);
    EXPECT_EQ(result.info.height, 45);
    // Resolution is 16.16 fixed point: 300 dots per inch is 300 << 16.
    EXPECT_EQ(result.info.resolution, 300 << 16);
    EXPECT_EQ(result.info.colour_code, grey ? jpeg_colour_grey : jpeg_colour_ycc);
    EXPECT_EQ(result.info.bytes_per_pixel, grey ? 1 : 3);
    ASSERT_EQ(result.red.size(), size_t(21 * 45));
    // Column 10 of each row should hold y * 4, within a margin of 2 for rounding even at quality
    // 100; the colour image's rows are grey too, so its first plane holds the same level.
    for (size_t y = 0; y < 45; ++y) EXPECT_NEAR(result.red[y * 21 + 10], int(y * 4), 2) << "row " << y;
  }
}

TEST(JpegCodec, TheEndOfTheDataACancelAndCallsOutOfOrderGiveTheirStatus) {
  const std::vector<uint8_t> bytes = gradient_jpeg(64, 64, false);
  // The callbacks report the end of the file; the codec keeps the toolbox error.
  const decode_result cut = decode(std::vector<uint8_t>(bytes.begin(), bytes.end() - 200), uint32_t(bytes.size()));
  EXPECT_EQ(cut.status, jpeg_error_end_of_file);
  EXPECT_EQ(cut.io_error, -39);
  // Thirty bytes stop before the headers are complete.
  const decode_result no_header = decode(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 30), 30);
  EXPECT_EQ(no_header.status, jpeg_error_end_of_file);
  // GIF signature bytes are not a JPEG start, so the codec reports bad data rather than the end of
  // the data.
  EXPECT_EQ(decode({'G', 'I', 'F', '8', '9', 'a', 0, 0}, 8).status, jpeg_error_bad_data);
  // The third progress call cancels; the shared count is restored for later decodes.
  file.cancel_after = 2;
  EXPECT_EQ(decode(bytes, uint32_t(bytes.size())).status, jpeg_error_cancelled);
  file.cancel_after = -1;

  jpeg_library* library = nullptr;
  ASSERT_EQ(jpeg_codec_start(&library), jpeg_ok);
  jpeg_decoder* decoder = nullptr;
  ASSERT_EQ(jpeg_open_decoder(library, &decoder), jpeg_ok);
  jpeg_image_info info{};
  uint8_t row[64];
  // Each call is made before the step it depends on, on a fresh decoder that has no data source.
  EXPECT_EQ(jpeg_start_decode(decoder), jpeg_error_order) << "no data source";
  EXPECT_EQ(jpeg_get_info(decoder, &info), jpeg_error_order) << "no header";
  EXPECT_EQ(jpeg_decode_band(decoder, row, nullptr, 64), jpeg_error_order) << "not decoding";
  EXPECT_EQ(jpeg_advance(decoder), jpeg_error_order) << "no band";
  jpeg_close_decoder(decoder);
  // A null library, as if the codec had never been started.
  EXPECT_EQ(jpeg_open_decoder(nullptr, &decoder), jpeg_error_not_started);
}

}  // namespace
