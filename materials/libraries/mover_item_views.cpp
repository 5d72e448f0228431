// What the mover shows of the selected item (its preview and its name) and the brush picture
// dialog.
#include <algorithm>
#include <cstring>

#include "brush/brush_library.h"
#include "effects/lighting/light_sets.h"
#include "materials/libraries/library_items.h"
#include "materials/libraries/library_mover.h"
#include "materials/paper.h"
#include "materials/paper_tiling.h"
#include "shell/dialog_helpers.h"
#include "shell/messages.h"
#include "shell/pixel_maps.h"
#include "toolbox/cursors.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

namespace {

enum : int16_t { present_picture_item = 3, new_picture_item = 4 };
enum : int16_t { no_memory_message = 11 };
constexpr uint32_t no_preview_grey = 0xC0C0C0;
// Each gradation is a named resource of the first type; its icon uses the second type under the
// same id.
constexpr ResType gradation_type = four_cc("QJRA"), gradation_icon_type = four_cc("QJRI");
constexpr Size icon_header_bytes = 8;

// A 32-bit block of rows x columns copied into the box.
void copy_pixels_into(DialogPtr dialog, const uint32_t* pixels, int16_t rows, int16_t columns, const Rect& box) {
  // The pixmap header borrows the caller's pixels, and CopyBits stretches rows x columns to the
  // box.
  PixMapHandle map = new_pixmap32_header();
  if (map == nullptr) return;
  set_pixmap32_bounds(map, rows, columns, reinterpret_cast<Ptr>(const_cast<uint32_t*>(pixels)));
  const Rect source = {0, 0, rows, columns};
  CopyBits(reinterpret_cast<BitMap*>(*map), &dialog->portBits, &source, &box, ditherCopy, nullptr);
  (**map).baseAddr = nullptr;
  DisposePixMap(map);
}

// Get1NamedResource searches only the current resource file, so the caller selects the side's file
// first.
bool draw_named_picture(ResType type, ConstStr255Param name, const Rect& box) {
  Handle picture = Get1NamedResource(type, name);
  if (picture == nullptr) return false;
  DrawPicture(reinterpret_cast<PicHandle>(picture), &box);
  return true;
}

// The grain's 8-bit pixels are tiled across the box at their own size rather than stretched.
bool draw_paper(DialogPtr dialog, ConstStr255Param name, const Rect& box) {
  Handle paper = Get1NamedResource(grain_paper_type, name);
  if (paper == nullptr) return false;
  paper_layout layout{};
  if (!read_paper_layout(reinterpret_cast<const uint8_t*>(*paper), GetHandleSize(paper), false, &layout)) return false;
  PixMapHandle map = new_gray_pixmap_header();
  if (map == nullptr) return false;
  HLock(paper);
  set_pixmap8_bounds(map, layout.height, layout.width, reinterpret_cast<Ptr>(grain_paper_bytes(paper)));
  tile_pixmap_into_rect(map, box, &dialog->portBits);
  HUnlock(paper);
  (**map).baseAddr = nullptr;
  DisposePixMap(map);
  return true;
}

// The icon kept under the gradation's id: an 8-byte header whose last two words are its rows
// and columns, then its pixels.
bool draw_gradation_icon(DialogPtr dialog, ConstStr255Param name, const Rect& box) {
  // Loaded with ResLoad off, since only its id is needed to find the icon.
  SetResLoad(false);
  Handle gradation = Get1NamedResource(gradation_type, name);
  SetResLoad(true);
  if (gradation == nullptr) return false;
  short id = 0;
  ResType type;
  Str255 own;
  GetResInfo(gradation, &id, &type, own);
  Handle icon = Get1Resource(gradation_icon_type, id);
  if (icon == nullptr || GetHandleSize(icon) < icon_header_bytes) return false;
  int16_t rows = 0, columns = 0;
  std::memcpy(&rows, *icon + 4, 2);
  std::memcpy(&columns, *icon + 6, 2);
  // Rows x columns x 4 bytes must follow the header: a 32 x 32 icon needs 8 + 4,096 bytes.
  if (rows <= 0 || columns <= 0 || GetHandleSize(icon) < icon_header_bytes + Size(rows) * columns * 4) return false;
  HLock(icon);
  copy_pixels_into(dialog, reinterpret_cast<const uint32_t*>(*icon + icon_header_bytes), rows, columns, box);
  HUnlock(icon);
  return true;
}

// The thumbnail is thumbnail_side pixels square and is disposed once drawn.
bool draw_container_thumbnail(DialogPtr dialog, library_container* lib, ConstStr255Param name, const Rect& box) {
  Handle thumbnail = read_floater_thumbnail(lib, name);
  if (thumbnail == nullptr) return false;
  HLock(thumbnail);
  copy_pixels_into(dialog, reinterpret_cast<const uint32_t*>(*thumbnail), thumbnail_side, thumbnail_side, box);
  DisposeHandle(thumbnail);
  return true;
}

// Container kinds read the side's container; resource kinds switch to the side's resource file and
// restore the previous one. False with no selection or for a kind not handled, and the caller then
// paints grey.
bool draw_selected_item(DialogPtr dialog, const Rect& box) {
  if (!mover.has_selection) return false;
  Str255 name;
  mover_selected_name(name);
  const mover_side& side = mover.sides[mover.selected_side];
  if (mover.container) return draw_container_thumbnail(dialog, side.container, name, box);
  const short saved = CurResFile();
  UseResFile(side.ref);
  bool drawn = false;
  switch (mover.kind) {
    case mover_brushes: drawn = draw_named_picture(brush_picture_type, name, box); break;
    case mover_lighting: drawn = draw_named_picture(light_set_picture_type, name, box); break;
    case mover_papers: drawn = draw_paper(dialog, name, box); break;
    case mover_gradations: drawn = draw_gradation_icon(dialog, name, box); break;
    default: break;
  }
  UseResFile(saved);
  return drawn;
}

// Dialog 48's two pictures.
Handle shown_pictures[2] = {nullptr, nullptr};

// Frames the box, then draws inside it. The present picture uses slot 0 and the new one slot 1; an
// empty slot leaves only the frame.
void draw_picture_item(DialogPtr dialog, int16_t item) {
  Rect box = dialog_item_rect(dialog, item);
  FrameRect(&box);
  InsetRect(&box, 1, 1);
  Handle picture = shown_pictures[item == present_picture_item ? 0 : 1];
  if (picture != nullptr) DrawPicture(reinterpret_cast<PicHandle>(picture), &box);
}

void install_picture_item(DialogPtr dialog, int16_t item) {
  int16_t kind = 0;
  Handle handle = nullptr;
  Rect box;
  GetDialogItem(dialog, item, &kind, &handle, &box);
  SetDialogItem(dialog, item, kind, reinterpret_cast<Handle>(draw_picture_item), &box);
}

// Only keys are mapped; all other events go to ModalDialog.
Boolean picture_dialog_filter(DialogPtr, EventRecord* event, int16_t* item_hit) {
  if (event->what != keyDown && event->what != autoKey) return false;
  *item_hit = button_of_key(event);
  return *item_hit != 0;
}

}  // namespace

