// An import: the pending name and placement of the scene the suite makes, the scene and its
// camera, the three forms in which a module hands over the geometry, and the end of the import,
// finished or abandoned.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "imagestore/image/image_record.h"
#include "imagestore/tiles/tile_store.h"
#include "plugins/model_suite/model_suite.h"
#include "plugins/module_handles.h"
#include "scene3d/camera.h"
#include "scene3d/geometry_block.h"
#include "scene3d/scene.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/triangle_store.h"
#include "scene3d/windows/model_backgrounds.h"
#include "scene3d/windows/model_windows.h"
#include "shell/menus/adjust_menus.h"
#include "shell/messages.h"
#include "shell/new_items.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

// At rest nothing is being filled, no scene has been made, the pending view is 200 by 200 and the
// window corner is at (100, 100).
import_state model_import = {import_idle, 0, {200, 200}, {100, 100}, "", nullptr, nullptr, nullptr};

namespace {

constexpr int16_t pending_view_pixels = 200, pending_window_corner = 100;
constexpr int16_t cannot_pack_message = 11;  // string list 1
constexpr int32_t highest_object = scene_object_capacity - 1;
// The largest byte count a single handle is asked to hold here; anything larger is refused before
// it is converted to Size.
constexpr uint64_t largest_handle = 0x7FFF'FFFF;
constexpr int edge_flag_shift = 29;
// Mask for the object part of a face's first word: its low 29 bits.
constexpr uint32_t face_object_bits = (1u << edge_flag_shift) - 1;

// Saves the current resource file and puts it back when the slot returns.
struct kept_resource_file {
  // Taken when the object is built, so the resource file current at the start of the slot is the
  // one restored on every return path.
  short file = CurResFile();
  ~kept_resource_file() { UseResFile(file); }
};

void forget_geometry() {
  // Only the geometry-filling state is cleared; whether a scene was made stays as it is.
  model_import.state = import_idle;
  model_import.scene = nullptr;
  model_import.geometry = nullptr;
}

// The scene whose geometry the form fills: the current scene, when the form began on it and it
// still holds the handle the form began with; none otherwise.
scene_record* scene_filled_by(int16_t form) {
  scene_record* scene = current_scene();
  if (!scene || model_import.state != form || model_import.scene != scene) return nullptr;
  // If something replaced the handle after the form began, the form no longer fills this scene,
  // and its setters answer 1.
  if (form == import_geometry_block && scene->geometry_block != model_import.geometry) return nullptr;
  if (form == import_triangle_records && scene->triangles.records != model_import.geometry) return nullptr;
  return scene;
}

void drop_geometry_block(scene_record* scene) {
  if (scene->geometry_block) DisposeHandle(scene->geometry_block);
  scene->geometry_block = nullptr;
}

// A handle the size of bytes after the tile store made room; none beyond what a handle holds.
Handle new_geometry_handle(uint64_t bytes) {
  // The tile store is asked to make room before the handle is allocated.
  if (bytes > largest_handle || !ensure_memory(Size(bytes))) return nullptr;
  return NewHandle(Size(bytes));
}

bool face_objects_in_range(Handle block) {
  const geometry_counts counts = geometry_block_counts(block);
  for (uint32_t face = 0; face < counts.faces; ++face)
    if (!in_range(int32_t(geometry_face_words(block, face)[0] & face_object_bits), 1, highest_object)) return false;
  return true;
}

// What a block must be before a scene keeps it: laid out as a geometry block, every face naming
// an object.
bool block_is_acceptable(Handle block) { return block && geometry_block_is_sound(block) && face_objects_in_range(block); }

void triangle_of(const ai_3d_triangle& description, triangle_record& triangle) {
  triangle = {};
  // Object and edge flags are narrowed to 8 bits each.
  triangle.object = uint8_t(description.object);
  triangle.edge_bits = uint8_t(description.edge_flags);
  for (int k = 0; k < 3; ++k) {
    triangle.position[k] = {description.position[k][0], description.position[k][1], description.position[k][2]};
    triangle.vertex_normal[k] = {description.normal[k][0], description.normal[k][1], description.normal[k][2]};
    triangle.uv[k][0] = description.uv[k][0];
    triangle.uv[k][1] = description.uv[k][1];
  }
}

bool finite(const float* values, int count) {
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) return false;
  return true;
}

// Closes the scene without a question: its texture documents, window and record go.
void close_scene_quietly(scene_record* scene) {
  for (texture_slot& slot : scene->texture_slots)
    if (slot.image) slot.image->changed = 0;
  scene->scene_modified = 0;
  if (scene->window) {
    bring_model_window_to_front(reinterpret_cast<WindowPtr>(scene->window));
    // With a window, closing the window takes care of the scene, so the record is not disposed
    // here.
    close_model_window();
    return;
  }
  // The close hook is sent before the record and its images are disposed.
  notify_file_close(scene);
  dispose_scene_image(scene->background_image);
  dispose_scene_image(scene->reflection_image);
  dispose_scene_record(scene);
  set_current_scene(nullptr);
}

}  // namespace

