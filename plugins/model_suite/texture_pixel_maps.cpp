// Texture images exchanged with modules as pixel maps (slots 5 to 8 and 79): an object's texture
// copied out, a map turned into a new document, a document duplicated, an image put into a
// texture slot, and the pixels the host made freed.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "floaters/floater_neighbours.h"
#include "imagestore/compositing/layer_compositing.h"
#include "imagestore/image/image_record.h"
#include "imagestore/layers/layer_marks.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_store.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/document_windows.h"
#include "masks/frisket_state.h"
#include "plugins/model_suite/model_suite.h"
#include "shell/fixed_math.h"
#include "shell/menus/adjust_menus.h"
#include "shell/new_items.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

namespace {

// Upper bound for each side of a module's map in map_is_sound, the largest value an int16_t side
// can hold.
constexpr int32_t largest_side = 32767;
// Highest object index accepted; the indices checked here start at 1.
constexpr int16_t highest_object = scene_object_capacity - 1;
constexpr int16_t wrap_repeat_both_ways = 1;
constexpr int32_t host_pixel_order = 1;

// Counts clones for the whole run of the program. It is incremented before formatting, so the
// first clone is named clone-pixmap-1.
int32_t clone_counter = 0;

// The pixel memory the host made and has not freed: only that is freed by dispose_pixel_map.
std::set<void*>& host_pixels() {
  static std::set<void*> pixels;
  return pixels;
}

// A map's header as the host fills it, with new pixel memory for width x height pixels.
ai_3d_result new_host_map(ai_3d_pixel_map* map, int16_t channel, int16_t width, int16_t height) {
  // Four bytes a pixel with no row padding: a 100 by 50 map takes 20000 bytes and row_bytes is
  // 400.
  const Size bytes = Size(width) * 4 * height;
  // A failed ensure_memory and a failed NewPtr both return suite_no_memory without touching *map.
  if (!ensure_memory(bytes)) return suite_no_memory;
  Ptr pixels = NewPtr(bytes);
  if (!pixels) return suite_no_memory;
  // Recorded before the header is filled, so dispose_pixel_map frees exactly this block.
  host_pixels().insert(pixels);
  *map = {};
  map->map_channel = channel;
  map->width = width;
  map->height = height;
  map->row_bytes = int32_t(width) * 4;
  map->bits_per_pixel = 32;
  map->three = 3;
  map->pixel_order = host_pixel_order;
  map->pixels = pixels;
  return suite_done;
}

uint32_t* map_row(const ai_3d_pixel_map* map, int32_t k) {
  // Row k starts k times row_bytes into the pixels, so padded rows in a module's map are honoured.
  return reinterpret_cast<uint32_t*>(static_cast<char*>(map->pixels) + Size(k) * map->row_bytes);
}

// What a module's map must be before its pixels are read.
bool map_is_sound(const ai_3d_pixel_map* map) {
  // Rows may be padded but never shorter than four bytes a pixel, and both sides lie in 1..32767.
  return map && map->pixels && in_range(map->width, 1, largest_side) && in_range(map->height, 1, largest_side) &&
         int64_t(map->row_bytes) >= int64_t(map->width) * 4;
}

// The map's rows into the image, bottom row first; false when no row buffer can be had.
bool copy_pixel_map_into_image(const ai_3d_pixel_map* map, image_record* image) {
  // One row buffer is reused for every row and freed at the end.
  auto* row = reinterpret_cast<uint32_t*>(NewPtr(Size(map->width) * 4));
  if (!row) return false;
  for (int32_t k = 0; k < map->height; ++k) {
    std::memcpy(row, map_row(map, k), size_t(map->width) * 4);
    // For a map in another byte order, each 32-bit pixel is swapped before it is written.
    if (map->pixel_order != host_pixel_order)
      for (int32_t x = 0; x < map->width; ++x) swap_bytes4(&row[x]);
    // Map row 0 lands on the image's last row: with height 10, k = 0 writes row 9 and k = 9 writes
    // row 0.
    write_pixel_row(&image->image_grid, int16_t(map->height - 1 - k), 0, int16_t(map->width), row);
  }
  DisposePtr(reinterpret_cast<Ptr>(row));
  return true;
}

image_record* make_pixel_map_document(const ai_3d_pixel_map* map) {
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  image_name_info name{};
  char text[128];
  copy_c_text(text, sizeof text, map->name, 127);
  // An empty map name takes the program's next new-item name. Either name is cut to 63 characters.
  if (text[0] == 0) {
    Str255 item_name;
    new_item_name(item_name);
    name.name[0] = uint8_t(std::min<int>(item_name[0], 63));
    std::memcpy(name.name + 1, item_name + 1, name.name[0]);
  } else {
    name.name[0] = uint8_t(std::min<size_t>(std::strlen(text), 63));
    std::memcpy(name.name + 1, text, name.name[0]);
  }
  GetVol(nullptr, &name.volume);
  image_record* image = new_image(int16_t(map->height), int16_t(map->width), &name);
  if (!image) return nullptr;
  if (!copy_pixel_map_into_image(map, image)) {
    dispose_image_record(image);
    return nullptr;
  }
  // From here on the document has a window. Its mask rectangle spans the whole image, and wrapping
  // repeats both ways.
  if (!open_image_window(image)) return nullptr;
  frisket_fields fields = frisket_fields_of(image);
  fields.friskets_rendered = 0;
  fields.frisket_rect = {0, 0, image->height, image->width};
  image->frisket_bytes[0] = image->frisket_bytes[1] = 0;
  image->paper_colour = floater_hooks.new_image_paper_colour();
  image->wrap_on = 1;
  image->wrap_kind = wrap_repeat_both_ways;
  image->changed = 1;
  adjust_menus();
  document_hooks.prepare_method_for_document(image);
  return image;
}

// The image's own pixels (not composited) into a new map named "clone-pixmap-<n>".
ai_3d_result clone_pixel_map(ai_3d_pixel_map* map, image_record* image) {
  if (!image) return suite_no_scene;
  if (const ai_3d_result made = new_host_map(map, 0, image->width, image->height); made != suite_done) return made;
  std::snprintf(map->name, sizeof map->name, "clone-pixmap-%d", int(++clone_counter));
  for (int32_t k = 0; k < image->height; ++k)
    read_pixel_row(&image->image_grid, int16_t(image->height - 1 - k), 0, image->width, map_row(map, k));
  return suite_done;
}

// A module's image: an open document, or none for anything else.
image_record* open_document(ai_3d_image* image) {
  // The pointer is only compared with members of the document ring and never dereferenced. Any
  // value a module passes is answered with an open document or nullptr.
  const auto* wanted = reinterpret_cast<image_record*>(image);
  for (image_record* document : document_ring)
    if (document == wanted) return document;
  return nullptr;
}

}  // namespace

