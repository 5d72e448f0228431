// Apply Lighting's lights and shading: the ambient light alone, a light at its aim point, the
// exposure, the mask, and the stored sets: their order, their size, damaged counts and values,
// and the question before a set is replaced.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "effects/lighting/light_sets.h"
#include "effects/lighting/lighting_shading.h"
#include "effects/lighting/spot_lights.h"
#include "fileformats/resource_byte_order.h"
#include "gtest/gtest.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

// Used as a spread wide enough for the cone to reach the block's corner pixel, which is checked at
// index 0.
constexpr float quarter_turn = 1.5707964f;

class LightingTest : public ::testing::Test {
 protected:
  void SetUp() override { init_lighting(); }
  void TearDown() override { dispose_lights(); }

  // A 9 x 9 block of one pixel lit, its centre pixel back.
  static std::vector<uint32_t> lit_block(uint32_t pixel, bool through_mask = false) {
    // The source is filled with one pixel. Index 40 is the centre, 4 * 9 + 4.
    std::vector<uint32_t> source(81, pixel), lit(81, 0);
    EXPECT_TRUE(shade_preview_rows(source.data(), lit.data(), 9, 9, through_mask));
    return lit;
  }
  // memcpy reads the float at any byte offset without alignment trouble, in host order.
  static float f32_at(Handle h, int32_t offset) {
    float value;
    std::memcpy(&value, *h + offset, 4);
    return value;
  }
  // The light count is at byte 2. Each entry follows the header at light_entry_size bytes, with x
  // at entry byte 4.
  static std::vector<float> stored_xs(Handle set) {
    int16_t count;
    std::memcpy(&count, *set + 2, 2);
    std::vector<float> xs;
    for (int16_t i = 0; i < count; ++i) xs.push_back(f32_at(set, light_set_header_size + i * light_entry_size + 4));
    return xs;
  }
  static std::vector<float> ring_xs() {
    std::vector<float> xs;
    for (spot_light* l = first_light(); l != nullptr; l = next_light(l)) xs.push_back(l->x);
    return xs;
  }
};

// With no lights only the ambient term applies. The top byte passes through unchanged in every
// case.
TEST_F(LightingTest, TheAmbientLightAloneScalesEachChannelAndKeepsTheMask) {
  const struct {
    uint32_t in, out;
  } cases[] = {
      {0x80646464, 0x801E1E1E},  // 100 x 0.3 = 30
      {0x00FF0A05, 0x004D0302},  // 76.5 rounds up, 3, 1.5 rounds up
      {0xFF000000, 0xFF000000},
  };
  for (const auto& c : cases) EXPECT_EQ(lit_block(c.in)[40], c.out) << std::hex << c.in;
}

// Over the 9 x 9 block the centre gets clearly more than the ambient 30. The 0.2 spread keeps the
// corner at ambient only.
TEST_F(LightingTest, AWhiteLightAddsOneAtItsAimPointAndNothingOutsideItsCone) {
  new_light(0.5f, 0.5f, 2.0f, 1, 0, 1, 0.2f, 1.0f, 0xFFFFFFFF);
  const std::vector<uint32_t> lit = lit_block(0x00646464);
  // The aim point is 0.5 x 9 = 4.5 across and down: pixel (4, 4) lies half a pixel off it.
  std::vector<uint32_t> exact(1, 0x00646464), out(1, 0);
  dispose_lights();
  new_light(0, 0, 2.0f, 1, 0, 1, 0.2f, 1.0f, 0xFFFFFFFF);
  ASSERT_TRUE(shade_preview_rows(exact.data(), out.data(), 1, 1, false));
  EXPECT_EQ(out[0], 0x00828282u);  // round(100 x 1.3) = 130
  EXPECT_GT(lit[40] & 255, 0x64u * 3 / 10 + 20);
  // A narrow cone leaves far pixels with the ambient light alone.
  EXPECT_EQ(lit[0] & 255, 30u);
}

