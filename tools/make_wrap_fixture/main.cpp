// make_wrap_fixture FOLDER NAME: writes a 160 x 120 native image NAME in FOLDER (beside
// TARNWICK.RSR) whose wrap is on (shifted tiles: kind 2, offset 10), a pattern of coloured
// squares and one dark cross that shows where the image has moved to.
#include "fileformats/document_files.h"
#include "imagestore/image/image_record.h"
#include "tools/fixture_tool/fixture_tool.h"

namespace {

constexpr int16_t fixture_width = 160, fixture_height = 120;

uint32_t fixture_pixel(int16_t x, int16_t y) {
  if ((x >= 36 && x < 44) || (y >= 26 && y < 34)) return 0xFF202020u;
  const uint32_t square = uint32_t((x / 20 + y / 20) % 3);
  return 0xFF000000u | (square == 0 ? 0xE04040u : square == 1 ? 0x40B040u : 0x4060E0u);
}

bool write_fixture(const image_name_info& spec) {
  image_record* document = new_image(fixture_height, fixture_width, nullptr);
  if (document == nullptr) return false;
  fill_fixture_image(document, fixture_pixel);
  document->wrap_on = 1;
  document->wrap_kind = 2;
  document->wrap_offset = 10;
  return save_document_as_native(document, &spec);
}

}  // namespace

int main(int argc, char** argv) { return run_fixture_tool(argc, argv, write_fixture); }
