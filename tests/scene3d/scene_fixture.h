// A fixture that makes scenes without windows or renderer and frees every scene it made, and the
// texturing of a scene's objects.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "scene3d/scene.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/triangle_store.h"
#include "scene3d/view_buffers.h"
#include "shell/messages.h"
#include "toolbox/memory.h"

// The object with no texture on any map channel.
inline void untexture_object(object_record& object) {
  for (int c = 0; c < map_channels; ++c) object.channel_slot[c] = object.channel_uv_set[c] = -1;
}
// The object textured on one map channel only, from slot through its UV set uv_set.
inline void texture_on_channel(object_record& object, int16_t channel, int16_t slot, int16_t uv_set) {
  untexture_object(object);
  object.channel_slot[channel] = slot;
  object.channel_uv_set[channel] = uv_set;
}

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_budget_ = heap_budget();
    scene_hooks = {};
    scene_hooks.beep = [] { ++beeps(); };
    set_message_presenter(&presenter);
    beeps() = 0;
    reported().clear();
  }

  void TearDown() override {
    heap_budget_set(saved_budget_);
    while (!ring_is_empty(&scene_list)) dispose_scene_record(reinterpret_cast<scene_record*>(scene_list.next));
    set_current_scene(nullptr);
    scene_hooks = {};
    set_message_presenter(nullptr);
  }

  // A current scene of 100 x 80 world units and 200 x 160 pixels.
  scene_record* make_scene(int16_t width = 200, int16_t height = 160) {
    static const unsigned char name[] = "\x05Model";
    EXPECT_EQ(new_scene(100, 100.0f * height / width, width, height, 0, 0, 0, name), scene_made);
    return current_scene();
  }

  static int& beeps() {
    static int count = 0;
    return count;
  }
  static std::vector<int16_t>& reported() {
    static std::vector<int16_t> messages;
    return messages;
  }

  Size saved_budget_ = 0;
  static constexpr message_presenter presenter{
      [](int16_t n) -> int16_t {
        reported().push_back(n);
        return 1;
      },
      [](const char*) {}};
};
