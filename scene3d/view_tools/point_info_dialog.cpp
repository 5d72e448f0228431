/*
 * Fills and runs a dialog describing one pixel of the model view: the surface point and normal,
 * the current channel's texel, and the colour texture with its visible extent. fill_point_info
 * resets the 14 texts to "---" and fills those that apply from the pixel record. point_info_dialog
 * fills them for the first pixel and publishes its stack session through shown. It then runs the
 * dialog with a filter that refills the texts when the model window's view is clicked. shown is
 * set only while run_model_dialog runs.
 */
#include "scene3d/view_tools/point_info_dialog.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "imagestore/image/image_record.h"
#include "imagestore/windows/document_windows.h"
#include "scene3d/dialogs/model_dialog_items.h"
#include "scene3d/painting/texture_queries.h"
#include "scene3d/scene.h"
#include "scene3d/view_tools/model_view_tools.h"
#include "scene3d/windows/model_windows.h"
#include "shell/dialog_helpers.h"
#include "toolbox/cursors.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

namespace {

enum : int16_t { close_item = 1, first_value_item = 2 };
// Indexes into point_info_texts: item n is texts[n - 2].
enum : int16_t {
  // Index = item − 2. Items 2 to 4 hold the world point, 5 and 6 the normal, 7 the texture name, 8
  // and 9 its size, 10 and 11 the texel, and 12 to 15 the extent.
  world_x = 0, normal_x = 3, texture_name = 5, texture_width = 6, texel_u = 8, extent_min_u = 10, value_count = 14
};

void set_text(Str255& text, const char* c) {
  // The Pascal string holds a length byte and then the characters; text over 255 is cut.
  const size_t n = std::min<size_t>(std::strlen(c), 255);
  text[0] = uint8_t(n);
  std::memcpy(text + 1, c, n);
}

void set_number(Str255& text, double value) {
  char c[64];
  std::snprintf(c, sizeof c, "%f", value);
  set_text(text, c);
}

void set_integer(Str255& text, int value) {
  char c[16];
  std::snprintf(c, sizeof c, "%d", value);
  set_text(text, c);
}

void set_quoted_name(Str255& text, const unsigned char* name) {
  // The cap of 253 leaves room for the two quotes: a 10 character name gives length 12, with
  // quotes at bytes 1 and 12.
  const uint8_t n = std::min<uint8_t>(name[0], 253);
  text[0] = uint8_t(n + 2);
  text[1] = '"';
  std::memcpy(text + 2, name + 1, n);
  text[n + 2] = '"';
}

void fill_range(point_info_texts* texts, int first, int last, const char* c) {
  for (int i = first; i <= last; ++i) set_text((*texts)[i], c);
}

// Items 7 .. 15 for an object: the current channel's texel, and the colour texture with the extent
// of it that the view shows.
void fill_texture_items(const scene_record* scene, const view_pixel_record& pixel, const object_record& object,
                        point_info_texts* texts) {
  // Only uv sets 0 to 4 are read; any other set leaves the texel items at "---".
  const int16_t set = object.channel_uv_set[current_map_channel];
  if (set >= 0 && set < 5) {
    // uv is 16.16 fixed point: 98304 shows as 1.5.
    set_number((*texts)[texel_u], pixel.uv[set][0] / 65536.0);
    set_number((*texts)[texel_u + 1], pixel.uv[set][1] / 65536.0);
  }
  // The extent and name always come from channel 0's slot, whatever channel is current.
  const int16_t slot = object.channel_slot[0];
  if (slot < 0 || slot >= scene_texture_slots) return;
  // A slot that no visible pixel shows leaves the extent as set here: no extent to show.
  int32_t extent[4] = {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
  visible_texel_extent(0, slot, extent);
  // The four values go to items 12 to 15 in the order visible_texel_extent writes them, each
  // 16.16.
  if (extent[0] != INT32_MIN)
    for (int i = 0; i < 4; ++i) set_number((*texts)[extent_min_u + i], extent[i] / 65536.0);
  // With no image in the slot, the name and size stay "---".
  if (const image_record* image = scene->texture_slots[slot].image) {
    set_quoted_name((*texts)[texture_name], image->header.name);
    set_integer((*texts)[texture_width], image->width);
    set_integer((*texts)[texture_width + 1], image->height);
  }
}

// The dialog while it is open, for the filter (which has no context of its own).
struct point_info_session {
  DialogPtr dialog = nullptr;
  point_info_texts texts{};
};
point_info_session* shown = nullptr;

void show_texts(DialogPtr dialog, const point_info_texts& texts) {
  // Item n gets texts[n − 2] for items 2 to 15.
  for (int16_t i = 0; i < value_count; ++i) SetDialogItemText(dialog_item_handle(dialog, int16_t(first_value_item + i)), texts[i]);
}

// A click in the model's view shows that pixel; the pointer over the document is the arrow.
Boolean point_info_filter(DialogPtr dialog, EventRecord* event, int16_t* item) {
  scene_record* scene = current_scene();
  WindowPtr window = nullptr;
  const int16_t part = FindWindow(event->where, &window);
  // Null events only set the arrow over the document window. Returning false lets the dialog
  // handle the event as usual.
  if (event->what == nullEvent) {
    if (part == inContent && window != nullptr && window == current_document_window) SetCursor(&arrow_cursor);
    return false;
  }
  // Only a mouse-down in the content of this scene's own window, while a session is shown, is
  // handled.
  if (event->what != mouseDown || !shown || !scene || !scene->window || part != inContent ||
      window != reinterpret_cast<WindowPtr>(scene->window))
    return false;
  // GlobalToLocal uses the current port, so the model window's port is set for it and the dialog's
  // port is restored for the text updates.
  SetPort(window);
  Point at = event->where;
  GlobalToLocal(&at);
  SetPort(dialog);
  // Clicks in the window but outside the view's pixels are passed on.
  if (at.v < 0 || at.h < 0 || at.v >= scene->pixel_height || at.h >= scene->pixel_width) return false;
  fill_point_info(scene, at, &shown->texts);
  show_texts(dialog, shown->texts);
  *item = 0;
  return true;
}

dialog_answer handle_point_info_item(DialogPtr, int16_t item, void*) {
  // Any item other than item 1 keeps the dialog open.
  return item == close_item ? dialog_answer::confirm : dialog_answer::stay;
}

}  // namespace

void fill_point_info(const scene_record* scene, Point at, point_info_texts* texts) {
  // Every item is reset first, so nothing from an earlier pixel remains.
  fill_range(texts, 0, value_count - 1, "---");
  const view_pixel_record& pixel = scene->view_pixels[int32_t(at.v) * scene->pixel_width + at.h];
  // An object number above object_count is treated as background.
  const uint8_t object = pixel.object <= scene->object_count ? pixel.object : 0;
  if (object != 0) {
    // The depth is measured along the view direction from the view plane (negative toward the
    // eye), so the surface point lies depth view directions from the pixel's point on that plane.
    const vec3 p = view_pixel_world_point(scene, at.h, at.v) + pixel.depth * scene->camera.view_dir;
    set_number((*texts)[world_x], p.x);
    set_number((*texts)[world_x + 1], p.y);
    set_number((*texts)[world_x + 2], p.z);
    // The normal is fixed point with 4096 as 1.0, so 2048 shows as 0.5. Only x and y are shown, in
    // items 5 and 6.
    set_number((*texts)[normal_x], pixel.normal_x / 4096.0);
    set_number((*texts)[normal_x + 1], pixel.normal_y / 4096.0);
  }
  // On the background, or with no valid channel, item 7 gets the reason from string list 500 and
  // the texture items stay "---".
  if (object == 0 || current_map_channel < 0 || current_map_channel >= map_channels) {
    GetIndString((*texts)[texture_name], point_info_strings,
                 object == 0 ? point_info_background_text : point_info_no_channel_text);
    return;
  }
  fill_texture_items(scene, pixel, scene->objects[object], texts);
}

void point_info_dialog(Point where) {
  scene_record* scene = current_scene();
  // A point outside the view opens no dialog.
  if (!scene || !scene->view_pixels || where.v < 0 || where.h < 0 || where.v >= scene->pixel_height ||
      where.h >= scene->pixel_width)
    return;
  SetCursor(&arrow_cursor);
  point_info_session session;
  session.dialog = new_dialog_centred_half(point_info_dialog_id, nullptr, in_front_of_all);
  // If creation fails, the function returns before shown is set.
  if (!session.dialog) return;
  fill_point_info(scene, where, &session.texts);
  show_texts(session.dialog, session.texts);
  shown = &session;
  run_model_dialog(session.dialog, handle_point_info_item, nullptr, point_info_filter);
  // shown is cleared before the dialog is disposed of and the session goes out of scope.
  shown = nullptr;
  DisposeDialog(session.dialog);
  // The port is set back to the document window, or failing that to the scene's window.
  if (current_document_window) SetPort(current_document_window);
  else if (scene->window) SetPort(reinterpret_cast<WindowPtr>(scene->window));
}