// Exposure 0 blacks out every channel but keeps the top byte 0x7F. Exposure 2 with a bright light
// pushes 0xF0 past the maximum, and it clips to 0xFF.
TEST_F(LightingTest, ExposureZeroMakesBlackAndBrightLightClips) {
  new_light(0, 0, 2.0f, 1, 0, 1, quarter_turn, 2.0f, 0xFFFFFFFF);
  lighting.exposure = 0;
  EXPECT_EQ(lit_block(0x7F646464)[40], 0x7F000000u);
  lighting.exposure = 2.0f;
  EXPECT_EQ(lit_block(0x7FF0F0F0)[0], 0x7FFFFFFFu);
}

// Through the mask, a full mask byte keeps the source colour, while an empty one gets the ambient
// 0x1E.
TEST_F(LightingTest, ThroughTheMaskAFullMaskKeepsItsColourAndAnEmptyOneTakesTheLight) {
  EXPECT_EQ(lit_block(0xFF646464, true)[40], 0xFF646464u);
  EXPECT_EQ(lit_block(0x00646464, true)[40], 0x001E1E1Eu);
}

TEST_F(LightingTest, AStoredSetLoadsReversedAndSavesInRingOrder) {
  // A file holding A, B, C: the ring holds C, B, A and saving writes C, B, A.
  for (float x : {0.3f, 0.2f, 0.1f}) new_light(x, 0.5f, 2, 1, 0, 1, 1, 1, 0xFFFFFFFF);
  Handle file = encode_light_set();
  ASSERT_EQ(stored_xs(file), (std::vector<float>{0.1f, 0.2f, 0.3f}));
  decode_light_set(file);
  EXPECT_EQ(ring_xs(), (std::vector<float>{0.3f, 0.2f, 0.1f}));
  Handle saved = encode_light_set();
  // A 60-byte header plus 80 bytes per light.
  EXPECT_EQ(GetHandleSize(saved), 60 + 3 * 80);
  EXPECT_EQ(stored_xs(saved), (std::vector<float>{0.3f, 0.2f, 0.1f}));
  DisposeHandle(saved);
  DisposeHandle(file);
}

TEST_F(LightingTest, AnEmptySetIsSixtyBytesAndLoadingItEmptiesTheLights) {
  lighting.exposure = 1.5f;
  Handle empty = encode_light_set();
  ASSERT_EQ(GetHandleSize(empty), 60);
  // Exposure is stored as a float at byte 4 of the header.
  EXPECT_EQ(f32_at(empty, 4), 1.5f);
  new_light(0.5f, 0.5f, 2, 1, 0, 1, 1, 1, 0xFFFFFFFF);
  // Loading an empty set removes the light added just before.
  decode_light_set(empty);
  EXPECT_EQ(light_count(), 0);
  DisposeHandle(empty);
}

// The count claims 40 lights but the handle holds one, and five fields of that light are zeroed.
// Decoding yields one light, and once placed and prepared its values are finite and within the
// slider minimums.
TEST_F(LightingTest, ADamagedSetLoadsWhatItHoldsWithValuesTheSlidersAllow) {
  new_light(0.5f, 0.5f, 2, 1, 0, 1, 1, 1, 0xFFFFFFFF);
  Handle set = encode_light_set();
  const int16_t claimed = 40;
  std::memcpy(*set + 2, &claimed, 2);
  const float zero = 0;
  for (int32_t field : {12, 16, 20, 24, 28}) std::memcpy(*set + 60 + field, &zero, 4);
  decode_light_set(set);
  ASSERT_EQ(light_count(), 1);
  spot_light* light = first_light();
  place_light(light, {0, 0, 100, 100});
  prepare_light(light);
  EXPECT_TRUE(std::isfinite(light->falloff));
  EXPECT_GT(light->direction_z, 0.0f);
  EXPECT_GE(light->spread, least_spread);
  EXPECT_GE(light->distance, least_distance);
  DisposeHandle(set);
}

// A zero direction stays zero rather than being divided by its zero length.
TEST_F(LightingTest, AZeroDirectionIsKeptUnnormalised) {
  spot_light* light = new_light(0, 0, 1, 0, 0, 0, 1, 1, 0);
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->direction_x, 0.0f);
  EXPECT_EQ(light->direction_z, 0.0f);
}

