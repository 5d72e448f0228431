// TIFF files for the reader's tests: the byte-by-byte builder, and libtiff's decoding of a file as
// the oracle.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/fileformats/native_fixture.h"
#include "tests/fileformats/tiff_builder.h"
#include "tests/fileformats/tiff_files.h"

// libtiff's reading of the file as packed pixels with the mask byte 255 (red, green and blue
// as libtiff gives them); empty when libtiff cannot read it.
inline std::vector<uint32_t> libtiff_rgb(const std::string& path) {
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
