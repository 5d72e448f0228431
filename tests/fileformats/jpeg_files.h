// JPEG files compressed by libjpeg for the codec's and reader's tests, the fuzz seeds and the
// benchmarks (the program itself writes no JPEG).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>

struct jpeg_file_settings {
  int width = 16;
  int height = 16;
  bool grey = false;
  int quality = 75;
  bool progressive = false;
  int sampling = 0;  // horizontal and vertical sampling of the first component; 0 keeps libjpeg's
  uint8_t density_unit = 0;
  uint16_t density = 1;
};

// Compresses the rows fill_row writes: fill_row(y, row) gets a row of width samples times the
// component count (1 grey, 3 RGB).
template <typename FillRow>
std::vector<uint8_t> jpeg_bytes(const jpeg_file_settings& settings, FillRow fill_row) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &bytes, &size);
  info.image_width = JDIMENSION(settings.width);
  info.image_height = JDIMENSION(settings.height);
  info.input_components = settings.grey ? 1 : 3;
  info.in_color_space = settings.grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, settings.quality, TRUE);
  if (settings.sampling) info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = settings.sampling;
  info.density_unit = settings.density_unit;
  info.X_density = info.Y_density = settings.density;
  if (settings.progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(size_t(settings.width) * size_t(info.input_components));
  for (int y = 0; y < settings.height; ++y) {
    fill_row(y, row);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<uint8_t> out(bytes, bytes + size);
  std::free(bytes);
  return out;
}
