// The 3D file-format suite as a module drives it: each input is a series of calls (slot, number,
// record bytes) reaching the import, the setters, the getters and the object description with
// damaged and hostile values. Slots that open files or dialogs, and the module's own pointers,
// are left out: the records here always lie in the input.
#include <cstdint>
#include <cstring>

#include "plugins/model_suite/model_suite.h"
#include "plugins/plugin_interface.h"
#include "scene3d/scene.h"
#include "scene3d/scene_hooks.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/model_suite_calls.h"
#include "toolbox/memory.h"

namespace {

// Caps the calls per input so that one long input cannot make a run take unbounded time; the loop
// stops at this count or when fewer than suite_call_bytes bytes remain.
constexpr int max_calls = 400;

// Takes the head of scene_list until the ring is empty, then clears the current scene so that the
// next call does not start from a disposed record.
void free_scenes() {
  while (!ring_is_empty(&scene_list)) dispose_scene_record(reinterpret_cast<scene_record*>(scene_list.next));
  set_current_scene(nullptr);
}

// One call. out is scratch for the answer; record is the call's bytes.
void call_slot(uint8_t slot, int32_t n, const uint8_t* record, uint8_t* out) {
  // Slots that take an index get only the low 16 bits of n: for example, n = 0x00010005 gives 5.
  // Slots that take n whole get all 32 bits.
  const auto i16 = int16_t(n);
  // The caller declares record alignas(8), so this float view and the struct casts below are
  // aligned.
  const auto* floats = reinterpret_cast<const float*>(record);
  char path[AI_3D_PATH_SIZE];
  switch (slot) {
    case 0: {
      // Starts null; whatever the getter leaves here is given to dispose_object_description.
      ai_3d_object_description* description = nullptr;
      get_object_description(i16, &description);
      dispose_object_description(description);
      break;
    }
    case 2: {
      uint32_t *first, *second;
      get_importer_values(&first, &second);
      break;
    }
    case 3: set_importer_values(0, uint32_t(n)); break;  // no module to call back
    case 4: mark_scene_modified(); break;
    case 6: {
      ai_3d_pixel_map map{};
      // n carries two arguments: the low 16 bits and the high 16 bits read as signed. For example,
      // n = 0xFFFF0002 gives 2 and -1. The map is disposed only when the getter returns 0.
      if (get_texture_pixel_map(&map, n & 0xFFFF, int16_t(n >> 16)) == 0) dispose_pixel_map(&map);
      break;
    }
    case 10: get_scene_file_path(path); break;
    // The getters write their answer into the scratch out rather than into the call's record.
    case 11: get_view_placement(reinterpret_cast<ai_3d_view_placement*>(out)); break;
    case 12: get_camera(reinterpret_cast<ai_3d_camera*>(out)); break;
    case 14: get_object(i16, reinterpret_cast<ai_3d_object_settings*>(out)); break;
    case 17: get_material(i16, reinterpret_cast<ai_3d_material*>(out)); break;
    case 18: find_object_with_material(i16, reinterpret_cast<int16_t*>(out)); break;
    case 22: get_light(i16, reinterpret_cast<ai_3d_light*>(out)); break;
    case 24: find_texture_user(i16, reinterpret_cast<ai_3d_texture_user*>(out)); break;
    case 25: get_texture_file_path(i16, path); break;
    case 26: get_texture_projection(i16, reinterpret_cast<uint32_t*>(out)); break;
    case 37: get_geometry_counts(reinterpret_cast<ai_3d_geometry_counts*>(out)); break;
    case 38: get_face(n, reinterpret_cast<ai_3d_face_description*>(out)); break;
    case 39: get_position(n, reinterpret_cast<float*>(out)); break;
    case 41: get_texture_vertex(n, reinterpret_cast<float*>(out)); break;
    case 43: get_triangle(n, reinterpret_cast<ai_3d_triangle*>(out)); break;
    case 45: begin_new_scene(); break;
    case 47: set_new_scene_placement(reinterpret_cast<const ai_3d_view_placement*>(record)); break;
    case 48: new_scene_with_camera(reinterpret_cast<const ai_3d_camera*>(record)); break;
    case 49: set_object_count(i16); break;
    // Reads from out, which at this point holds this call's record bytes, copied in just before
    // the call.
    case 50: set_object(i16, reinterpret_cast<const ai_3d_object_settings*>(out)); break;
    case 51: set_material_count(i16); break;
    case 52: set_material(i16, reinterpret_cast<const ai_3d_material*>(record)); break;
    case 53: set_light_count(i16); break;
    case 54: set_ambient(reinterpret_cast<const ai_3d_ambient*>(record)); break;
    case 55: set_light(i16, reinterpret_cast<const ai_3d_light*>(record)); break;
    case 56: set_texture_kind(i16, reinterpret_cast<const ai_3d_texture_user*>(record)); break;
    case 58: set_texture_projection(i16, reinterpret_cast<const uint32_t*>(record)); break;
    case 60: set_texture_amount(i16, floats[0]); break;
    case 61: set_background(reinterpret_cast<const ai_3d_background*>(record)); break;
    case 64: set_unlit(uint8_t(n)); break;
    case 65: {
      // A block the module made, of the call's bytes.
      void** block = host_new_handle(int32_t(suite_call_record_bytes));
      if (!block) break;
      std::memcpy(*block, record, suite_call_record_bytes);
      // A nonzero result means the block was not taken, so it is disposed here; on 0 the suite
      // keeps it.
      if (set_geometry_block(block) != 0) host_dispose_handle(block);
      break;
    }
    case 66: begin_geometry_block(reinterpret_cast<const ai_3d_geometry_counts*>(record)); break;
    case 67: set_face(n, reinterpret_cast<const ai_3d_face_description*>(record)); break;
    case 68: set_position(n, floats); break;
    case 69: set_normal(n, floats); break;
    case 70: set_texture_vertex(n, floats); break;
    // Only the low 16 bits of n are used as the count.
    case 71: begin_triangle_records(n & 0xFFFF); break;
    case 72: set_triangle(n, reinterpret_cast<const ai_3d_triangle*>(record)); break;
    case 73: begin_triangle_append(); break;
    case 74: append_triangle(reinterpret_cast<const ai_3d_triangle*>(record)); break;
    case 75: end_triangle_append(); break;
    case 76: finish_import(); break;
    case 77: close_import(); break;
    default: break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_start();
  // Clears every hook, then sets only the file-close notice, so that no window code is reached.
  scene_hooks = {};
  scene_hooks.notify_file_close = notify_file_close;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_run run;
  // Each input starts from a blank import, whatever the previous input left.
  model_import = import_state{};
  uint8_t out[sizeof(ai_3d_object_settings)] = {};
  // Each call is suite_call_bytes long: byte 0 is the slot, bytes 1 to 4 are n and the rest is the
  // record. A trailing fragment shorter than one call is ignored.
  for (int calls = 0; size >= suite_call_bytes && calls < max_calls; ++calls, data += suite_call_bytes,
           size -= suite_call_bytes) {
    int32_t n = 0;
    // Copied with memcpy because data + 1 is not aligned; n is taken in host byte order.
    std::memcpy(&n, data + 1, 4);
    alignas(8) uint8_t record[suite_call_record_bytes];
    std::memcpy(record, data + 5, sizeof record);
    // set_object takes its settings from the scratch, so that a getter's answer can be handed back.
    std::memcpy(out, record, sizeof record);
    call_slot(data[0], n, record, out);
  }
  // The import is closed and the scenes are freed before run is destroyed, so that the block check
  // in ~fuzz_run sees only what the calls truly left behind.
  close_import();
  free_scenes();
  // Reset again so that the import state keeps no pointers into the scenes just freed.
  model_import = import_state{};
  return 0;
}
