// The program's menus installed from the built resource file on a headless screen, with the
// ring of window objects; documents, scenes and the state answers of later parts made here.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "effects/install_effects.h"
#include "imagestore/image/image_record.h"
#include "imagestore/undo/undo_neighbours.h"
#include "scene3d/menus/install_model_menus.h"
#include "scene3d/scene_record.h"
#include "shell/main_loop/window_objects.h"
#include "shell/menus/adjust_menus.h"
#include "shell/menus/effect_repeat.h"
#include "shell/menus/install_menus.h"
#include "shell/menus/menu_bar.h"
#include "shell/menus/menu_queries.h"
#include "shell/resource_ids.h"
#include "shell/rings.h"
#include "shell/settings_dialogs/install_settings_dialogs.h"
#include "tests/shell/window_objects_fixture.h"
#include "toolbox/menus.h"
#include "toolbox/resources.h"

inline std::string item_text(int16_t menu, int16_t item) {
  Str255 text;
  GetMenuItemText(GetMenuHandle(menu), item, text);
  return std::string(reinterpret_cast<char*>(text + 1), text[0]);
}

inline bool item_enabled(int16_t menu, int16_t item) {
  MenuHandle handle = GetMenuHandle(menu);
  // Bit 0 of enableFlags is the menu as a whole and bit n is item n; items above 31 have no bit
  // and are reported as enabled.
  return item > 31 || (((*handle)->enableFlags >> item) & 1);
}

// Only bit 0 is tested, so this reports whether the whole menu is enabled, whatever its items are.
inline bool menu_enabled(int16_t menu) { return (*GetMenuHandle(menu))->enableFlags & 1; }

inline bool item_checked(int16_t menu, int16_t item) {
  int16_t mark = 0;
  GetItemMark(GetMenuHandle(menu), item, &mark);
  // Only checkMark counts; any other mark character reads as unchecked.
  return mark == checkMark;
}

inline void set_title(WindowPtr window, const std::string& title) {
  Str255 text;
  // Builds a Pascal string: the length byte goes first and the characters follow it.
  text[0] = uint8_t(title.size());
  std::copy(title.begin(), title.end(), text + 1);
  SetWTitle(window, text);
}

class MenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    open_desktop_and_ring();
    InitMenus();
    resources_ = open_resource_file_at(std::string(TARNWICK_BINARY_DIR) + "/TARNWICK.RSR", fsRdPerm);
    ASSERT_NE(resources_, -1);
    // Both effect entries are set to known values before the menus are installed, so every test
    // starts from the same repeat-effect state.
    last_effect = {surface_menu, 3};
    previous_effect = {focus_menu, 1};
    install_menus();
    install_settings_dialogs();
    install_model_menus();
    install_effects();
    // The program menus are built last, after every part has installed its menus, dialogs and
    // effects.
    ASSERT_TRUE(install_program_menus());
  }

  void TearDown() override {
    // Scenes are unlinked from the scene ring before their records are destroyed, so the ring
    // never points into freed memory.
    for (auto& scene : scenes_) ring_remove(&scene->links);
    scenes_.clear();
    set_current_scene(nullptr);
    current_map_channel = -1;
    current_document = nullptr;
    documents_.clear();
    windows_.free_windows();
    // Globals that tests replace are put back: the menu hooks are reset to an empty table and the
    // undo store's set_undo_items hook to its default, so later tests see the real behaviour.
    menu_neighbours = menu_neighbours_table{};
    undo_neighbours.set_undo_items = default_table<undo_store_neighbours>.set_undo_items;
    menus_frozen = 0;
    palettes_hidden = 0;
    menus_reset();
    CloseResFile(resources_);
    close_desktop_and_ring();
  }

  // A document with an open window of that title; current when asked.
  image_record* open_document(const std::string& title, bool current = true) {
    // Each record lives in its own heap block owned by the vector, so the returned pointer stays
    // valid when later documents are added.
    documents_.push_back(std::make_unique<image_record>());
    image_record* doc = documents_.back().get();
    // Both rings start out empty, and the menus then show nothing to undo or redo until records
    // are pushed.
    ring_init(&doc->undo_ring);
    ring_init(&doc->redo_ring);
    window_object* object = windows_.make(document_window_class);
    set_title(object->window, title);
    doc->window = object->window;
    // With current false, current_document keeps whatever it held before.
    if (current) current_document = doc;
    return doc;
  }

  // A scene with a model window of that title, current, with one object.
  scene_record* open_model(const std::string& title) {
    scenes_.push_back(std::make_unique<scene_record>());
    scene_record* scene = scenes_.back().get();
    window_object* object = windows_.make(model_window_class);
    set_title(object->window, title);
    scene->window = reinterpret_cast<WindowRecord*>(object->window);
    // The single object is stored at index 1; for each map channel, its channel slots and UV sets
    // are marked -1.
    scene->object_count = 1;
    for (int k = 0; k < map_channels; ++k) {
      scene->objects[1].channel_slot[k] = -1;
      scene->objects[1].channel_uv_set[k] = -1;
    }
    // Inserting after scene_list.prev puts the new scene at the tail of the ring.
    ring_insert_after(scene_list.prev, &scene->links);
    set_current_scene(scene);
    return scene;
  }

  short resources_ = -1;
  window_maker windows_;
  // The fixture owns documents and scenes; TearDown clears them after it has reset the globals
  // that point into them.
  std::vector<std::unique_ptr<image_record>> documents_;
  std::vector<std::unique_ptr<scene_record>> scenes_;
};
