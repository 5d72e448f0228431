// Render Model to Image when the new document cannot be made: message 11 and nothing else, and
// the new-item counter used up all the same.
#include <gtest/gtest.h>

#include <vector>

#include "scene3d/menus/render_model_to_image.h"
#include "scene3d/primitives/primitive_models.h"
#include "scene3d/render/render_hooks.h"
#include "scene3d/scene.h"
#include "scene3d/scene_hooks.h"
#include "imagestore/windows/document_windows.h"
#include "scene3d/windows/model_windows.h"
#include "shell/messages.h"
#include "shell/new_items.h"
#include "tests/imagestore/document_windows_fixture.h"

namespace {

// Collects every message number the presenter is given; a function-local static, so the
// captureless lambda below can reach it.
std::vector<int16_t>& shown_messages() {
  static std::vector<int16_t> shown;
  return shown;
}

TEST_F(DocumentWindowsTest, RenderingAModelWithNoRoomForTheImageSaysSo) {
  // Leaves 64 MB of headroom so the sphere model and its window can be built before the budget is
  // tightened.
  heap_budget_set(heap_bytes_in_use() + 64'000'000);
  scene_hooks = {};
  render_hooks = {};
  install_renderer();
  install_model_windows();
  ASSERT_TRUE(new_sphere_model(2 << 16, 80, 60, 1));
  static constexpr message_presenter presenter{[](int16_t n) -> int16_t {
                                                 shown_messages().push_back(n);
                                                 return 1;
                                               },
                                               nullptr};
  set_message_presenter(&presenter);
  alerts_quiet = false;
  const Size budget = heap_budget();
  const int16_t counter = new_item_counter;
  // Only 64 bytes of headroom, so making the new document fails; the earlier budget is restored
  // straight after the call so the cleanup below can allocate.
  heap_budget_set(heap_bytes_in_use() + 64);
  render_model_to_image(100, 100, 0, 0);
  heap_budget_set(budget);
  set_message_presenter(nullptr);
  alerts_quiet = true;
  EXPECT_EQ(shown_messages(), std::vector<int16_t>{no_memory_message});
  EXPECT_EQ(current_document, nullptr);
  EXPECT_EQ(new_item_counter, counter + 1);  // the name was taken even so
  // Closes the model windows one by one until close_model_window reports there is none left.
  while (close_model_window()) {
  }
  scene_hooks = {};
  render_hooks = {};
}

}  // namespace
