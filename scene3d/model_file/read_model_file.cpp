/*
 * Opens a model file as a new scene. When the file is already open, its scene is brought forward
 * instead. Otherwise the header and geometry block are read and checked, a scene is made, the
 * header's records are copied in, texture, background and reflection images are located, and the
 * view is prepared. Each stored image name is split into folder and name and tried in its stored
 * place, under program_folder_volume, in the search folder, and finally through a file dialog;
 * every fallback marks the scene modified. open_model_file owns the file, header and geometry
 * until the geometry passes to the scene, so any early return releases them.
 */
#include "scene3d/model_file/read_model_file.h"

#include <algorithm>
#include <cstring>

#include "imagestore/image/image_record.h"
#include "scene3d/geometry_block.h"
#include "scene3d/model_file/file_block.h"
#include "scene3d/model_file/model_header.h"
#include "scene3d/render/shading_tables.h"
#include "scene3d/render/texture_bands.h"
#include "scene3d/render/texture_projection.h"
#include "scene3d/scene.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/triangle_store.h"
#include "shell/messages.h"
#include "shell/pstrings.h"
#include "shell/resource_ids.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

constexpr int16_t damaged_message = 11, no_memory_for_header_message = 19;
constexpr short where_is_texture_item = 45;
constexpr short program_folder_volume = -2;
constexpr int16_t wrap_repeat_both_ways = 1;

scene_record* scene_of_file(const file_spec_record& spec) {
  // Matches on volume, folder and name. The cast relies on each scene beginning with its ring
  // node.
  for (ring_node* node = scene_list.next; node != &scene_list; node = node->next) {
    auto* scene = reinterpret_cast<scene_record*>(node);
    if (scene->file_spec.volume == spec.volume && scene->file_spec.folder == spec.folder &&
        equal_pstring(scene->file_spec.name, spec.name))
      return scene;
  }
  return nullptr;
}

// The dialog's prompt: the format's first "%s" replaced by the stored name, which is only ever
// an argument.
void texture_prompt(ConstStr255Param stored_name, Str255 prompt) {
  Str255 format;
  GetIndString(format, model_strings, where_is_texture_item);
  const auto* begin = format + 1;
  const auto* end = begin + format[0];
  const unsigned char marker[] = {'%', 's'};
  // at is end when the format has no "%s". For example, a format "Where is %s?" with the name
  // "wood" gives "Where is wood?".
  const auto* at = std::search(begin, end, marker, marker + 2);
  prompt[0] = 0;
  auto append = [&](const unsigned char* from, Size count) {
    // Each piece is cut so the prompt never passes 255 characters.
    const Size room = std::min<Size>(count, 255 - prompt[0]);
    std::memcpy(prompt + 1 + prompt[0], from, room);
    prompt[0] = uint8_t(prompt[0] + room);
  };
  append(begin, at - begin);
  // Without a marker the prompt is the whole format.
  if (at == end) return;
  append(stored_name + 1, stored_name[0]);
  append(at + 2, end - at - 2);
}

image_record* open_image_at(const file_spec_record& spec, bool as_texture) {
  // An empty name is never passed to the open hook.
  if (spec.name[0] == 0) return nullptr;
  return scene_hooks.open_image_file(spec, as_texture, true);
}

// The folder's volume and directory through the default-directory calls, the previous default
// restored afterwards; false when the folder cannot be made the default.
bool resolve_folder(ConstStr255Param folder, int16_t* volume, int32_t* directory) {
  WDPBRec saved{};
  // The current default is saved so it can be put back after the lookup.
  if (PBHGetVol(&saved, false) != noErr) return false;
  Str255 path;
  copy_pstring(path, folder);
  WDPBRec change{};
  change.ioNamePtr = path;
  // Setting the default by path and reading it back gives the folder's volume and directory id.
  if (PBHSetVol(&change, false) != noErr) return false;
  WDPBRec now{};
  const bool known = PBHGetVol(&now, false) == noErr;
  WDPBRec restore{};
  restore.ioVRefNum = saved.ioWDVRefNum;
  restore.ioWDDirID = saved.ioWDDirID;
  // The previous default is restored even when reading the new one failed.
  PBHSetVol(&restore, false);
  if (!known) return false;
  *volume = now.ioWDVRefNum;
  *directory = int32_t(now.ioWDDirID);
  return true;
}

