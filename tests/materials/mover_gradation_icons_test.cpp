// The gradation mover's start: every gradation of the program's library gets its icon, so that
// the preview has one to draw and a copy one to bring, and the current gradation stays.
#include <cstring>

#include "fileformats/resource_byte_order.h"
#include "materials/gradations/grad_library.h"
#include "materials/gradations/gradation_neighbours.h"
#include "materials/libraries/library_mover.h"
#include "shell/pstrings.h"
#include "tests/materials/gradation_fixture.h"
#include "tests/toolbox/resources_fixture.h"
#include "toolbox/files.h"

namespace {

class MoverGradationIcons : public ResourceFolder {
 protected:
  void SetUp() override {
    ResourceFolder::SetUp();
    init_file_manager(folder_, folder_);
    set_resource_flip(resource_flip_callback, swap_type_table);
    // The icon made here is not resized: it is an 8-byte header of 0, 0, rows, cols followed by
    // rows * cols cleared words, with only the first word copied from the picture's first word
    // after its 8-byte header. For example, 4 by 4 gives 8 + 64 bytes.
    gradation_neighbours.resize_pic = [](Handle pic, int16_t rows, int16_t cols) {
      Handle icon = NewHandleClear(8 + 4 * Size(rows) * cols);
      const int16_t header[4] = {0, 0, rows, cols};
      std::memcpy(*icon, header, 8);
      reinterpret_cast<uint32_t*>(*icon + 8)[0] = reinterpret_cast<uint32_t*>(*pic + 8)[0];
      return icon;
    };
    // An empty Preferences file is opened as the gradation library.
    make_file("Preferences", {});
    ASSERT_TRUE(open_grad_library(pascal("Preferences").data(), -2));
  }
  void TearDown() override {
    if (grad_library.ref != -1) CloseResFile(grad_library.ref);
    grad_library = {};
    // The current gradation's record is disposed, and the neighbours and byte-order callbacks are
    // reset.
    if (current_gradation.record != nullptr) DisposeHandle(current_gradation.record);
    current_gradation = {};
    gradation_neighbours = {};
    set_resource_flip(nullptr, nullptr);
    ResourceFolder::TearDown();
  }
  void add_gradation(const char* name, uint32_t first, uint32_t last) {
    Handle record = colors_gradation({first, last});
    // Every name given to the callback is answered false, and the store is expected to succeed.
    ASSERT_EQ(store_library_gradation(record, pascal(name).data(), [](ConstStr255Param) { return false; }),
              grad_store_result::stored);
    DisposeHandle(record);
  }
  short count_in_library(ResType type) {
    // Count1Resources counts only the current resource file, so the library is made current for
    // the count and the previous file is restored afterwards.
    const short saved = CurResFile();
    UseResFile(grad_library.ref);
    const short count = Count1Resources(type);
    UseResFile(saved);
    return count;
  }
};

TEST_F(MoverGradationIcons, EveryGradationGetsItsIconAndTheCurrentOneStays) {
  add_gradation("Dawn", 0x00FF8000, 0x000000FF);
  add_gradation("Dusk", 0x00200040, 0x00FF2000);
  ASSERT_EQ(count_in_library(gradation_icon_type), 0);
  Handle mine = colors_gradation({0x00123456, 0x00654321, 0x00ABCDEF}, 0, 1);
  take_gradation(mine, pascal("Unsaved").data());
  // The current gradation is not in the library, and its name, angle and three colours are checked
  // after the icons are made.
  current_gradation.angle = 12345;

  make_program_gradation_icons();
  // Each of the two library gradations gets one icon.
  EXPECT_EQ(count_in_library(gradation_icon_type), 2);
  EXPECT_TRUE(equal_pstring(current_gradation.name, pascal("Unsaved").data()));
  EXPECT_EQ(current_gradation.angle, 12345);
  ASSERT_NE(current_gradation.record, nullptr);
  EXPECT_EQ(gradation_of(current_gradation.record)->color_count, 3);
  EXPECT_EQ(gradation_colors(current_gradation.record)[2], 0x00ABCDEFu);
}

}  // namespace
