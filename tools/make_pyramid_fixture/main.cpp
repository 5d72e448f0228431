// make_pyramid_fixture FOLDER NAME: writes a 480 x 320 pyramid image NAME in FOLDER (beside
// TARNWICK.RSR) at 300 pixels per inch: colour ramps across and down with a white disc in the
// middle, so that each level shows where it was taken from.
#include "floaters/pyramid/pyramid_record.h"
#include "imagestore/image/image_record.h"
#include "tools/fixture_tool/fixture_tool.h"

namespace {

constexpr int16_t fixture_height = 320, fixture_width = 480;

uint32_t fixture_pixel(int16_t x, int16_t y) {
  const int32_t dx = x - fixture_width / 2, dy = y - fixture_height / 2;
  if (dx * dx + dy * dy < 60 * 60) return 0x00FF'FFFFu;
  return uint32_t(x * 255 / fixture_width) << 16 | uint32_t(y * 255 / fixture_height) << 8 | 0x60u;
}

bool write_fixture(const image_name_info& spec) {
  image_record* image = new_image(fixture_height, fixture_width, &spec);
  if (image == nullptr) return false;
  image->resolution = 300.0f;
  image->resolution_unit = 1;
  fill_fixture_image(image, fixture_pixel);
  const bool written = write_pyramid_file(image) == 0;
  dispose_image_record(image);
  return written;
}

}  // namespace

int main(int argc, char** argv) { return run_fixture_tool(argc, argv, write_fixture); }
