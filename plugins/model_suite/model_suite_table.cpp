// The suite's table: 81 functions in their slot order, made once and served by name.
#include <algorithm>
#include <cstring>

#include "plugins/model_suite/model_suite.h"
#include "plugins/suites/suite_lookup.h"

// The table must be nothing but slot pointers, so the brace list in fill_table fills it slot for
// slot.
static_assert(sizeof(ai_3d_file_format_suite) == AI_3D_SLOT_COUNT * sizeof(void*));

namespace {

// Fills slots 9, 44 and 46, which have no function; calling any of them answers 0.
ai_3d_result unused_slot() { return suite_done; }

void fill_table(void* memory) {
  // The memory comes from the suite lookup, sized by the entry's sizeof field below.
  auto* table = static_cast<ai_3d_file_format_suite*>(memory);
  *table = {
      get_object_description, dispose_object_description, get_importer_values, set_importer_values,
      mark_scene_modified, new_document_from_pixel_map, get_texture_pixel_map, duplicate_image_document,
      attach_texture_image, unused_slot,
      get_scene_file_path, get_view_placement, get_camera, get_object_count, get_object, get_max_object_count,
      get_material_count, get_material, find_object_with_material, get_max_material_count, get_light_count,
      get_ambient, get_light, get_max_light_count, find_texture_user, get_texture_file_path,
      get_texture_projection, get_texture_box_sizes, get_texture_amount, get_max_texture_count, get_background,
      get_background_file_path, get_reflection_file_path, get_unlit, get_map_channel_count, get_geometry_form,
      get_geometry_block, get_geometry_counts, get_face, get_position, get_normal, get_texture_vertex,
      get_triangle_count, get_triangle, unused_slot,
      begin_new_scene, unused_slot, set_new_scene_placement, new_scene_with_camera,
      set_object_count, set_object, set_material_count, set_material, set_light_count, set_ambient, set_light,
      set_texture_kind, set_texture_file, set_texture_projection, set_texture_box_sizes, set_texture_amount,
      set_background, set_background_file, set_reflection_file, set_unlit, set_geometry_block,
      begin_geometry_block, set_face, set_position, set_normal, set_texture_vertex, begin_triangle_records,
      set_triangle, begin_triangle_append, append_triangle, end_triangle_append, finish_import, close_import,
      show_plugin_message, dispose_pixel_map, ask_view_size,
  };
}

served_suite model_suite_entry = {AI_3D_FILE_FORMAT_SUITE, AI_3D_FILE_FORMAT_SUITE_VERSION + 1,
                                  sizeof(ai_3d_file_format_suite), fill_table};

}  // namespace

const ai_3d_file_format_suite* get_3d_file_format_suite() {
  // The entry is served before find_suite looks for the suite by name and version.
  serve_suite(&model_suite_entry);
  return static_cast<const ai_3d_file_format_suite*>(
      find_suite(AI_3D_FILE_FORMAT_SUITE, AI_3D_FILE_FORMAT_SUITE_VERSION));
}

void serve_3d_file_format_suite() { serve_suite(&model_suite_entry); }

void copy_c_text(char* out, size_t size, const char* text, size_t limit) {
  // A zero-size field gets nothing written, not even the NUL.
  if (size == 0) return;
  // At most size - 1 characters are copied, which leaves room for the NUL. With size 256 and limit
  // 255, a 300-character text keeps 255 and "abc" keeps 3.
  const size_t room = std::min(size - 1, limit);
  size_t length = 0;
  if (text)
    while (length < room && text[length] != 0) ++length;
  // A null text copies nothing and leaves an empty text.
  std::memcpy(out, text ? text : "", length);
  out[length] = 0;
}