ai_3d_result new_document_from_pixel_map(const ai_3d_pixel_map* map, int32_t, int32_t, ai_3d_image** out) {
  if (!map_is_sound(map)) return suite_out_of_range;
  image_record* image = make_pixel_map_document(map);
  if (out) *out = reinterpret_cast<ai_3d_image*>(image);
  return image ? suite_done : suite_no_memory;
}

ai_3d_result get_texture_pixel_map(ai_3d_pixel_map* map, int32_t object, int16_t map_channel) {
  scene_record* scene = current_scene();
  if (!scene) return suite_no_scene;
  if (!map) return suite_no_answer_place;
  // Objects count from 1 and are capped both by the scene's count and by highest_object. Channels
  // run from 0 to map_channels - 1.
  if (!in_range(object, 1, std::min<int16_t>(scene->object_count, highest_object)) ||
      !in_range(map_channel, 0, map_channels - 1))
    return suite_out_of_range;
  const int16_t slot = scene->objects[object].channel_slot[map_channel];
  // An object channel with no texture image answers suite_done and leaves the map as the caller
  // gave it.
  if (slot < 0 || slot >= scene_texture_slots || !scene->texture_slots[slot].image) return suite_done;
  image_record* image = scene->texture_slots[slot].image;
  if (const ai_3d_result made = new_host_map(map, map_channel, image->width, image->height); made != suite_done)
    return made;
  // Shapes are cached and a row buffer is taken where possible, so each row can be composited from
  // all layers. The buffer is released only if it was obtained.
  cache_all_shape_images(image);
  const bool buffered = alloc_layer_row_buffer(image);
  for (int32_t k = 0; k < image->height; ++k)
    composite_layers_row(image, int16_t(image->height - 1 - k), 0, image->width, map_row(map, k));
  if (buffered) free_layer_row_buffer();
  mark_layers_for_composite(image);
  return suite_done;
}

ai_3d_result duplicate_image_document(ai_3d_image* image, ai_3d_image** copy) {
  ai_3d_pixel_map clone;
  // Any failure, including an image that is not an open document, answers suite_no_scene.
  if (clone_pixel_map(&clone, open_document(image)) != suite_done) return suite_no_scene;
  // Clearing the name makes the copy take a new-item name rather than clone-pixmap-<n>.
  clone.name[0] = 0;
  image_record* document = make_pixel_map_document(&clone);
  // The clone's pixels were made by the host, so this frees them once the document holds its own
  // copy.
  dispose_pixel_map(&clone);
  if (!document) return suite_no_scene;
  if (copy) *copy = reinterpret_cast<ai_3d_image*>(document);
  return suite_done;
}

ai_3d_result attach_texture_image(int32_t texture_slot_number, int32_t object, ai_3d_image* image,
                                  int16_t map_channel) {
  scene_record* scene = current_scene();
  if (!scene) return 1;
  // Each failed check has its own code: 1 for no scene, 2 for an object outside 1..highest_object,
  // 3 for a slot outside the scene's slots.
  if (!in_range(object, 1, highest_object)) return 2;
  if (!in_range(texture_slot_number, 0, scene_texture_slots - 1)) return 3;
  image_record* document = open_document(image);
  if (!document || !in_range(map_channel, 0, map_channels - 1)) return suite_out_of_range;
  texture_slot& slot = scene->texture_slots[texture_slot_number];
  // The slot gets mesh UV projection, and the object's channel is pointed at it using UV set 0.
  slot.projection = projection_mesh_uv;
  slot.image = document;
  scene->objects[object].channel_slot[map_channel] = int16_t(texture_slot_number);
  scene->objects[object].channel_uv_set[map_channel] = 0;
  return suite_done;
}

ai_3d_result dispose_pixel_map(ai_3d_pixel_map* map) {
  if (!map) return suite_done;
  // Only pixels still listed in host_pixels are freed. A second dispose, or memory the module made
  // itself, leaves the memory alone, but the field is cleared either way.
  if (map->pixels && host_pixels().erase(map->pixels)) DisposePtr(static_cast<Ptr>(map->pixels));
  map->pixels = nullptr;
  return suite_done;
}