ai_3d_result begin_new_scene() {
  Str255 name;
  new_item_name(name);
  // The new-item name is length-prefixed; its bytes go into the C string, followed by a zero.
  std::memcpy(model_import.name, name + 1, name[0]);
  model_import.name[name[0]] = 0;
  model_import.view_size = {pending_view_pixels, pending_view_pixels};
  model_import.window_position = {pending_window_corner, pending_window_corner};
  // A scene made by an earlier import is forgotten here but is not closed.
  model_import.scene_made = 0;
  model_import.made_scene = nullptr;
  forget_geometry();
  return suite_done;
}

ai_3d_result set_new_scene_placement(const ai_3d_view_placement* placement) {
  if (!placement) return suite_no_answer_place;
  // Stored as vertical then horizontal: height and top first, then width and left.
  model_import.view_size = {placement->view_height, placement->view_width};
  model_import.window_position = {placement->window_top, placement->window_left};
  return suite_done;
}

ai_3d_result new_scene_with_camera(const ai_3d_camera* camera) {
  if (!camera) return suite_no_answer_place;
  constexpr ai_3d_result no_memory = 3, bad_view_size = 4, eye_at_target = 1, up_along_view = 2;
  const int16_t width = model_import.view_size.h, height = model_import.view_size.v;
  if (width < 1 || height < 1) return bad_view_size;
  Str255 name;
  // The length is capped at 255 so the name fits in a Str255.
  name[0] = uint8_t(strnlen(model_import.name, 255));
  std::memcpy(name + 1, model_import.name, name[0]);
  const float view_width = camera->view_width;
  int16_t made;
  {
    kept_resource_file kept;
    // The view height keeps the pixel aspect ratio; e.g. a view width of 10 over 400 by 200 pixels
    // gives 5.
    made = new_scene(view_width, view_width * height / width, width, height, 1, model_import.window_position.v,
                     model_import.window_position.h, name);
  }
  if (made == scene_no_memory) return no_memory;
  // Any other result of new_scene is returned shifted up by 2.
  if (made != scene_made) return ai_3d_result(made + 2);
  scene_record* scene = current_scene();
  // The scene is recorded as made before the camera is checked, so a camera failure still leaves
  // it for close_import to close.
  model_import.scene_made = 1;
  model_import.made_scene = scene;
  scene->file_spec.volume = 0;
  scene->file_spec.folder = 0;
  // Any non-finite camera value is reported with the same code as an eye sitting at the target.
  if (!finite(camera->eye, 3) || !finite(camera->target, 3) || !finite(camera->up, 3)) return eye_at_target;
  const vec3 eye{camera->eye[0], camera->eye[1], camera->eye[2]};
  const vec3 target{camera->target[0], camera->target[1], camera->target[2]};
  const vec3 up{camera->up[0], camera->up[1], camera->up[2]};
  // set_camera takes the target first, then the eye, then the up vector.
  switch (set_camera(target, eye, up)) {
    case camera_eye_at_target: return eye_at_target;
    case camera_up_along_view: return up_along_view;
    default: return suite_done;
  }
}

ai_3d_result set_geometry_block(void** block) {
  scene_record* scene = current_scene();
  if (!scene) return suite_no_scene;
  const Handle handle = reinterpret_cast<Handle>(block);
  // Handing over the scene's current block again succeeds without checking it a second time.
  if (handle == scene->geometry_block && handle) return suite_done;
  // Only a handle the module made through the host's calls: anything else is not read at all.
  if (!is_module_handle(handle) || !block_is_acceptable(handle)) return 1;
  // The handle is adopted only once it has passed every check.
  adopt_module_handle(handle);
  drop_geometry_block(scene);
  // Both the old block and any triangle store go, so the scene holds just one form of geometry.
  release_triangle_store(scene);
  scene->geometry_block = handle;
  // The triangle count follows the block's face count, so finish_import sees a scene that is not
  // empty.
  scene->triangles.count = int32_t(geometry_block_counts(handle).faces);
  return suite_done;
}