// Paints the inside grey when nothing can be drawn.
void draw_mover_preview(DialogPtr dialog, const Rect& box) {
  FrameRect(&box);
  Rect inside = box;
  InsetRect(&inside, 1, 1);
  if (!draw_selected_item(dialog, inside)) {
    set_fore_rgb(no_preview_grey);
    PaintRect(&inside);
    ForeColor(blackColor);
  }
}

// The name is cut to the box width less 2, centred, with its baseline 3 pixels above the bottom: a
// 60-pixel name in a 100-pixel box starts 20 pixels in.
void draw_mover_name(DialogPtr, const Rect& box) {
  EraseRect(&box);
  if (!mover.has_selection) return;
  Str255 name;
  mover_selected_name(name);
  truncate_with_ellipsis(name, int16_t(box.right - box.left - 2));
  MoveTo(int16_t((box.left + box.right - StringWidth(name)) / 2), int16_t(box.bottom - 3));
  DrawString(name);
}

// Shows the present and new pictures in dialog 48, with the name as ^0. On OK (item 1), the
// present resource takes the new picture's bytes. The new picture handle is disposed on every
// path. With no present picture nothing is written, even on OK.
bool set_brush_picture(short file, ConstStr255Param name, Handle picture) {
  const short saved = CurResFile();
  UseResFile(file);
  Handle present = Get1NamedResource(brush_picture_type, name);
  UseResFile(saved);
  ParamText(name, nullptr, nullptr, nullptr);
  DialogPtr dialog = new_dialog_centred_half(brush_picture_dialog_id, nullptr, in_front_of_all);
  if (dialog == nullptr) {
    report_error(no_memory_message);
    DisposeHandle(picture);
    return false;
  }
  SetPort(dialog);
  shown_pictures[0] = present;
  shown_pictures[1] = picture;
  install_picture_item(dialog, present_picture_item);
  install_picture_item(dialog, new_picture_item);
  SetCursor(&arrow_cursor);
  ShowWindow(dialog);
  draw_default_ring(dialog);
  int16_t hit = 0;
  while (hit != 1 && hit != 2) ModalDialog(picture_dialog_filter, &hit);
  DisposeDialog(dialog);
  // Cleared because draw_picture_item reads these only while the dialog exists.
  shown_pictures[0] = shown_pictures[1] = nullptr;
  if (hit != 1 || present == nullptr) {
    DisposeHandle(picture);
    return false;
  }
  // The present resource takes the new picture's bytes, so that a file that cannot take them
  // keeps the old picture.
  UseResFile(file);
  short id = 0;
  ResType type;
  Str255 own;
  GetResInfo(present, &id, &type, own);
  // Loaded so the resize keeps the resource's data in memory to grow or shrink.
  LoadResource(present);
  const Size size = GetHandleSize(picture);
  SetHandleSize(present, size);
  // SetHandleSize can fail and leave the old size, so both MemError and the new size are checked.
  const bool added = MemError() == noErr && GetHandleSize(present) == size;
  if (added) {
    std::memcpy(*present, *picture, size_t(size));
    ChangedResource(present);
    WriteResource(present);
    SetResLoad(false);
    // The brush icon of the same id is removed, loaded only as a handle for removal.
    if (Handle icon = Get1Resource(brush_icon_type, id)) RemoveResource(icon);
    SetResLoad(true);
  }
  DisposeHandle(picture);
  UseResFile(saved);
  return added;
}
