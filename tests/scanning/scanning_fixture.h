// Scanning on a headless screen with document windows: the session put back at its start, and
// the pixels of an acquired document read back.
#pragma once

#include <vector>

#include "fileformats/scanning/twain_session.h"
#include "toolbox/events/message_hook.h"
#include "imagestore/pixels/pixel_rows.h"
#include "tests/imagestore/document_windows_fixture.h"

class ScanningTest : public DocumentWindowsTest {
 protected:
  void SetUp() override {
    DocumentWindowsTest::SetUp();
    alerts_quiet = false;  // messages go to the fixture's presenter
    twain = {};
  }
  void TearDown() override {
    twain_shutdown();  // a source manager left open (no device) is closed too
    twain = {};
    remove_message_hook();
    DocumentWindowsTest::TearDown();
  }
  // Every pixel of the document, row by row.
  static std::vector<uint32_t> pixels_of(image_record* image) {
    std::vector<uint32_t> all(size_t(image->width) * size_t(image->height));
    for (int16_t y = 0; y < image->height; ++y)
      read_pixel_row(&image->image_grid, y, 0, image->width, all.data() + size_t(y) * size_t(image->width));
    return all;
  }
  static bool has_message(int16_t n) { return std::find(messages.begin(), messages.end(), n) != messages.end(); }
};
