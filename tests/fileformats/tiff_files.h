// TIFF files that the tests and the benchmark write: CCITT strips coded here, and files of 8-bit
// samples written through libtiff.
#pragma once

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fileformats/tiff/ccitt_codes.h"

// Modified Huffman rows: runs alternate from white; each row ends on a byte boundary.
class ccitt_writer {
 public:
  // Runs are coded white, black, white, and so on, so a row starting with black needs a leading 0
  // white run. Zero bits then pad the row to a byte. For example, {2, 6} is white 2, black 6, and
  // the padding.
  void row(const std::vector<int32_t>& runs) {
    for (size_t i = 0; i < runs.size(); ++i) run(runs[i], i % 2 == 0);
    while (bit_ != 0) put_bit(0);
  }
  // Reads a string of '0' and '1' characters; any character other than '1' writes a 0 bit.
  void put_code(const char* bits) {
    for (; *bits; ++bits) put_bit(*bits == '1');
  }
  std::vector<uint8_t> bytes;

 private:
  void run(int32_t length, bool white) {
    // Runs of 1792 or more take shared makeup codes in multiples of 64, each at most 2560. For
    // 3000: 2560, then 440 becomes makeup 384 plus terminating 56.
    while (length >= 1792) {
      const int32_t step = std::min<int32_t>(length / 64 * 64, 2560);
      put_code(find(ccitt_shared_makeup(), step));
      length -= step;
    }
    // The colour's own makeup code covers multiples of 64 below 1792. A terminating code always
    // follows, even for 0, so a run of 64 is makeup 64 plus terminating 0.
    if (length >= 64) {
      put_code(find(white ? ccitt_white_makeup() : ccitt_black_makeup(), length / 64 * 64));
      length %= 64;
    }
    put_code(find(white ? ccitt_white_terminating() : ccitt_black_terminating(), length));
  }
  static const char* find(std::span<const ccitt_code> table, int32_t run) {
    for (const ccitt_code& code : table)
      if (code.run == run) return code.bits;
    // A run with no matching code writes nothing.
    return "";
  }
  // Bits fill each byte from the most significant bit down, and a new byte is appended whenever
  // bit_ is 0.
  void put_bit(int b) {
    if (bit_ == 0) bytes.push_back(0);
    if (b) bytes.back() |= uint8_t(0x80 >> bit_);
    bit_ = (bit_ + 1) % 8;
  }
  int bit_ = 0;
};

// Writes chunky 8-bit samples through libtiff.
struct libtiff_options {
  uint16_t compression = COMPRESSION_NONE;
  uint16_t predictor = PREDICTOR_NONE;
  uint16_t samples = 3;
  uint16_t photometric = PHOTOMETRIC_RGB;
  uint16_t planar = PLANARCONFIG_CONTIG;
  uint32_t rows_per_strip = 8;
  bool big_endian = false;
};

// samples is always chunky, holding width × height × o.samples bytes. For separate planes each
// line gathers one plane's bytes from it. Rows are written one at a time. The function returns
// false if the open fails or any TIFFWriteScanline call returns a negative value.
inline bool libtiff_write(const std::string& path, uint32_t width, uint32_t height, const libtiff_options& o,
                          const std::vector<uint8_t>& samples) {
  TIFF* tiff = TIFFOpen(path.c_str(), o.big_endian ? "wb" : "wl");
  if (tiff == nullptr) return false;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, o.samples);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, o.photometric);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, o.planar);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, o.compression);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, o.rows_per_strip);
  // Marks the fourth sample as associated alpha.
  if (o.samples == 4) {
    const uint16_t extra = EXTRASAMPLE_ASSOCALPHA;
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
  }
  if (o.predictor != PREDICTOR_NONE) TIFFSetField(tiff, TIFFTAG_PREDICTOR, o.predictor);
  bool ok = true;
  // With width 10 and 3 samples, chunky gives one plane of 30-byte lines, and separate gives 3
  // planes of 10-byte lines.
  const size_t row = size_t(width) * (o.planar == PLANARCONFIG_CONTIG ? o.samples : 1);
  const uint16_t planes = o.planar == PLANARCONFIG_CONTIG ? 1 : o.samples;
  for (uint16_t plane = 0; plane < planes && ok; ++plane) {
    for (uint32_t y = 0; y < height && ok; ++y) {
      std::vector<uint8_t> line(row);
      for (size_t i = 0; i < row; ++i)
        line[i] = o.planar == PLANARCONFIG_CONTIG ? samples[y * row + i] : samples[(y * width + i) * o.samples + plane];
      ok = TIFFWriteScanline(tiff, line.data(), y, plane) >= 0;
    }
  }
  TIFFClose(tiff);
  return ok;
}

// Samples that vary smoothly with some noise and flat stretches, as a photograph's would.
inline std::vector<uint8_t> test_samples(uint32_t width, uint32_t height, uint32_t samples) {
  std::vector<uint8_t> out(size_t(width) * height * samples);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      for (uint32_t s = 0; s < samples; ++s) {
        // noise ranges from 0 to 10.
        const uint32_t noise = (x * 7919u + y * 104729u + s * 31u) % 11u;
        // Where (x / 13 + y / 7) % 3 == 0 the sample is fixed at 40 × s + 20, so 100 for s = 2.
        // Elsewhere it ramps with x and y, wrapping modulo 256 through the uint8_t cast.
        const uint32_t flat = (x / 13 + y / 7) % 3 == 0;
        out[(size_t(y) * width + x) * samples + s] = uint8_t(flat ? 40 * s + 20 : x * (s + 1) + y * 3 + noise);
      }
  return out;
}


// A 1-bit white-is-zero image of CCITT strips, written as they stand through libtiff.
inline bool libtiff_write_ccitt(const std::string& path, uint32_t width, uint32_t height, uint32_t rows_per_strip,
                                const std::vector<std::vector<uint8_t>>& strips) {
  // The strips are stored as given through TIFFWriteRawStrip, without libtiff coding them, always
  // little-endian. The function returns false if the open fails or any strip write returns a
  // negative value.
  TIFF* tiff = TIFFOpen(path.c_str(), "wl");
  if (tiff == nullptr) return false;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
  // With white-is-zero, ccitt_writer's white runs decode as 0 bits.
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTRLE);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rows_per_strip);
  bool ok = true;
  for (size_t i = 0; i < strips.size() && ok; ++i)
    ok = TIFFWriteRawStrip(tiff, uint32_t(i), const_cast<uint8_t*>(strips[i].data()), tmsize_t(strips[i].size())) >= 0;
  TIFFClose(tiff);
  return ok;
}