// Releases what the reader holds when it stops early.
struct open_model_file {
  // Each non-null member is released; a member set to null beforehand is left alone.
  file_block* file = nullptr;
  model_header* header = nullptr;
  Handle geometry = nullptr;

  ~open_model_file() {
    if (file) close_file_block(file);
    if (header) DisposePtr(reinterpret_cast<Ptr>(header));
    if (geometry) DisposeHandle(geometry);
  }
};

// Reads and checks the header and the geometry block; false when the model cannot be opened
// (the user has been told).
bool read_model_parts(open_model_file& model) {
  Size length = 0;
  uint8_t version_bytes[2];
  // The file must reach at least the end of the version word, 10 bytes.
  if (!file_block_length(model.file, &length) || length < model_version_offset + 2) {
    report_error(damaged_message);
    return false;
  }
  seek_file_block(model.file, model_version_offset);
  if (read_file_block(model.file, version_bytes, 2) != noErr) {
    report_error(damaged_message);
    return false;
  }
  // The word at offset 8, assembled big-endian.
  const model_header_form* form = model_header_form_of(int16_t(version_bytes[0] << 8 | version_bytes[1]));
  if (!form) {
    // An unknown version only beeps; every other failure reports the damaged message.
    scene_beep();
    return false;
  }
  if (length <= form->header_bytes) {
    report_error(damaged_message);
    return false;
  }
  model.header = reinterpret_cast<model_header*>(NewPtrClear(sizeof(model_header)));
  Ptr bytes = NewPtr(form->header_bytes);
  if (!model.header || !bytes) {
    if (bytes) DisposePtr(bytes);
    // Only the current form's large header gets the no-memory message.
    report_error(form->version == model_version_current ? no_memory_for_header_message : damaged_message);
    return false;
  }
  // After this read the mark sits at the end of the header, so the geometry read goes on from
  // there without a seek.
  seek_file_block(model.file, 0);
  const bool read = read_file_block(model.file, bytes, form->header_bytes) == noErr;
  if (read) read_model_header(reinterpret_cast<const uint8_t*>(bytes), form, *model.header);
  DisposePtr(bytes);
  if (!read || !model_header_is_sound(*model.header, length)) {
    report_error(damaged_message);
    return false;
  }

  const Size geometry_bytes = model.header->geometry_bytes;
  // When scene_ensure_memory fails, geometry stays null and the damaged message is shown.
  if (scene_ensure_memory(geometry_bytes)) model.geometry = NewHandle(geometry_bytes);
  if (!model.geometry) {
    report_error(damaged_message);
    return false;
  }
  // Locked so the block cannot move during the read.
  HLock(model.geometry);
  const bool block_read = read_file_block(model.file, *model.geometry, geometry_bytes) == noErr;
  HUnlock(model.geometry);
  // The file is no longer needed. Nulling it keeps the destructor from closing it twice.
  close_file_block(model.file);
  model.file = nullptr;
  // The block is swapped only when it was read whole.
  if (block_read) swap_geometry_block(model.geometry);
  if (!block_read || !geometry_fits_header(model.geometry, *model.header)) {
    report_error(damaged_message);
    return false;
  }
  return true;
}

void copy_header_into_scene(const model_header& header, scene_record* scene) {
  const model_header_form* form = header.form;
  scene->view_width = header.world_width;
  scene->view_height = header.world_height;
  scene->object_count = header.object_count;
  scene->material_count = header.material_count;
  // Only the form's entries are copied. light_limit is set to the capacity, not the header's
  // value.
  std::copy_n(header.materials, form->material_entries, scene->materials);
  std::copy_n(header.ambient, 3, scene->ambient);
  scene->light_count = header.light_count;
  scene->light_limit = scene_light_capacity;
  std::copy_n(header.lights, scene_light_capacity, scene->lights);
  scene->lighting_scale = header.lighting_scale;
  // Objects and slots up to the form's table size, including entry 0.
  std::copy_n(header.objects, form->table_entries, scene->objects);
  std::copy_n(header.texture_slots, form->table_entries, scene->texture_slots);
  scene->camera = header.camera;
  scene->lighting_option = uint8_t(header.lighting_option);
  scene->triangles.count = int32_t(header.triangle_count);
}

