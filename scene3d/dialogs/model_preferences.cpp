/*
 * Holds the process-wide 3D preferences and moves them to and from a 16-byte resource in the
 * preferences file. encode and decode handle the byte layout. load fills model_preferences from
 * the resource, or with the defaults. save replaces the resource. install points the scene hooks
 * at the live record, so later edits take effect without installing again. load and save both
 * switch the current resource file and restore the caller's one afterwards.
 */
#include "scene3d/dialogs/model_preferences.h"

#include <bit>
#include <cstring>

#include "scene3d/scene_hooks.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

model_preferences_record model_preferences = default_model_preferences;

namespace {

constexpr ResType model_preferences_type = four_cc("MDLP");
constexpr short model_preferences_id = 0;
const unsigned char no_name[] = {0};

void put_be16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v >> 8);
  p[1] = uint8_t(v);
}
void put_be32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (24 - 8 * i));
}
uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

}  // namespace

void encode_model_preferences(const model_preferences_record& record, uint8_t* bytes) {
  std::memset(bytes, 0, model_preferences_size);
  put_be16(bytes + 0, uint16_t(record.drag_draw_mode));
  // Low byte first, unlike every other field, as the stored layout requires.
  bytes[2] = uint8_t(record.linked_placements);
  bytes[3] = uint8_t(record.linked_placements >> 8);
  put_be32(bytes + 4, record.new_scene_background);
  put_be32(bytes + 8, record.wireframe_colour);
  // The float's bit pattern is stored unchanged, in big-endian order like the colours.
  put_be32(bytes + 12, std::bit_cast<uint32_t>(record.normal_blend));
}

// A drag mode or blend outside its range (a damaged file) is taken as its default.
model_preferences_record decode_model_preferences(const uint8_t* bytes) {
  // Fields fill the aggregate in declaration order; the two colours are taken as they are, with no
  // check.
  model_preferences_record record = {int16_t(be16(bytes + 0)), uint16_t(bytes[2] | bytes[3] << 8), be32(bytes + 4),
                                     be32(bytes + 8), std::bit_cast<float>(be32(bytes + 12))};
  if (record.drag_draw_mode < 1 || record.drag_draw_mode > 6)
    record.drag_draw_mode = default_model_preferences.drag_draw_mode;
  // Written as a negated range test so that a NaN, which fails both comparisons, also falls back
  // to the default.
  if (!(record.normal_blend >= -1.0f && record.normal_blend <= 1.0f))
    record.normal_blend = default_model_preferences.normal_blend;
  return record;
}

void load_model_preferences(short preferences_file) {
  const short saved = CurResFile();
  UseResFile(preferences_file);
  // Reset first, so a missing or wrong-size resource leaves the defaults rather than whatever was
  // held before.
  model_preferences = default_model_preferences;
  if (Handle stored = Get1Resource(model_preferences_type, model_preferences_id)) {
    if (GetHandleSize(stored) == model_preferences_size)
      model_preferences = decode_model_preferences(reinterpret_cast<const uint8_t*>(*stored));
    ReleaseResource(stored);
  }
  UseResFile(saved);
}

void install_model_preferences() {
  // The lambdas read the global each time they are called, so a confirmed preferences dialog
  // changes what the next new scene gets.
  scene_hooks.new_scene_background = [] { return model_preferences.new_scene_background; };
  scene_hooks.normal_blend = [] { return model_preferences.normal_blend; };
}

void save_model_preferences(short preferences_file) {
  Handle bytes = NewHandle(model_preferences_size);
  if (!bytes) return;
  encode_model_preferences(model_preferences, reinterpret_cast<uint8_t*>(*bytes));
  const short saved = CurResFile();
  UseResFile(preferences_file);
  // Resource loading is switched off while the old resource is looked up, since only its handle is
  // needed to remove it.
  SetResLoad(false);
  Handle old = Get1Resource(model_preferences_type, model_preferences_id);
  SetResLoad(true);
  if (old) {
    RemoveResource(old);
    DisposeHandle(old);
  }
  // bytes becomes the resource's handle; after writing, DetachResource releases it from the
  // resource map so that the DisposeHandle below frees it whether or not AddResource succeeded.
  AddResource(bytes, model_preferences_type, model_preferences_id, no_name);
  if (ResError() == noErr) {
    WriteResource(bytes);
    DetachResource(bytes);
  }
  DisposeHandle(bytes);
  // Writes the changed resource map and data out to the file.
  UpdateResFile(preferences_file);
  UseResFile(saved);
}
