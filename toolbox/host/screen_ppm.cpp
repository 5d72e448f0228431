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
    const uint32_t* source = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) + size_t(y) * row_bytes);
    for (int x = 0; x < width; ++x) {
      row[x * 3] = uint8_t(source[x] >> 16);
      row[x * 3 + 1] = uint8_t(source[x] >> 8);
      row[x * 3 + 2] = uint8_t(source[x]);
    }
    ok = std::fwrite(row.data(), 1, row.size(), file) == row.size();
  }
  return std::fclose(file) == 0 && ok;
}

bool write_screen_ppm(const char* path) {
  const screen_buffer& screen = the_screen();
  return screen.pixels && write_ppm(path, screen.pixels, screen.width, screen.height, screen.row_bytes);
}
