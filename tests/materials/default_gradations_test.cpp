// The gradations of the preferences file that the build makes.
#include <gtest/gtest.h>

#include <string>

#include "fileformats/resource_byte_order.h"
#include "materials/gradations/grad_ramp.h"
#include "materials/gradations/grad_stops.h"
#include "materials/gradations/gradation.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

// Opens the preferences file made by the build and checks every gradation resource in it. Each
// must be usable and have a name of 1 to 31 characters, and id 128 must follow the current
// colours. Each stop-form gradation is loaded into the current gradation and must build a ramp.
TEST(DefaultGradations, AreUsableAndStartWithTheCurrentColours) {
  // The byte flip is set so that resources are read in host order; it is undone at the end.
  set_resource_flip(resource_flip_callback, swap_type_table);
  const short file = open_resource_file_at(std::string(TARNWICK_BINARY_DIR) + "/Tarnwick Preferences", fsRdPerm);
  ASSERT_GT(file, 0);
  const short saved = CurResFile();
  UseResFile(file);
  const short count = Count1Resources(gradation_type);
  EXPECT_GE(count, 5);
  bool some_stops = false;
  for (short i = 1; i <= count; ++i) {
    Handle h = Get1IndResource(gradation_type, i);
    ASSERT_NE(h, nullptr);
    short id = 0;
    ResType type = 0;
    Str255 name;
    GetResInfo(h, &id, &type, name);
    EXPECT_TRUE(gradation_is_usable(h)) << i;
    EXPECT_GT(name[0], 0);
    EXPECT_LT(name[0], 32);
    if (id == 128) {
      EXPECT_EQ(gradation_of(h)->color_count, grad_follows_current_colors);
    }
    if (gradation_of(h)->form == grad_stops) {
      some_stops = true;
      // Detaching makes the handle the test's own, so it can be given to current_gradation and
      // then disposed without the resource map still holding it.
      DetachResource(h);
      current_gradation.record = h;
      EXPECT_TRUE(load_stops_from_gradation());
      EXPECT_TRUE(build_grad_ramp());
      DisposeHandle(h);
      current_gradation = {};
    }
  }
  EXPECT_TRUE(some_stops);
  UseResFile(saved);
  CloseResFile(file);
  set_resource_flip(nullptr, nullptr);
  // Clears the global stop list that load_stops_from_gradation filled.
  grad_stop_list.count = 0;
}

}  // namespace
