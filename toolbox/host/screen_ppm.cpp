/*
 * Writes packed 32-bit pixels as binary P6 files and reads such files back into a host_image. A
 * file holds one red, green and blue byte per pixel. Writing steps through rows by row_bytes, so a
 * padded framebuffer can be written directly. Reading accepts only maxval 255 and sizes from 1 to
 * 32767.
 */
#include "toolbox/host/screen_ppm.h"

#include <cstdio>
#include <vector>

#include "toolbox/screen.h"

bool write_ppm(const char* path, const uint32_t* pixels, int width, int height, int32_t row_bytes) {
  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  bool ok = std::fprintf(file, "P6\n%d %d\n255\n", width, height) > 0;
  std::vector<uint8_t> row(size_t(width) * 3);
  for (int y = 0; ok && y < height; ++y) {
    // row_bytes is a stride in bytes, so each row start is found in bytes; e.g. width 640 with
    // row_bytes 2600 skips 40 padding bytes a row.
    const uint32_t* source = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) + size_t(y) * row_bytes);
    for (int x = 0; x < width; ++x) {
      // Red comes from bits 16-23, green from 8-15 and blue from 0-7; the top byte is not written.
      row[x * 3] = uint8_t(source[x] >> 16);
      row[x * 3 + 1] = uint8_t(source[x] >> 8);
      row[x * 3 + 2] = uint8_t(source[x]);
    }
    ok = std::fwrite(row.data(), 1, row.size(), file) == row.size();
  }
  // The file is closed on every path once opened; a failed close also makes the result false.
  return std::fclose(file) == 0 && ok;
}

bool write_screen_ppm(const char* path) {
  const screen_buffer& screen = the_screen();
  // With no pixels the call returns false before opening, so no file is created.
  return screen.pixels && write_ppm(path, screen.pixels, screen.width, screen.height, screen.row_bytes);
}

namespace {

// The next number of a PPM header, past blanks and comments; false at the end or on any other
// character.
bool header_number(FILE* file, int* value) {
  int c = std::fgetc(file);
  for (;;) {
    while (c == ' ' || c == '\t' || c == '\n' || c == '\r') c = std::fgetc(file);
    if (c != '#') break;
    while (c != '\n' && c != EOF) c = std::fgetc(file);
  }
  if (c < '0' || c > '9') return false;
  long n = 0;
  // Stopping once n passes 100000 keeps the long from growing further; the digit left unread then
  // fails the blank check below.
  while (c >= '0' && c <= '9' && n <= 100000) {
    n = n * 10 + (c - '0');
    c = std::fgetc(file);
  }
  *value = int(n);
  // One blank ends the number; after the last number it is the one before the samples.
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

bool read_ppm(const char* path, host_image* image) {
  FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  int width = 0, height = 0, maxval = 0;
  bool ok = std::fgetc(file) == 'P' && std::fgetc(file) == '6' && header_number(file, &width) &&
            header_number(file, &height) && header_number(file, &maxval) && maxval == 255 && width >= 1 &&
            height >= 1 && width <= 32767 && height <= 32767;
  std::vector<uint8_t> row(ok ? size_t(width) * 3 : 0);
  if (ok) {
    image->width = int16_t(width);
    image->height = int16_t(height);
    image->pixels.assign(size_t(width) * size_t(height), 0);
  }
  for (int y = 0; ok && y < height; ++y) {
    // A short read stops the loop and returns false, with the rows read so far already in the
    // image.
    ok = std::fread(row.data(), 1, row.size(), file) == row.size();
    uint32_t* out = image->pixels.data() + size_t(y) * size_t(width);
    for (int x = 0; ok && x < width; ++x)
      out[x] = uint32_t(row[x * 3]) << 16 | uint32_t(row[x * 3 + 1]) << 8 | row[x * 3 + 2];
  }
  std::fclose(file);
  return ok;
}