// A slot whose texture is not found is left free, and the channels that named it lose it.
void open_textures(const model_header& header, scene_record* scene, uint8_t* changed,
                   file_spec_record* search_folder) {
  for (int16_t slot = 0; slot < header.form->table_entries; ++slot) {
    // A slot with no stored name is skipped.
    if (header.texture_names[slot][0] == 0) continue;
    image_record* image = open_texture_by_name(header.texture_names[slot], changed, search_folder, true);
    if (image) {
      scene->texture_slots[slot].image = image;
      scene_hooks.set_texture_window_title(image);
      continue;
    }
    // Each channel of objects 1 to object_count that named the missing slot loses both its slot
    // and its UV set.
    for (int16_t i = 1; i <= scene->object_count; ++i) {
      object_record& object = scene->objects[i];
      for (int channel = 0; channel < map_channels; ++channel) {
        if (object.channel_slot[channel] != slot) continue;
        object.channel_slot[channel] = -1;
        object.channel_uv_set[channel] = -1;
      }
    }
    *changed = 1;
  }
}

void open_background_images(const model_header& header, scene_record* scene, uint8_t* changed,
                            file_spec_record* search_folder) {
  scene->background_shown = header.background_shown;
  scene->background_color = header.background_color;
  std::copy_n(header.background_values, 3, scene->background_values);
  scene->background_image = nullptr;
  scene->reflection_image = nullptr;
  if (header.background_name[0] != 0) {
    scene->background_image = open_texture_by_name(header.background_name, changed, search_folder, false);
    // The background buffer is rebuilt only when the background image opened.
    if (scene->background_image) scene_hooks.rebuild_background_buffer(scene);
  }
  if (header.reflection_name[0] != 0)
    scene->reflection_image = open_texture_by_name(header.reflection_name, changed, search_folder, false);
}

// Rasterises the new view, readies its shading and texture coordinates, and marks the bands of
// the texture the current map channel paints.
void prepare_view(scene_record* scene) {
  rasterize_scene();
  rebuild_shading();
  fill_projected_uvs();
  // Reset on every call. Bands are marked only when a map channel is current, an object is
  // selected and that channel has a slot.
  scene->band_slot = -1;
  int16_t object;
  if (current_map_channel < 0 || !selected_object(&object)) return;
  const int16_t slot = scene->objects[object].channel_slot[current_map_channel];
  if (slot != -1) mark_visible_texture_bands(slot);
}

}  // namespace

void split_texture_name(ConstStr255Param stored_name, Str255 folder, Str255 name) {
  Str255 path;
  copy_pstring(path, stored_name);
  const int length = path[0];
  int last_separator = 0;
  for (int i = 1; i <= length; ++i) {
    // A colon becomes a backslash unless a backslash follows it. For example, "A:B:c.pict" becomes
    // "A\B\c.pict" with the last separator at 4, giving folder "A\B" (3) and name "c.pict" (6).
    if (path[i] == ':' && !(i < length && path[i + 1] == '\\')) path[i] = '\\';
    if (path[i] == '\\') last_separator = i;
  }
  // With no separator the folder is empty and the whole path is the name.
  folder[0] = uint8_t(last_separator > 0 ? last_separator - 1 : 0);
  std::memcpy(folder + 1, path + 1, folder[0]);
  name[0] = uint8_t(length - last_separator);
  std::memcpy(name + 1, path + 1 + last_separator, name[0]);
}

