// The preview pictures that saving stores in a folder's preview file and the open dialog shows.
#include <gtest/gtest.h>

#include "fileformats/image_kinds.h"
#include "fileformats/open_image_dialog.h"
#include "fileformats/preview_pictures.h"
#include "tests/fileformats/native_fixture.h"

namespace {

class PreviewPictures : public NativeFileTest {
 protected:
  void SetUp() override {
    NativeFileTest::SetUp();
    InitGraf();
  }
  // A document red on its left half and blue on its right, saved as name.
  image_record* save_halves(const std::string& name, int16_t height, int16_t width) {
    image_record* document = keep(new_image(height, width, nullptr));
    std::vector<uint32_t> row(static_cast<size_t>(width));
    for (int16_t x = 0; x < width; ++x) row[size_t(x)] = x < width / 2 ? 0xFFFF0000 : 0xFF0000FF;
    for (int16_t y = 0; y < height; ++y) write_pixel_row(&document->image_grid, y, 0, width, row.data());
    const image_name_info info = spec(name);
    EXPECT_TRUE(save_document_as_native(document, &info));
    return document;
  }
  // The picture played into a white world of its frame's size; the pixels, row by row.
  static std::vector<uint32_t> played(PicHandle picture) {
    const Rect frame = (**picture).picFrame;
    GWorldPtr world = nullptr;
    EXPECT_EQ(NewGWorld(&world, 32, &frame, nullptr, nullptr, 0), noErr);
    SetGWorld(world, nullptr);
    EraseRect(&frame);
    DrawPicture(picture, &frame);
    const PixMap& pm = **GetGWorldPixMap(world);
    std::vector<uint32_t> pixels;
    for (int16_t y = 0; y < frame.bottom - frame.top; ++y)
      for (int16_t x = 0; x < frame.right - frame.left; ++x)
        pixels.push_back(reinterpret_cast<const uint32_t*>(pm.baseAddr + y * (pm.rowBytes & 0x3FFF))[x] & 0xFFFFFF);
    DisposeGWorld(world);
    return pixels;
  }
  PicHandle preview_of(const std::string& name) { return read_preview_picture(0, 0, spec(name).name); }
};

TEST_F(PreviewPictures, SizesAndFitsKeepTheImagesShape) {
  struct sizes {
    int16_t height, width;
    Point preview;
  };
  for (const sizes& s : {sizes{300, 100, {120, 40}}, sizes{100, 300, {40, 120}}, sizes{50, 50, {120, 120}},
                         sizes{1, 1000, {1, 120}}}) {
    EXPECT_EQ(preview_size(s.height, s.width).v, s.preview.v) << s.height << " x " << s.width;
    EXPECT_EQ(preview_size(s.height, s.width).h, s.preview.h) << s.height << " x " << s.width;
  }
  const Rect area = {11, 21, 131, 141};
  EXPECT_EQ(fit_preview({0, 0, 300, 100}, area), (Rect{11, 61, 131, 101}));  // 40 wide, centred across
  EXPECT_EQ(fit_preview({0, 0, 100, 300}, area), (Rect{51, 21, 91, 141}));   // 40 high, centred down
  const Rect nothing = fit_preview({5, 5, 5, 80}, area);
  EXPECT_TRUE(nothing.bottom == nothing.top);
  EXPECT_EQ(image_memory_kb(1000, 1000), 3907);
  EXPECT_EQ(find_image_kind(four_cc("RIFF"))->name_item, 105);
  EXPECT_EQ(find_image_kind(four_cc("TEXT")), nullptr);
}

// Saving stores a reduced picture under the file's name; saving again replaces it, and each
// file of the folder has its own.
TEST_F(PreviewPictures, SavingStoresTheReducedPictureUnderTheFilesName) {
  save_halves("wide.rif", 60, 240);
  PicHandle picture = preview_of("wide.rif");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ((**picture).picFrame, (Rect{0, 0, 30, 120}));
  const std::vector<uint32_t> pixels = played(picture);
  EXPECT_EQ(pixels[size_t(10 * 120 + 5)], 0xFF0000u);
  EXPECT_EQ(pixels[size_t(10 * 120 + 115)], 0x0000FFu);
  KillPicture(picture);

  save_halves("wide.rif", 120, 60);
  save_halves("tall.rif", 10, 10);
  picture = preview_of("wide.rif");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ((**picture).picFrame, (Rect{0, 0, 120, 60}));
  KillPicture(picture);
  const short file = HOpenResFile(0, 0, reinterpret_cast<const unsigned char*>("\x11Tarnwick Previews"), fsRdPerm);
  ASSERT_GT(file, 0);
  UseResFile(file);
  EXPECT_EQ(Count1Resources(four_cc("PICT")), 2);
  CloseResFile(file);
  EXPECT_EQ(preview_of("other.rif"), nullptr);
}

// A preview file that is not a resource file gives no preview; saving beside it still saves the
// image and leaves the damaged file to itself.
TEST_F(PreviewPictures, ADamagedPreviewFileGivesNoPreviewAndSavingStillWorks) {
  const std::vector<uint8_t> damaged = {0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 9, 1, 2, 3};
  put_file("Tarnwick Previews", damaged);
  EXPECT_EQ(preview_of("any.rif"), nullptr);
  messages.clear();
  save_halves("kept.rif", 8, 8);
  EXPECT_TRUE(messages.empty());
  ASSERT_NE(read_back("kept.rif"), nullptr);
  EXPECT_EQ(file_bytes("Tarnwick Previews"), damaged);
  EXPECT_EQ(preview_of("kept.rif"), nullptr);
}

}  // namespace
