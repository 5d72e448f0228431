/*
 * Makes a 65-column by 64-row picture of the current document by sampling its bounds on a Fixed
 * grid, and stores it in the open brush library's resource file under a brush name.
 * save_brush_picture makes the library the current resource file and restores the previous one on
 * each exit after the switch. It asks before replacing a picture of the same name, then writes the
 * new picture under the old id or a fresh id of 32 or more, and removes that id's icon.
 */
#include "brush/brush_picture.h"

#include "brush/brush_library.h"
#include "brush/colour_samplers.h"
#include "floaters/selection_state.h"
#include "shell/messages.h"
#include "shell/pixel_maps.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

constexpr int16_t picture_rows = 64, picture_columns = 65;
constexpr int16_t first_saved_picture_id = 32;  // lower ids come with a library
constexpr int16_t replace_picture_alert = 8, answer_replace = 1;
constexpr int16_t message_list = 1, supplied_kind_item = 128, saved_kind_item = 129;

}  // namespace

Handle make_thumbnail_picture() {
  image_record* document = current_document;
  if (document == nullptr) return nullptr;
  uint8_t marquee = 0, floating = 0;
  selection_state(document, &marquee, &floating);
  const Rect area = document->header.bounds;
  // The steps are 16.16 image pixels per sample. For example, a width of 640 gives a column_step
  // of about 9.85, so column j samples left + floor(j × 9.85), and the last column lands at 630. A
  // third of the row step goes to the sampler as its last argument.
  const Fixed row_step = Fixed((int64_t(area.bottom - area.top) << 16) / picture_rows);
  const Fixed column_step = Fixed((int64_t(area.right - area.left) << 16) / picture_columns);
  // 64 × 65 × 4 = 16640 bytes, freed once the picture has been made from them.
  auto* pixels = reinterpret_cast<uint32_t*>(NewPtr(Size(picture_rows) * picture_columns * 4));
  if (pixels == nullptr) return nullptr;
  for (int16_t i = 0; i < picture_rows; ++i)
    for (int16_t j = 0; j < picture_columns; ++j)
      pixels[i * picture_columns + j] =
          sample_image_color(document, int16_t(area.left + ((int64_t(j) * column_step) >> 16)),
                             int16_t(area.top + ((int64_t(i) * row_step) >> 16)), row_step / 3);
  PicHandle picture = picture_of_pixels(pixels, picture_rows, picture_columns);
  DisposePtr(reinterpret_cast<Ptr>(pixels));
  return reinterpret_cast<Handle>(picture);
}

bool save_brush_picture(ConstStr255Param name) {
  if (brush_library.file == -1) return false;
  const short saved = CurResFile();
  UseResFile(brush_library.file);
  // Loading is off during the lookup, since only the resource's presence and id are needed, not
  // its data.
  SetResLoad(false);
  Handle old = Get1NamedResource(brush_picture_type, name);
  SetResLoad(true);
  short old_id = 0;
  if (old != nullptr) {
    ResType type;
    Str255 old_name;
    GetResInfo(old, &old_id, &type, old_name);
    Str255 kind;
    // The alert's text names the picture's kind: ids below 32 came with the library, while others
    // were saved.
    GetIndString(kind, message_list, old_id < first_saved_picture_id ? supplied_kind_item : saved_kind_item);
    ParamText(kind, name, reinterpret_cast<ConstStr255Param>(""), reinterpret_cast<ConstStr255Param>(""));
    // Any answer other than 1 keeps the old picture and reports nothing stored.
    if (show_caution_alert(replace_picture_alert) != answer_replace) {
      UseResFile(saved);
      return false;
    }
  }
  // The new picture exists before the old one goes.
  Handle picture = make_thumbnail_picture();
  bool stored = false;
  if (picture != nullptr) {
    // A replacement reuses the old id. New ids are drawn until one is 32 or more, so saved
    // pictures never take the supplied range.
    short id = old_id;
    if (old != nullptr) {
      RemoveResource(old);
      // The handle is disposed only after a successful removal.
      if (ResError() == noErr) DisposeHandle(old);
    } else {
      do id = UniqueID(brush_picture_type);
      while (id < first_saved_picture_id);
    }
    // The picture is added only when the id is free; otherwise stored stays false and the new
    // picture is disposed below.
    if (Get1Resource(brush_picture_type, id) == nullptr) {
      AddResource(picture, brush_picture_type, id, name);
      stored = ResError() == noErr;
    }
    if (stored) {
      WriteResource(picture);
      // The icon of the old picture goes with it; the drawer makes a new one from this picture.
      SetResLoad(false);
      if (Handle icon = Get1Resource(brush_icon_type, id)) {
        RemoveResource(icon);
        DisposeHandle(icon);
      }
      SetResLoad(true);
      // Writes the map and data to the file, then flushes the library's volume.
      UpdateResFile(brush_library.file);
      FlushVol(nullptr, brush_library.volume);
    } else {
      DisposeHandle(picture);
    }
  }
  UseResFile(saved);
  return stored;
}
