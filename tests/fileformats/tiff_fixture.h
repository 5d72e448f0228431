// TIFF files for the reader's tests: a small builder that lays out directories and strips byte by
// byte (either byte order, any tag, damaged on purpose), writers of CCITT and ThunderScan strips,
// files written through libtiff, and libtiff's decoding of a file as the oracle.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fileformats/tiff/ccitt_codes.h"
#include "tests/fileformats/native_fixture.h"

enum : uint16_t { tiff_byte = 1, tiff_short = 3, tiff_long = 4, tiff_rational = 5 };

struct tiff_test_entry {
  uint16_t tag;
  uint16_t type;
  std::vector<uint32_t> values;  // rationals as numerator, denominator pairs
};

struct tiff_test_directory {
  std::vector<tiff_test_entry> entries;
  std::vector<std::vector<uint8_t>> strips;  // laid out before the directory; offsets and counts added
  uint16_t strip_offset_type = tiff_long;
};

// Lays out the header, then each directory's strips, out-of-line values and entries.
class tiff_test_file {
 public:
  bool big_endian = false;
  std::vector<tiff_test_directory> directories;
  // Where the last directory's next-directory offset points (0: none).
  uint32_t last_next = 0;
  bool loop_back = false;  // the last directory points back at the first

  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> out = {uint8_t(big_endian ? 'M' : 'I'), uint8_t(big_endian ? 'M' : 'I')};
    put16(out, 42);
    const size_t first_link = out.size();
    put32(out, 0);
    size_t link = first_link;
    uint32_t first_directory = 0;
    for (const tiff_test_directory& directory : directories) {
      std::vector<tiff_test_entry> entries = directory.entries;
      if (!directory.strips.empty()) {
        std::vector<uint32_t> offsets, counts;
        for (const std::vector<uint8_t>& strip : directory.strips) {
          offsets.push_back(uint32_t(out.size()));
          counts.push_back(uint32_t(strip.size()));
          out.insert(out.end(), strip.begin(), strip.end());
          if (out.size() % 2) out.push_back(0);
        }
        entries.push_back({273, directory.strip_offset_type, offsets});
        entries.push_back({279, tiff_long, counts});
      }
      std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.tag < b.tag; });
      std::vector<std::vector<uint8_t>> fields;
      std::vector<uint32_t> field_offsets;
      for (const tiff_test_entry& entry : entries) {
        fields.push_back(encode(entry));
        if (fields.back().size() > 4) {
          field_offsets.push_back(uint32_t(out.size()));
          out.insert(out.end(), fields.back().begin(), fields.back().end());
        } else {
          field_offsets.push_back(0);
        }
      }
      const uint32_t here = uint32_t(out.size());
      if (first_directory == 0) first_directory = here;
      patch32(out, link, here);
      put16(out, uint16_t(entries.size()));
      for (size_t i = 0; i < entries.size(); ++i) {
        put16(out, entries[i].tag);
        put16(out, entries[i].type);
        const bool rational = entries[i].type == tiff_rational;
        put32(out, uint32_t(rational ? entries[i].values.size() / 2 : entries[i].values.size()));
        if (fields[i].size() > 4) {
          put32(out, field_offsets[i]);
        } else {
          std::vector<uint8_t> value = fields[i];
          value.resize(4, 0);
          out.insert(out.end(), value.begin(), value.end());
        }
      }
      link = out.size();
      put32(out, 0);
    }
    patch32(out, link, loop_back ? first_directory : last_next);
    return out;
  }

 private:
  void put16(std::vector<uint8_t>& out, uint32_t v) const {
    if (big_endian) out.insert(out.end(), {uint8_t(v >> 8), uint8_t(v)});
    else out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)});
  }
  void put32(std::vector<uint8_t>& out, uint32_t v) const {
    if (big_endian) out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    else out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
  }
  void patch32(std::vector<uint8_t>& out, size_t at, uint32_t v) const {
    std::vector<uint8_t> bytes;
    put32(bytes, v);
    std::copy(bytes.begin(), bytes.end(), out.begin() + std::ptrdiff_t(at));
  }
  std::vector<uint8_t> encode(const tiff_test_entry& entry) const {
    std::vector<uint8_t> out;
    for (uint32_t v : entry.values) {
      if (entry.type == tiff_byte) out.push_back(uint8_t(v));
      else if (entry.type == tiff_short) put16(out, v);
      else put32(out, v);
    }
    return out;
  }
};

// The entries of a one-strip image; callers add or replace tags.
inline tiff_test_directory tiff_image(uint32_t width, uint32_t height, uint32_t bits, uint32_t samples,
                                      uint32_t photometric, std::vector<uint8_t> strip, uint32_t compression = 1) {
  tiff_test_directory d;
  d.entries = {{256, tiff_short, {width}},       {257, tiff_short, {height}},
               {258, tiff_short, std::vector<uint32_t>(samples, bits)},
               {259, tiff_short, {compression}}, {262, tiff_short, {photometric}},
               {277, tiff_short, {samples}},     {278, tiff_long, {height}}};
  d.strips = {std::move(strip)};
  return d;
}

