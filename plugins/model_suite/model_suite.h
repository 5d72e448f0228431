// The host's side of "AI 3D File Format Suite" (plugins/model_plugin_interface.h): the 81 slots
// that build the current model for an importing module and read it back for an exporting one,
// the import's state, and the close hook that tells the importing module its model went.
#pragma once

#include <cstdint>

#include "plugins/model_plugin_interface.h"
#include "scene3d/scene_record.h"

// The answers every slot may give besides its own.
constexpr ai_3d_result suite_done = 0, suite_no_scene = -1, suite_out_of_range = -2;
constexpr ai_3d_result suite_no_memory = ai_3d_result(AI_NO_MEMORY);
constexpr ai_3d_result suite_no_answer_place = ai_3d_result(AI_NO_DOCUMENT);
constexpr ai_3d_result suite_nothing_to_describe = ai_3d_result(AI_CANNOT);

// The table, made on the first request and kept for the run; none when it cannot be made.
const ai_3d_file_format_suite* get_3d_file_format_suite();
// Serves the table to modules (the plug-ins' install step).
void serve_3d_file_format_suite();

// The import under way: which of the three geometry forms is being filled, and what the next
// scene made by the suite will be.
enum : int16_t { import_idle = 0, import_geometry_block = 1, import_triangle_records = 2, import_appending = 3 };
struct import_state {
  int16_t state;
  uint8_t scene_made;       // the current scene was made by new_scene_with_camera
  Point view_size;          // v height, h width, in pixels
  Point window_position;    // top, left
  char name[256];
  scene_record* made_scene; // the scene it made, which close_import may throw away
  scene_record* scene;      // the scene whose geometry is being filled
  Handle geometry;          // the block or triangle store being filled
};
extern import_state model_import;
// Whether every triangle of the scene can be walked: a block of an import under way may still
// have faces that name nothing.
bool scene_geometry_is_whole(const scene_record* scene);
// A scene closing ends the import that made or fills it: later calls are refused.
void forget_import_of(scene_record* scene);

// The close hook: sent to the importing module while the scene is whole.
void notify_file_close(scene_record* scene);

// Opens a texture (as_document, reusing an open document when reuse_open), background or
// reflection image by a module's path; *located is set when the user had to find the file.
image_record* open_scene_image(const char* path, bool as_document, bool reuse_open, bool* located);
// A module's path as a file: Windows, Mac and POSIX separators alike; volume and folder 0 when
// the folder cannot be found.
void path_to_file_spec(const char* path, file_spec_record* spec);