ai_3d_result begin_geometry_block(const ai_3d_geometry_counts* counts) {
  scene_record* scene = current_scene();
  if (!scene) return suite_no_scene;
  if (!counts) return suite_no_answer_place;
  // The size is computed in 64 bits so large counts cannot wrap; e.g. 1 face with 3 positions, 3
  // normals and 3 uvs needs the header, one face, 36, 36 and 24 bytes.
  const uint64_t bytes = geometry_header_bytes + uint64_t(geometry_face_bytes) * counts->faces +
                         12ull * counts->positions + 12ull * counts->normals + 8ull * counts->uvs;
  // Face counts above the handle limit are refused, which also keeps the count within int32_t for
  // triangles.count.
  if (counts->faces > largest_handle) return 1;
  Handle block = new_geometry_handle(bytes);
  if (!block) return 1;
  std::memset(*block, 0, size_t(bytes));
  auto* head = reinterpret_cast<uint32_t*>(*block);
  // The first four header words hold the counts in the order faces, positions, normals, uvs.
  head[0] = counts->faces;
  head[1] = counts->positions;
  head[2] = counts->normals;
  head[3] = counts->uvs;
  // The 36 bytes of index words after each face's first word are set to all ones, while the object
  // in word 0 stays 0, which block_is_acceptable refuses; so every face must be set before the
  // import can finish.
  for (uint32_t face = 0; face < counts->faces; ++face) std::memset(geometry_face_words(block, face) + 1, 0xFF, 36);
  drop_geometry_block(scene);
  release_triangle_store(scene);
  scene->geometry_block = block;
  scene->triangles.count = int32_t(counts->faces);
  // The form, scene and handle are recorded so the setters below can check that they still fill
  // this block.
  model_import.state = import_geometry_block;
  model_import.scene = scene;
  model_import.geometry = block;
  return suite_done;
}

ai_3d_result set_face(int32_t face, const ai_3d_face_description* description) {
  if (!current_scene()) return suite_no_scene;
  scene_record* scene = scene_filled_by(import_geometry_block);
  // Setters called without a matching begin call answer 1, not out of range.
  if (!scene) return 1;
  if (!description) return suite_no_answer_place;
  const geometry_counts counts = geometry_block_counts(scene->geometry_block);
  if (face < 0 || uint32_t(face) >= counts.faces || !in_range(description->object, 1, highest_object))
    return suite_out_of_range;
  // Each corner's indices must lie inside the counts the block was begun with.
  for (int k = 0; k < 3; ++k)
    if (description->position[k] >= counts.positions || description->normal[k] >= counts.normals ||
        description->uv[k] >= counts.uvs)
      return suite_out_of_range;
  uint32_t* words = geometry_face_words(scene->geometry_block, uint32_t(face));
  // Only the low 3 bits of the edge flags are kept, placed above the object; e.g. object 5 with
  // flags 6 becomes 5 | 6 << 29.
  words[0] = uint32_t(description->object) | (uint32_t(description->edge_flags) & 7u) << edge_flag_shift;
  for (int k = 0; k < 3; ++k) {
    words[face_position_word + k] = description->position[k];
    words[face_normal_word + k] = description->normal[k];
    words[face_uv_word + k] = description->uv[k];
  }
  return suite_done;
}

namespace {

// One value of the block's positions (0), normals (1) or (u,v) pairs (2).
ai_3d_result set_block_value(int which, int32_t index, const float* values) {
  if (!current_scene()) return suite_no_scene;
  scene_record* scene = scene_filled_by(import_geometry_block);
  if (!scene) return 1;
  if (!values) return suite_no_answer_place;
  const geometry_counts counts = geometry_block_counts(scene->geometry_block);
  const uint32_t limits[3] = {counts.positions, counts.normals, counts.uvs};
  if (index < 0 || uint32_t(index) >= limits[which]) return suite_out_of_range;
  const geometry_arrays arrays = geometry_arrays_of(scene->geometry_block);
  float* starts[3] = {arrays.positions + 3 * Size(index), arrays.normals + 3 * Size(index),
                      arrays.uvs + 2 * Size(index)};
  std::memcpy(starts[which], values, (which == 2 ? 2 : 3) * sizeof(float));
  return suite_done;
}

}  // namespace

ai_3d_result set_position(int32_t index, const float position[3]) { return set_block_value(0, index, position); }
ai_3d_result set_normal(int32_t index, const float normal[3]) { return set_block_value(1, index, normal); }
ai_3d_result set_texture_vertex(int32_t index, const float uv[2]) { return set_block_value(2, index, uv); }

ai_3d_result begin_triangle_records(int32_t count) {
  scene_record* scene = current_scene();
  if (!scene) return suite_no_scene;
  // A count of 0 is accepted here, but finish_import refuses a scene with fewer than one triangle.
  if (count < 0) return 1;
  Handle store = new_geometry_handle(uint64_t(count) * sizeof(triangle_record));
  if (!store) return 1;
  std::memset(*store, 0, size_t(count) * sizeof(triangle_record));
  drop_geometry_block(scene);
  release_triangle_store(scene);
  scene->triangles = {count, count, store, 0};
  model_import.state = import_triangle_records;
  model_import.scene = scene;
  model_import.geometry = store;
  return suite_done;
}