void split_texture_path(ConstStr255Param stored_name, file_spec_record* spec, const file_spec_record& model_folder) {
  Str255 folder;
  split_texture_name(stored_name, folder, spec->name);
  // An empty folder with a name as long as the stored one means there was no separator, so the
  // model's folder is used.
  if (folder[0] == 0 && spec->name[0] == stored_name[0]) {
    spec->volume = model_folder.volume;
    spec->folder = model_folder.folder;
    return;
  }
  // A name with a separator at its start names the root of the default volume.
  if (folder[0] == 0) folder[++folder[0]] = '\\';
  // An unresolved folder leaves volume 0 and folder 0, and the first open is still tried with
  // them.
  if (!resolve_folder(folder, &spec->volume, &spec->folder)) {
    spec->volume = 0;
    spec->folder = 0;
  }
}

image_record* open_texture_by_name(ConstStr255Param stored_name, uint8_t* changed, file_spec_record* search_folder,
                                   bool as_texture) {
  file_spec_record spec{};
  split_texture_path(stored_name, &spec, *search_folder);
  image_record* image = open_image_at(spec, as_texture);
  if (!image) {
    *changed = 1;
    // Second try: the stored name under program_folder_volume, with folder 0.
    spec.volume = program_folder_volume;
    spec.folder = 0;
    image = open_image_at(spec, as_texture);
  }
  if (!image) {
    *changed = 1;
    // Third try: the search folder, the model's own until the user picks an image elsewhere.
    spec.volume = search_folder->volume;
    spec.folder = search_folder->folder;
    image = open_image_at(spec, as_texture);
  }
  if (!image) {
    *changed = 1;
    Str255 prompt;
    texture_prompt(stored_name, prompt);
    file_spec_record chosen{};
    // A chosen image becomes the search folder, so later names in the same read try it third.
    if (scene_hooks.choose_image_file(prompt, &chosen)) {
      image = scene_hooks.open_image_file(chosen, as_texture, false);
      if (image) {
        search_folder->volume = chosen.volume;
        search_folder->folder = chosen.folder;
      } else {
        *changed = 1;
      }
    }
  }
  // Every image returned has wrapping on; one not yet wrapping is set to repeat both ways with
  // zero offsets.
  if (image && !image->wrap_on) {
    image->wrap_on = 1;
    image->wrap_kind = wrap_repeat_both_ways;
    image->wrap_offset = 0;
    image->wrap_extra[0] = image->wrap_extra[1] = 0;
  }
  return image;
}

void read_model_file(const file_spec_record& spec) {
  // A file already open is only brought forward.
  if (scene_record* open = scene_of_file(spec)) {
    scene_hooks.select_model(open);
    return;
  }
  // The search starts in the model file's own folder.
  file_spec_record search_folder = spec;
  open_model_file model;
  model.file = open_file_spec(spec);
  if (!model.file || !read_model_parts(model)) return;
  const model_header& header = *model.header;

  const int16_t made = new_scene(header.world_width, header.world_height, header.view_width, header.view_height, 1,
                                 header.window_top, header.window_left, spec.name);
  if (made != scene_made) {
    // Running out of memory reports the damaged message; any other failure beeps. Either way the
    // front window is selected again.
    if (made == scene_no_memory)
      report_error(damaged_message);
    else
      scene_beep();
    scene_hooks.select_front_window();
    return;
  }
  scene_record* scene = current_scene();
  // Ownership of the geometry passes to the scene; nulling it keeps the destructor from freeing
  // it.
  scene->geometry_block = model.geometry;
  model.geometry = nullptr;
  release_triangle_store(scene);

  uint8_t changed = 0;
  copy_header_into_scene(header, scene);
  open_textures(header, scene, &changed, &search_folder);
  scene->file_spec = spec;
  // The oldest form has no background fields.
  if (header.form->has_background) open_background_images(header, scene, &changed, &search_folder);
  // The scene is marked modified whenever an image was not found where its stored name pointed.
  scene->scene_modified = changed;

  prepare_view(scene);
  scene_hooks.set_model_window_title(scene);
  scene_hooks.select_model(scene);
  build_model_edges(scene);
  split_shared_materials(scene);
}