// The slots, by number.
ai_3d_result get_object_description(int16_t object, ai_3d_object_description** description);  // 0
ai_3d_result dispose_object_description(ai_3d_object_description* description);
ai_3d_result get_importer_values(uint32_t** first, uint32_t** second);
ai_3d_result set_importer_values(uint32_t first, uint32_t second);
ai_3d_result mark_scene_modified();
ai_3d_result new_document_from_pixel_map(const ai_3d_pixel_map* map, int32_t, int32_t, ai_3d_image** image);  // 5
ai_3d_result get_texture_pixel_map(ai_3d_pixel_map* map, int32_t object, int16_t map_channel);
ai_3d_result duplicate_image_document(ai_3d_image* image, ai_3d_image** copy);
ai_3d_result attach_texture_image(int32_t texture_slot, int32_t object, ai_3d_image* image, int16_t map_channel);
ai_3d_result get_scene_file_path(char* path);  // 10
ai_3d_result get_view_placement(ai_3d_view_placement* placement);
ai_3d_result get_camera(ai_3d_camera* camera);
ai_3d_result get_object_count(int16_t* count);
ai_3d_result get_object(int16_t object, ai_3d_object_settings* settings);
ai_3d_result get_max_object_count(int16_t* count);  // 15
ai_3d_result get_material_count(int16_t* count);
ai_3d_result get_material(int16_t material, ai_3d_material* settings);
ai_3d_result find_object_with_material(int16_t material, int16_t* object);
ai_3d_result get_max_material_count(int16_t* count);
ai_3d_result get_light_count(int16_t* count);  // 20
ai_3d_result get_ambient(ai_3d_ambient* ambient);
ai_3d_result get_light(int16_t light, ai_3d_light* settings);
ai_3d_result get_max_light_count(int16_t* count);
ai_3d_result find_texture_user(int16_t texture_slot, ai_3d_texture_user* user);
ai_3d_result get_texture_file_path(int16_t texture_slot, char* path);  // 25
ai_3d_result get_texture_projection(int16_t texture_slot, uint32_t values[16]);
ai_3d_result get_texture_box_sizes(int16_t texture_slot, int16_t sizes[3]);
ai_3d_result get_texture_amount(int16_t texture_slot, float* amount);
ai_3d_result get_max_texture_count(int16_t* count);
ai_3d_result get_background(ai_3d_background* background);  // 30
ai_3d_result get_background_file_path(char* path);
ai_3d_result get_reflection_file_path(char* path);
ai_3d_result get_unlit(uint8_t* unlit);
ai_3d_result get_map_channel_count(int16_t* count);
ai_3d_result get_geometry_form(uint8_t* form);  // 35
ai_3d_result get_geometry_block(void*** block);
ai_3d_result get_geometry_counts(ai_3d_geometry_counts* counts);
ai_3d_result get_face(int32_t face, ai_3d_face_description* description);
ai_3d_result get_position(int32_t index, float position[3]);
ai_3d_result get_normal(int32_t index, float normal[3]);  // 40
ai_3d_result get_texture_vertex(int32_t index, float uv[2]);
ai_3d_result get_triangle_count(uint32_t* count);
ai_3d_result get_triangle(int32_t triangle, ai_3d_triangle* description);
ai_3d_result begin_new_scene();  // 45
ai_3d_result set_new_scene_placement(const ai_3d_view_placement* placement);
ai_3d_result new_scene_with_camera(const ai_3d_camera* camera);
ai_3d_result set_object_count(int16_t count);
ai_3d_result set_object(int16_t object, const ai_3d_object_settings* settings);  // 50
ai_3d_result set_material_count(int16_t count);
ai_3d_result set_material(int16_t material, const ai_3d_material* settings);
ai_3d_result set_light_count(int16_t count);
ai_3d_result set_ambient(const ai_3d_ambient* ambient);
ai_3d_result set_light(int16_t light, const ai_3d_light* settings);  // 55
ai_3d_result set_texture_kind(int16_t texture_slot, const ai_3d_texture_user* user);
ai_3d_result set_texture_file(int16_t texture_slot, const char* path);
ai_3d_result set_texture_projection(int16_t texture_slot, const uint32_t values[16]);
ai_3d_result set_texture_box_sizes(int16_t texture_slot, const int16_t sizes[3]);
ai_3d_result set_texture_amount(int16_t texture_slot, float amount);  // 60
ai_3d_result set_background(const ai_3d_background* background);
ai_3d_result set_background_file(const char* path);
ai_3d_result set_reflection_file(const char* path);
ai_3d_result set_unlit(uint8_t unlit);
ai_3d_result set_geometry_block(void** block);  // 65
ai_3d_result begin_geometry_block(const ai_3d_geometry_counts* counts);
ai_3d_result set_face(int32_t face, const ai_3d_face_description* description);
ai_3d_result set_position(int32_t index, const float position[3]);
ai_3d_result set_normal(int32_t index, const float normal[3]);
ai_3d_result set_texture_vertex(int32_t index, const float uv[2]);  // 70
ai_3d_result begin_triangle_records(int32_t count);
ai_3d_result set_triangle(int32_t triangle, const ai_3d_triangle* description);
ai_3d_result begin_triangle_append();
ai_3d_result append_triangle(const ai_3d_triangle* description);
ai_3d_result end_triangle_append();  // 75
ai_3d_result finish_import();
ai_3d_result close_import();
ai_3d_result show_plugin_message(const char* text);
ai_3d_result dispose_pixel_map(ai_3d_pixel_map* map);
ai_3d_result ask_view_size(int16_t* height, int16_t* width, uint8_t* cancelled);  // 80

// Shared by the slots: whether a number lies in [low, high]; a record's NUL-terminated text
// copied into a field of size bytes (at most size - 1 characters, always ended).
inline bool in_range(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }
inline bool valid_texture_slot(int32_t slot) { return in_range(slot, 0, scene_texture_slots - 1); }
void copy_c_text(char* out, size_t size, const char* text, size_t limit);

// The shape of every slot that reads or changes the current scene: -1 without one; with a
// record (the module's in or out argument), 'DOC?' when it is missing; else what act answers
// for the scene (and the record). Nothing is touched before those checks pass.
template <typename Act>
ai_3d_result with_scene(Act act) {
  scene_record* scene = current_scene();
  return scene ? act(*scene) : suite_no_scene;
}
template <typename Record, typename Act>
ai_3d_result with_scene(Record* record, Act act) {
  return with_scene([&](scene_record& scene) { return record ? act(scene, record) : suite_no_answer_place; });
}
// The same for a texture slot's record: -2 unless the slot is 0 to 239.
template <typename Record, typename Act>
ai_3d_result with_texture_slot(int16_t number, Record* record, Act act) {
  return with_scene(record, [&](scene_record& scene, Record* r) {
    return valid_texture_slot(number) ? act(scene.texture_slots[number], r) : suite_out_of_range;
  });
}