inline void set_tag(tiff_test_directory* d, tiff_test_entry entry) {
  for (tiff_test_entry& e : d->entries) {
    if (e.tag == entry.tag) {
      e = std::move(entry);
      return;
    }
  }
  d->entries.push_back(std::move(entry));
}

// Modified Huffman rows: runs alternate from white; each row ends on a byte boundary.
class ccitt_writer {
 public:
  void row(const std::vector<int32_t>& runs) {
    for (size_t i = 0; i < runs.size(); ++i) run(runs[i], i % 2 == 0);
    while (bit_ != 0) put_bit(0);
  }
  void put_code(const char* bits) {
    for (; *bits; ++bits) put_bit(*bits == '1');
  }
  std::vector<uint8_t> bytes;

 private:
  void run(int32_t length, bool white) {
    while (length >= 1792) {
      const int32_t step = std::min<int32_t>(length / 64 * 64, 2560);
      put_code(find(ccitt_shared_makeup(), step));
      length -= step;
    }
    if (length >= 64) {
      put_code(find(white ? ccitt_white_makeup() : ccitt_black_makeup(), length / 64 * 64));
      length %= 64;
    }
    put_code(find(white ? ccitt_white_terminating() : ccitt_black_terminating(), length));
  }
  static const char* find(std::span<const ccitt_code> table, int32_t run) {
    for (const ccitt_code& code : table)
      if (code.run == run) return code.bits;
    return "";
  }
  void put_bit(int b) {
    if (bit_ == 0) bytes.push_back(0);
    if (b) bytes.back() |= uint8_t(0x80 >> bit_);
    bit_ = (bit_ + 1) % 8;
  }
  int bit_ = 0;
};

// libtiff's reading of the file as packed pixels with the mask byte 255 (red, green and blue
// as libtiff gives them); empty when libtiff cannot read it.
inline std::vector<uint32_t> libtiff_rgb(const std::string& path, uint32_t* width = nullptr, uint32_t* height = nullptr) {
  TIFFSetWarningHandler(nullptr);
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  if (tiff == nullptr) return {};
  uint32_t w = 0, h = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
  std::vector<uint32_t> raster(size_t(w) * h);
  std::vector<uint32_t> pixels;
  if (TIFFReadRGBAImageOriented(tiff, w, h, raster.data(), ORIENTATION_TOPLEFT, 0)) {
    for (uint32_t p : raster)
      pixels.push_back(0xFF00'0000u | uint32_t(TIFFGetR(p)) << 16 | uint32_t(TIFFGetG(p)) << 8 | TIFFGetB(p));
  }
  TIFFClose(tiff);
  if (width) *width = w;
  if (height) *height = h;
  return pixels;
}

// libtiff's decoded samples of every row, one vector a row (chunky images).
inline std::vector<std::vector<uint8_t>> libtiff_rows(const std::string& path) {
  TIFFSetWarningHandler(nullptr);
  std::vector<std::vector<uint8_t>> rows;
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  if (tiff == nullptr) return rows;
  uint32_t h = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
  for (uint32_t y = 0; y < h; ++y) {
    std::vector<uint8_t> row(size_t(TIFFScanlineSize(tiff)));
    if (TIFFReadScanline(tiff, row.data(), y, 0) < 0) break;
    rows.push_back(std::move(row));
  }
  TIFFClose(tiff);
  return rows;
}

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
  if (o.samples == 4) {
    const uint16_t extra = EXTRASAMPLE_ASSOCALPHA;
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
  }
  if (o.predictor != PREDICTOR_NONE) TIFFSetField(tiff, TIFFTAG_PREDICTOR, o.predictor);
  bool ok = true;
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
        const uint32_t noise = (x * 7919u + y * 104729u + s * 31u) % 11u;
        const uint32_t flat = (x / 13 + y / 7) % 3 == 0;
        out[(size_t(y) * width + x) * samples + s] = uint8_t(flat ? 40 * s + 20 : x * (s + 1) + y * 3 + noise);
      }
  return out;
}

class TiffFileTest : public NativeFileTest {
 protected:
  std::string path_of(const std::string& name) const { return (folder_ / name).string(); }
  image_record* read_file(const std::string& name, const tiff_test_file& file) {
    put_file(name, file.bytes());
    return read_back(name);
  }
  std::vector<uint32_t> pixels(image_record* document) {
    return pixels_of(&document->image_grid, document->height, document->width);
  }
  // Packed pixels with the mask byte forced to 255, to compare colours alone.
  static std::vector<uint32_t> opaque(std::vector<uint32_t> pixels) {
    for (uint32_t& p : pixels) p |= 0xFF00'0000u;
    return pixels;
  }
};
