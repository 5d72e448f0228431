// make_mask_fixture FOLDER NAME: writes a 200 x 160 white native image NAME in FOLDER (beside
// TARNWICK.RSR) whose mask is 0 but for a ring (centre 60, 80; radii 40 and 22) and an oval
// blob (centre 150, 80; half axes 30 and 50), which are 255: inverted, the mask holds the ring
// and the blob.
#include "fileformats/document_files.h"
#include "imagestore/image/image_record.h"
#include "tools/fixture_tool/fixture_tool.h"

namespace {

constexpr int16_t fixture_width = 200, fixture_height = 160;

bool in_ring_or_blob(int16_t x, int16_t y) {
  const double rx = x + 0.5 - 60, ry = y + 0.5 - 80, ring = rx * rx + ry * ry;
  const double bx = (x + 0.5 - 150) / 30, by = (y + 0.5 - 80) / 50;
  return (ring <= 40.0 * 40.0 && ring >= 22.0 * 22.0) || bx * bx + by * by <= 1.0;
}

uint32_t fixture_pixel(int16_t x, int16_t y) { return in_ring_or_blob(x, y) ? 0xFFFFFFFFu : 0x00FFFFFFu; }

bool write_fixture(const image_name_info& spec) {
  image_record* document = new_image(fixture_height, fixture_width, nullptr);
  if (document == nullptr) return false;
  fill_fixture_image(document, fixture_pixel);
  return save_document_as_native(document, &spec);
}

}  // namespace

int main(int argc, char** argv) { return run_fixture_tool(argc, argv, write_fixture); }