// lighting_library is pointed at a temporary resource file, and the whole library state is saved
// and restored around each test.
class LightSetLibraryTest : public LightingTest {
 protected:
  void SetUp() override {
    LightingTest::SetUp();
    path = "/tmp/tarnwick-lights-" + std::to_string(getpid());
    ASSERT_EQ(create_resource_file_at(path), noErr);
    kept = lighting_library;
    lighting_library.ref = open_resource_file_at(path, fsRdWrPerm);
    ASSERT_NE(lighting_library.ref, -1);
  }
  void TearDown() override {
    CloseResFile(lighting_library.ref);
    lighting_library = kept;
    std::filesystem::remove(path);
    LightingTest::TearDown();
  }
  // Writes a length-prefixed copy of the name into current_set.
  static void set_name(const char* name) {
    lighting_library.current_set[0] = uint8_t(std::strlen(name));
    std::memcpy(lighting_library.current_set + 1, name, lighting_library.current_set[0]);
  }
  std::string path;
  lighting_library_state kept;
};

TEST_F(LightSetLibraryTest, ReplacingASetAsksAndItsSecondAnswerKeepsTheOldSet) {
  set_name("Dusk");
  new_light(0.25f, 0.5f, 2, 1, 0, 1, 1, 1, 0xFFFFFFFF);
  // The name is free here, so the callback is not consulted, and the save succeeds even though the
  // callback would answer false.
  ASSERT_TRUE(save_light_set(lighting_library.current_set, [](ConstStr255Param) { return false; }));
  new_light(0.75f, 0.5f, 2, 1, 0, 1, 1, 1, 0xFFFFFFFF);
  // A static so the captureless lambda can count how often it is asked. Answering false fails the
  // save, and loading shows only the old 0.25 light.
  static int asked = 0;
  EXPECT_FALSE(save_light_set(lighting_library.current_set, [](ConstStr255Param) { return ++asked, false; }));
  EXPECT_EQ(asked, 1);
  ASSERT_TRUE(load_light_set());
  EXPECT_EQ(ring_xs(), (std::vector<float>{0.25f}));

  new_light(0.75f, 0.5f, 2, 1, 0, 1, 1, 1, 0xFFFFFFFF);
  // Answering true replaces the set, and loading then gives both lights.
  EXPECT_TRUE(save_light_set(lighting_library.current_set, [](ConstStr255Param) { return true; }));
  ASSERT_TRUE(load_light_set());
  EXPECT_EQ(light_count(), 2);
}

TEST_F(LightSetLibraryTest, OnlySetsWithAPictureAreListedAndAMissingSetChangesNothing) {
  set_name("Noon");
  ASSERT_TRUE(save_light_set(lighting_library.current_set));
  // The set saved here does not appear in the names list.
  EXPECT_TRUE(light_set_names().empty());
  set_name("Nowhere");
  new_light(0.5f, 0.5f, 2, 1, 0, 1, 1, 1, 0xFFFFFFFF);
  // Loading a name that is not stored fails and leaves the current light in place.
  EXPECT_FALSE(load_light_set());
  EXPECT_EQ(light_count(), 1);
}

TEST_F(LightingTest, TheShippedSetsAreListedAndEachLoads) {
  // Installs the byte-order callbacks so resources read from the preferences file arrive in host
  // order. They are removed at the end.
  set_resource_flip(resource_flip_callback, swap_type_table);
  const lighting_library_state kept = lighting_library;
  lighting_library.ref = open_resource_file_at(std::string(TARNWICK_BINARY_DIR) + "/Tarnwick Preferences", fsRdPerm);
  ASSERT_GT(lighting_library.ref, 0);
  const auto names = light_set_names();
  ASSERT_GE(names.size(), 4u);
  for (const auto& name : names) {
    std::memcpy(lighting_library.current_set, name.data(), name.size());
    // Every listed set must load with at least one light and an exposure of at most 2.
    ASSERT_TRUE(load_light_set()) << std::string(name.begin() + 1, name.end());
    EXPECT_GE(light_count(), 1);
    EXPECT_LE(lighting.exposure, 2.0f);
  }
  CloseResFile(lighting_library.ref);
  lighting_library = kept;
  set_resource_flip(nullptr, nullptr);
}

}  // namespace