ai_3d_result set_triangle(int32_t index, const ai_3d_triangle* description) {
  if (!current_scene()) return suite_no_scene;
  scene_record* scene = scene_filled_by(import_triangle_records);
  if (!scene) return 1;
  if (!description) return suite_no_answer_place;
  // Indices run from 0 to one below the count given to begin_triangle_records.
  if (index < 0 || index >= scene->triangles.count || !in_range(description->object, 1, highest_object))
    return suite_out_of_range;
  triangle_of(*description, reinterpret_cast<triangle_record*>(*scene->triangles.records)[index]);
  return suite_done;
}

ai_3d_result begin_triangle_append() {
  scene_record* scene = current_scene();
  if (!scene) return suite_no_scene;
  drop_geometry_block(scene);
  release_triangle_store(scene);
  scene->triangles.count = 0;
  // The triangle count starts at 0 and triangles are added one at a time by append_triangle.
  begin_triangle_store();
  model_import.state = import_appending;
  model_import.scene = scene;
  model_import.geometry = nullptr;
  return suite_done;
}

ai_3d_result append_triangle(const ai_3d_triangle* description) {
  if (!current_scene()) return suite_no_scene;
  if (!scene_filled_by(import_appending)) return 1;
  if (!description) return suite_no_answer_place;
  if (!in_range(description->object, 1, highest_object)) return suite_out_of_range;
  triangle_record triangle;
  triangle_of(*description, triangle);
  // A failure to store the triangle is answered with 2.
  return add_triangle(triangle) == noErr ? suite_done : 2;
}

ai_3d_result end_triangle_append() {
  if (!current_scene()) return suite_no_scene;
  if (!scene_filled_by(import_appending)) return 1;
  trim_triangle_store();
  return suite_done;
}

ai_3d_result finish_import() {
  scene_record* scene = current_scene();
  if (!scene) return suite_no_scene;
  kept_resource_file kept;
  const bool filled = model_import.state != import_idle && model_import.scene == scene;
  // When the scene was not filled by this import, has no triangles or holds a block that fails the
  // checks, the import is abandoned and any scene it made is closed.
  if (!filled || scene->triangles.count < 1 || (scene->geometry_block && !block_is_acceptable(scene->geometry_block))) {
    close_import();
    return 1;
  }
  if (scene->geometry_block) {
    release_triangle_store(scene);
    // A block replaces the triangle store, and the count is taken again from its face count before
    // the edges are built.
    scene->triangles.count = int32_t(geometry_block_counts(scene->geometry_block).faces);
    build_model_edges(scene);
  } else {
    // Triangle records are packed only to test that they can be; the packed copy is disposed at
    // once.
    Handle packed = pack_scene_model(scene);
    if (!packed) {
      report_error(cannot_pack_message);
      close_import();
      // A packing failure is reported to the user and closes the import, yet the slot still
      // answers suite_done.
      return suite_done;
    }
    DisposeHandle(packed);
  }
  scene->scene_modified = 1;
  split_shared_materials(scene);
  fit_camera(scene);
  adjust_menus();
  // The scene takes the name pending from begin_new_scene, with no folder or volume.
  const size_t length = strnlen(model_import.name, 255);
  scene->file_spec.name[0] = uint8_t(length);
  std::memcpy(scene->file_spec.name + 1, model_import.name, length);
  scene->file_spec.volume = 0;
  scene->file_spec.folder = 0;
  scene_hooks.set_model_window_title(scene);
  scene_hooks.select_model(scene);
  return suite_done;
}

ai_3d_result close_import() {
  kept_resource_file kept;
  scene_record* scene = current_scene();
  // The scene is closed only when this import made it and it is still the current scene; otherwise
  // the front window is selected.
  if (model_import.scene_made && scene && scene == model_import.made_scene)
    close_scene_quietly(scene);
  else
    scene_hooks.select_front_window();
  model_import.scene_made = 0;
  model_import.made_scene = nullptr;
  forget_geometry();
  return suite_done;
}

bool scene_geometry_is_whole(const scene_record* scene) {
  if (scene->geometry_block) return block_is_acceptable(scene->geometry_block);
  const int32_t count = scene->triangles.count;
  // Without a block, no triangles counts as whole; otherwise the record handle must hold at least
  // count records.
  if (count <= 0) return true;
  return scene->triangles.records &&
         GetHandleSize(scene->triangles.records) >= Size(count) * Size(sizeof(triangle_record));
}

void forget_import_of(scene_record* scene) {
  // The import's hold on a scene is dropped when that scene goes away, so later slots do not reach
  // it.
  if (model_import.scene == scene) forget_geometry();
  if (model_import.made_scene == scene) {
    model_import.scene_made = 0;
    model_import.made_scene = nullptr;
  }
}
