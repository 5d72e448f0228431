// Giving a map channel its texture: the lowest free UV set, the first free slot, removing a
// texture, the new blank, pattern, paper and copied images, and a cancelled or failed new
// texture that keeps the texture the channel had.
#include "scene3d/dialogs/channel_texture.h"

#include <string>
#include <vector>

#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "primitives_fixture.h"
#include "scene3d/primitives/primitive_models.h"
#include "tests/scene3d/fixed_units.h"
#include "tests/scene3d/tile_pool_scope.h"
#include "toolbox/resources.h"

namespace {

// Textures here have no windows: none can be closed, and opening one leaves the image as it is.
const texture_windows no_windows = {[](image_record*) { return true; }, [](image_record*) { return false; }};

// A pattern of 3 rows by 2 columns and a paper of 2 by 4 whose pixels tell where they lie.
void pattern_size(int16_t* height, int16_t* width) { *height = 3, *width = 2; }
// Each pixel is opaque, with row % 3 in bits 8 to 15 and column % 2 in the low byte. The test can
// therefore tell which source pixel a texture pixel came from.
void pattern_row(int16_t row, int16_t column, int16_t count, uint32_t* pixels) {
  for (int16_t i = 0; i < count; ++i) pixels[i] = 0xFF000000u | uint32_t(row % 3) << 8 | uint32_t((column + i) % 2);
}
void paper_size(int16_t* height, int16_t* width) { *height = 2, *width = 4; }
// Each of the four bytes holds 16 * (row % 2) + column % 4. For example, row 1, column 6 gives 16
// + 2 = 18, which is 0x12121212.
void paper_row(int16_t row, int16_t column, int16_t count, uint32_t* pixels) {
  for (int16_t i = 0; i < count; ++i) pixels[i] = 0x01010101u * uint32_t(16 * (row % 2) + (column + i) % 4);
}

// Reads the image row by row into a height * width vector, so pixel (x, y) sits at index y * width
// + x.
std::vector<uint32_t> pixels_of(image_record* image) {
  std::vector<uint32_t> pixels(size_t(image->width) * image->height);
  for (int16_t y = 0; y < image->height; ++y)
    read_pixel_row(&image->image_grid, y, 0, image->width, pixels.data() + size_t(y) * image->width);
  return pixels;
}

class ChannelTexture : public PrimitivesTest {
 protected:
  // Builds a box model whose object 1 has texture_ on channel 0 in slot 0 with UV set 0. Slot 0
  // and UV set 0 are therefore taken before every test.
  void SetUp() override {
    PrimitivesTest::SetUp();
    ASSERT_TRUE(new_box_model(units(5), units(3), units(4), 100, 100));
    // Channel 0 holds a texture without a window in slot 0, UV set 0.
    texture_ = {};
    object().channel_slot[0] = 0;
    object().channel_uv_set[0] = 0;
    current_scene()->texture_slots[0].image = &texture_;
  }
  // The images the tests made are disposed before the base fixture tears the scene down.
  void TearDown() override {
    for (image_record* image : made_) dispose_image_record(image);
    PrimitivesTest::TearDown();
  }
  static object_record& object() { return current_scene()->objects[1]; }
  // A negative slot number means the channel has no texture, read here as null.
  static image_record* slot_image(int16_t channel) {
    const int16_t slot = object().channel_slot[channel];
    return slot < 0 ? nullptr : current_scene()->texture_slots[slot].image;
  }
  // The image made for the channel, kept for disposal.
  image_record* made_for(int16_t channel) {
    // Records whatever the channel's slot holds now. Call it after each change that makes a new
    // image, or that image is never disposed.
    made_.push_back(slot_image(channel));
    return made_.back();
  }
  tile_pool_scope tiles_;
  image_record texture_;
  std::vector<image_record*> made_;
};

// UV sets run 0 to 4 over the five channels, with -1 marking a channel without one. The lowest
// number no channel holds is returned, or -1 when all five are held.
TEST(LowestFreeUvSet, TheLowestSetNoChannelUses) {
  const struct {
    int16_t sets[5];
    int16_t expected;
  } cases[] = {
      {{-1, -1, -1, -1, -1}, 0},
      {{0, 1, -1, 3, -1}, 2},
      {{4, 3, 2, 1, 0}, -1},
      {{1, -1, -1, -1, 2}, 0},
  };
  for (const auto& c : cases) {
    object_record object = {};
    std::copy(std::begin(c.sets), std::end(c.sets), object.channel_uv_set);
    EXPECT_EQ(lowest_free_uv_set(object), c.expected) << c.sets[0] << c.sets[1] << c.sets[2] << c.sets[3];
  }
}

TEST_F(ChannelTexture, RemovingFreesTheSlotAndTheChannelsUvSet) {
  // Slot 0 holds texture_, so the first free slot is 1 until the removal frees slot 0.
  EXPECT_EQ(first_free_texture_slot(*current_scene()), 1);
  ASSERT_TRUE(set_channel_texture(0, {remove_texture_choice, 0, 0, nullptr}, no_windows));
  EXPECT_EQ(current_scene()->texture_slots[0].image, nullptr);
  EXPECT_EQ(object().channel_slot[0], -1);
  EXPECT_EQ(object().channel_uv_set[0], -1);
  EXPECT_EQ(current_scene()->scene_modified, 1);
  EXPECT_EQ(first_free_texture_slot(*current_scene()), 0);
}

TEST_F(ChannelTexture, ANewTextureThatIsNotMadeKeepsTheOldTexture) {
  // Every failing case goes through these hooks: a file chooser whose answer changes per case, and
  // an opener that reads nothing.
  scene_hooks.choose_image_file = [](ConstStr255Param, file_spec_record*) { return false; };
  scene_hooks.open_image_file = [](const file_spec_record&, bool, bool) -> image_record* { return nullptr; };
  const struct {
    const char* what;
    texture_request request;
    bool file_chosen;
  } cases[] = {
      {"the file dialog cancelled", {open_file_choice, 0, 0, nullptr}, false},
      {"a file that cannot be read", {open_file_choice, 0, 0, nullptr}, true},
      {"a copy of the channel's own texture", {copy_document_choice, 0, 0, &texture_}, false},
      {"no pattern to repeat", {pattern_image_choice, 1, 1, nullptr}, false},
      {"a blank image too large", {blank_image_choice, 4096, 10, nullptr}, false},
  };
  // Each request must fail and leave channel 0 on texture_, slot 0 and UV set 0.
  for (const auto& c : cases) {
    scene_hooks.choose_image_file = c.file_chosen ? [](ConstStr255Param, file_spec_record*) { return true; }
                                                  : [](ConstStr255Param, file_spec_record*) { return false; };
    EXPECT_FALSE(set_channel_texture(0, c.request, no_windows)) << c.what;
    EXPECT_EQ(slot_image(0), &texture_) << c.what;
    EXPECT_EQ(object().channel_slot[0], 0) << c.what;
    EXPECT_EQ(object().channel_uv_set[0], 0) << c.what;
  }
}

TEST_F(ChannelTexture, AllFiveUvSetsInUseLeaveTheChannelWithoutATexture) {
  // Channels 0 to 4 take UV sets 4 down to 0, so no set is free. Channel 1, which has no slot,
  // cannot take the new blank and stays without one.
  for (int16_t channel = 0; channel < 5; ++channel) object().channel_uv_set[channel] = int16_t(4 - channel);
  object().channel_slot[1] = -1;
  EXPECT_FALSE(set_channel_texture(1, {blank_image_choice, 10, 10, nullptr}, no_windows));
  EXPECT_EQ(object().channel_slot[1], -1);
}

TEST(NewTextureSize, SidesFromOneTo4095) {
  // scene_hooks is global and this test has no fixture, so it is cleared before and after. Only
  // the pattern size hook is set, so there is no paper.
  scene_hooks = {};
  scene_hooks.pattern_size = pattern_size;
  const struct {
    texture_request request;
    bool valid;
    int16_t height, width;
  } cases[] = {
      {{blank_image_choice, 4095, 1, nullptr}, true, 4095, 1},
      {{blank_image_choice, 4096, 1, nullptr}, false, 4096, 1},
      {{blank_image_choice, 10, 0, nullptr}, false, 10, 0},
      {{pattern_image_choice, 2, 3, nullptr}, true, 6, 6},
      {{pattern_image_choice, 1365, 1, nullptr}, true, 4095, 2},
      {{pattern_image_choice, 1366, 1, nullptr}, false, 4096, 2},
      {{paper_image_choice, 1, 1, nullptr}, false, 0, 0},  // no paper
  };
  // A blank takes its sides as given. A pattern multiplies the repeat counts by its 3 by 2 size,
  // so 2 by 3 repeats give 6 by 6, and 1365 repeats down give 4095, the largest side accepted.
  for (const auto& c : cases) {
    int16_t height = -1, width = -1;
    EXPECT_EQ(new_texture_size(c.request, &height, &width), c.valid) << c.request.choice << " " << c.request.height;
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(width, c.width);
  }
  scene_hooks = {};
}

TEST_F(ChannelTexture, BlankTexturesAreOpaqueWhiteAndBlackOnTheGlowChannel) {
  // Channel 4 gets opaque black and every other channel opaque white. The paper colour matches,
  // and the image counts as changed.
  for (const int16_t channel : {0, 4}) {
    image_record* image = new_filled_texture(channel, {blank_image_choice, 3, 5, nullptr});
    ASSERT_NE(image, nullptr);
    made_.push_back(image);
    const uint32_t fill = channel == 4 ? 0xFF000000u : 0xFFFFFFFFu;
    EXPECT_EQ(pixels_of(image), std::vector<uint32_t>(15, fill)) << channel;
    EXPECT_EQ(image->paper_colour, fill);
    EXPECT_EQ(image->changed, 1);
  }
}

TEST_F(ChannelTexture, PatternAndPaperTexturesRepeatTheirSourceOnANewChannel) {
  scene_hooks.pattern_size = pattern_size;
  scene_hooks.pattern_row = pattern_row;
  scene_hooks.paper_size = paper_size;
  scene_hooks.paper_row = paper_row;
  // The pattern twice down and three times across on the bump channel, which has no texture.
  ASSERT_TRUE(set_channel_texture(1, {pattern_image_choice, 2, 3, nullptr}, no_windows));
  // Channel 1 takes the first free slot, 1, and the lowest free UV set, 1, since channel 0 holds
  // slot 0 and set 0.
  EXPECT_EQ(object().channel_slot[1], 1);
  EXPECT_EQ(object().channel_uv_set[1], 1);
  image_record* pattern = made_for(1);
  ASSERT_EQ(pattern->height, 6);
  ASSERT_EQ(pattern->width, 6);
  const std::vector<uint32_t> pixels = pixels_of(pattern);
  EXPECT_EQ(pixels[4 * 6 + 5], 0xFF000101u);  // row 4 is pattern row 1, column 5 column 1
  // A texture made by repeating a pattern has wrapping turned on.
  EXPECT_EQ(pattern->wrap_on, 1);

  // The paper replaces the pattern.
  ASSERT_TRUE(set_channel_texture(1, {paper_image_choice, 1, 2, nullptr}, no_windows));
  // One repeat down and two across the 2 by 4 paper give 2 by 8. The new image replaces the
  // pattern in the same slot.
  image_record* paper = made_for(1);
  ASSERT_EQ(paper->height, 2);
  ASSERT_EQ(paper->width, 8);
  EXPECT_EQ(pixels_of(paper)[1 * 8 + 6], 0x12121212u);
  EXPECT_EQ(object().channel_slot[1], 1);
}

TEST_F(ChannelTexture, ACopyFlattensTheDocumentOpaqueAndShortensALongName) {
  // The program's resource file is open only around the copy.
  const short resources = open_resource_file_at(std::string(TARNWICK_BINARY_DIR) + "/TARNWICK.RSR", fsRdPerm);
  ASSERT_NE(resources, -1);
  image_record* document = new_image(130, 125, nullptr);  // more than one block each way
  ASSERT_NE(document, nullptr);
  made_.push_back(document);
  std::vector<uint32_t> row(125);
  // Each pixel holds its row from bit 8 up and its column below, with a zero top byte, so the copy
  // can be checked pixel by pixel.
  for (int16_t y = 0; y < 130; ++y) {
    for (int16_t x = 0; x < 125; ++x) row[size_t(x)] = uint32_t(y) << 8 | uint32_t(x);
    write_pixel_row(&document->image_grid, y, 0, 125, row.data());
  }
  const std::string long_name = "A rather long name for a document";
  // The name is a Pascal string: a length byte of 31, then 31 characters.
  document->header.name[0] = 31;
  std::copy(long_name.begin(), long_name.begin() + 31, document->header.name + 1);
  document->resolution = 150;

  image_record* copy = copy_document_texture(document);
  CloseResFile(resources);
  ASSERT_NE(copy, nullptr);
  made_.push_back(copy);
  const std::vector<uint32_t> pixels = pixels_of(copy);
  // The last pixel keeps its place and gains an opaque top byte, and pixel 0 holds only that byte.
  EXPECT_EQ(pixels[129 * 125 + 124], 0xFF000000u | 129u << 8 | 124u);
  EXPECT_EQ(pixels[0], 0xFF000000u);
  EXPECT_EQ(copy->resolution, 150);
  EXPECT_EQ(copy->changed, 1);
  // The copy's name gains a prefix and is cut short, ending in a single closing byte.
  const std::string name(reinterpret_cast<const char*>(copy->header.name + 1), copy->header.name[0]);
  EXPECT_EQ(name, "Copy of A rather long name f\xC9");
}

}  // namespace
