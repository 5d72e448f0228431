/*
 * Runs the Define Pattern command and keeps the tiling choice it uses. define_pattern_dialog
 * checks that there is a selection or a non-group floater, shrinks that area into a thumbnail by
 * bilinear resampling, and opens an effect dialog whose preview repeats the thumbnail by the
 * chosen tiling mode and shift. The mode and shift fraction live in pattern_remembered, which the
 * dialog callbacks and store_pattern share. dialog_state holds the source, rectangle, thumbnail
 * pixels, slider and typed name only while one dialog runs. On OK, store_pattern takes the pattern
 * again from the document, gives it wrap values and the document's resolution, and writes it to
 * the pattern library.
 */
#include "materials/libraries/define_pattern_command.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "brush/clone_source.h"
#include "effects/effect_dialog.h"
#include "floaters/duplicate_layer_item.h"
#include "floaters/floater_neighbours.h"
#include "floaters/floater_records.h"
#include "floaters/selection_state.h"
#include "effects/resampling/resample_rows.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/pixels/pixel_rows.h"
#include "materials/libraries/item_libraries.h"
#include "materials/libraries/library_drawers.h"
#include "materials/libraries/library_items.h"
#include "materials/paper_dialog_items.h"
#include "shell/dialog_helpers.h"
#include "shell/messages.h"
#include "shell/name_dialog.h"
#include "shell/preview_box/effect_preview.h"
#include "shell/sliders.h"
#include "toolbox/controls.h"
#include "toolbox/cursors.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

// Handed to the effect dialog by address and size, besides being read and written directly by the
// callbacks below.
pattern_tiling_settings pattern_remembered;

namespace {

// The mode radio buttons are items 4 to 6 for modes 1 to 3, so a mode is its item number minus 3.
enum : int16_t { preview_item = 3, first_mode_item = 4, last_mode_item = 6, shift_item = 7, name_item = 8 };
enum : int16_t { best_fit_item = 9 };
enum : int16_t { shift_title = 101 };                 // string list 2
enum : int16_t { new_item_base_name = 6 };            // string list 1
enum : int16_t { no_memory_message = 11, no_floater_message = 249, name_too_long_message = 335 };
constexpr int16_t title_font = 3, title_size = 9;
// One slider step is 256 of the 65,536 that stand for a whole side, so the slider has 256 steps
// from 0 to the full width or height.
constexpr Fixed shift_step = 1 << 8;

// What the open dialog works on and shows.
struct pattern_dialog_state {
  image_record* source = nullptr;
  Rect rect = {};
  // Owns the thumbnail's packed pixels; thumbnail.pixels points into this buffer, so it must not
  // be reassigned while the dialog is open.
  std::vector<uint32_t> pixels;
  pattern_thumbnail thumbnail = {};
  dialog_slider* slider = nullptr;
  // The slider's 16.16 value; 65,536 is a shift of the whole side.
  Fixed slider_value = 0;
  Str255 name = {};
};
pattern_dialog_state dialog_state;

struct thumbnail_reader {
  image_record* source;
  Rect rect;
  int16_t next_row;
};
// Feeds the resampler the rectangle's rows from the top down, one row per call, with next_row
// counting from 0.
void thumbnail_source_row(void* context, uint32_t* row) {
  auto* reader = static_cast<thumbnail_reader*>(context);
  read_pixel_row(&reader->source->image_grid, int16_t(reader->rect.top + reader->next_row++), reader->rect.left,
                 int16_t(reader->rect.right - reader->rect.left), row);
}
struct thumbnail_writer {
  uint32_t* next;
  int16_t columns;
};
// Copies each resampled row into the buffer and moves on by one row of columns pixels.
int16_t thumbnail_sink_row(void* context, const uint32_t* row) {
  auto* writer = static_cast<thumbnail_writer*>(context);
  std::memcpy(writer->next, row, size_t(writer->columns) * 4);
  writer->next += writer->columns;
  return 0;
}

// The preview's shift in thumbnail pixels for the mode and the remembered fraction.
void update_preview_shift() {
  pattern_thumbnail& t = dialog_state.thumbnail;
  t.mode = pattern_remembered.mode;
  // Rounds the fraction to 16.16; for example, 0.25 gives 16,384.5, which becomes 16,384. Brick
  // rows shift against the thumbnail's columns and shifted columns against its rows; every other
  // mode has no shift.
  const Fixed value = Fixed(pattern_remembered.fraction * 65536.0 + 0.5);
  t.shift = t.mode == tiling_brick_rows        ? shift_in_pixels(t.columns, value)
            : t.mode == tiling_shifted_columns ? shift_in_pixels(t.rows, value)
                                               : int16_t(0);
}

// The repeated thumbnail over the part of the image the preview box shows.
void draw_pattern_preview(bool) {
  image_record* image = nullptr;
  Rect rect;
  preview_source_rect(&image, &rect);
  const int16_t width = int16_t(rect.right - rect.left), height = int16_t(rect.bottom - rect.top);
  // One row's worth of memory is tried and freed at once, so the preview stops with message 11
  // when even that much is not available.
  Ptr probe = NewPtr(Size(width) * 4);
  if (probe == nullptr) {
    report_error(no_memory_message);
    return;
  }
  DisposePtr(probe);
  uint32_t* row = preview_source_row();
  for (int16_t v = 0; v < height; ++v) {
    pattern_row(dialog_state.thumbnail, int16_t(rect.top + v), rect.left, width, row);
    // Moves on by the count that pad_preview_row returns, not by width alone.
    row += pad_preview_row(row, width);
  }
  fill_preview_source(row, height);
}

void pattern_shift_live() {
  // A live slider change updates the remembered fraction first, so the recomputed shift and the
  // redraw both use it.
  pattern_remembered.fraction = dialog_state.slider_value / 65536.0;
  update_preview_shift();
  preview_effect_now();
}

void mark_mode(DialogPtr dialog) {
  // Turns on only the button whose mode matches the remembered one; the other two are turned off.
  for (int16_t item = first_mode_item; item <= last_mode_item; ++item)
    SetControlValue(reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, item)),
                    item - first_mode_item + 1 == pattern_remembered.mode ? 1 : 0);
}

bool install_pattern_items(DialogPtr dialog) {
  Str255 name;
  GetIndString(name, 1, new_item_base_name);
  SetDialogItemText(dialog_item_handle(dialog, name_item), name);
  // Selects the whole default name, so whatever the user types replaces it.
  SelectDialogItemText(dialog, name_item, 0, 32767);
  // Reset before measuring, so the slider's title width comes only from this dialog's title.
  widest_slider_title = 0;
  measure_slider_title(2, shift_title, title_font, title_size);
  dialog_state.slider_value = Fixed(pattern_remembered.fraction * 65536.0 + 0.5);
  dialog_state.slider = install_item_slider(dialog, shift_item, shift_title, 0, 1 << 16, &dialog_state.slider_value,
                                            shift_step, format_slider_percent, pattern_shift_live);
  mark_mode(dialog);
  update_preview_shift();
  // False stops the dialog from running when the slider could not be made.
  return dialog_state.slider != nullptr;
}

// The best join of the source's edges sets the mode and the shift.
void take_best_fit() {
  // The -1 values remain unless the search finds a join; a kind below 0 afterwards means no join
  // was found, and nothing changes.
  int16_t kind = -1, shift = -1;
  if (!find_best_tiling_shift(dialog_state.source, dialog_state.rect, &kind, &shift)) {
    report_error(no_memory_message);
    return;
  }
  if (kind < 0) return;
  const Rect& r = dialog_state.rect;
  const int16_t side = kind == 0 ? int16_t(r.right - r.left) : int16_t(r.bottom - r.top);
  pattern_remembered.mode = kind == 0 ? tiling_brick_rows : tiling_shifted_columns;
  // A kind 0 join shifts rows against the width; any other kind shifts columns against the height.
  // For example, a shift of 50 on a width of 200 gives 0.25, and the slider moves to 16,384.
  pattern_remembered.fraction = double(shift) / side;
  set_slider_value(dialog_state.slider, Fixed(pattern_remembered.fraction * 65536.0 + 0.5));
}

bool pattern_item_hit(DialogPtr dialog, int16_t item) {
  if (item >= first_mode_item && item <= last_mode_item) {
    // Items 4 to 6 become modes 1 to 3.
    pattern_remembered.mode = int16_t(item - first_mode_item + 1);
  } else if (item == shift_item) {
    track_item_slider(dialog_state.slider);
    // Read back after tracking, because the slider writes its value through the pointer it was
    // given.
    pattern_remembered.fraction = dialog_state.slider_value / 65536.0;
  } else if (item == best_fit_item) {
    take_best_fit();
  } else {
    // False tells the dialog that this item was not handled here.
    return false;
  }
  // Every handled item ends by marking the buttons again and recomputing the shift, since a best
  // fit can change the mode.
  mark_mode(dialog);
  update_preview_shift();
  return true;
}

void dispose_pattern_items(DialogPtr dialog) {
  dispose_item_sliders(dialog);
  // Cleared so that no later call reaches a slider that has been disposed.
  dialog_state.slider = nullptr;
}

// OK keeps the typed name when it is short enough.
bool pattern_name_accepted(DialogPtr dialog) {
  Str255 typed;
  GetDialogItemText(dialog_item_handle(dialog, name_item), typed);
  // The first byte is the Pascal length; the copy below also takes that length byte.
  if (typed[0] > longest_item_name) {
    report_error(name_too_long_message);
    return false;
  }
  std::memcpy(dialog_state.name, typed, size_t(typed[0]) + 1);
  return true;
}

const effect_dialog pattern_dialog = [] {
  // The preview and OK callbacks are not set in the constructor, so they are assigned after it.
  effect_dialog d{define_pattern_dialog_id, preview_item, install_pattern_items, pattern_item_hit, nullptr,
                  dispose_pattern_items, &pattern_remembered, sizeof pattern_remembered};
  d.preview = draw_pattern_preview;
  d.ok_allowed = pattern_name_accepted;
  return d;
}();

// The pattern taken again from the document: a copy of the current floater, or the selection
// (the whole image when nothing is selected) as a new floater. None after a message.
image_record* take_pattern(image_record* document) {
  uint8_t marquee = 0, floating = 0;
  selection_state(document, &marquee, &floating);
  // With no marquee, no pattern is taken and no message is shown.
  if (!marquee) return nullptr;
  if (floating) {
    cruiser* copy = duplicate_layer_item(document->current_item);
    if (copy == nullptr) report_error(no_memory_message);
    return copy != nullptr ? image_of(copy) : nullptr;
  }
  const Rect r = document->header.bounds;
  const int16_t height = int16_t(r.bottom - r.top), width = int16_t(r.right - r.left);
  // The row buffer is allocated before the floater, so when the floater fails the buffer is freed
  // before the message.
  auto* row = reinterpret_cast<uint32_t*>(NewPtr(Size(width) * 4));
  if (row == nullptr) {
    report_error(no_memory_message);
    return nullptr;
  }
  image_record* pattern = new_floater_record(height, width);
  if (pattern == nullptr) {
    DisposePtr(reinterpret_cast<Ptr>(row));
    report_error(no_floater_message);
    return nullptr;
  }
  // The copy keeps the document's bounds, although its own rows are written from 0.
  pattern->header.bounds = r;
  for (int16_t y = 0; y < height; ++y) {
    read_pixel_row(&document->image_grid, int16_t(r.top + y), r.left, width, row);
    write_pixel_row(&pattern->image_grid, y, 0, width, row);
  }
  DisposePtr(reinterpret_cast<Ptr>(row));
  return pattern;
}

void store_pattern(image_record* document, ConstStr255Param name) {
  image_record* pattern = take_pattern(document);
  if (pattern == nullptr) return;
  std::memcpy(pattern->header.name, name, size_t(name[0]) + 1);
  // The wrap offset comes from the remembered fraction and the full pattern's size, so it matches
  // the thumbnail's preview scaled up.
  pattern->wrap_on = 1;
  pattern->wrap_kind = pattern_remembered.mode;
  pattern->wrap_offset = pattern_wrap_offset(pattern_remembered.mode, pattern_remembered.fraction, pattern->height,
                                             pattern->width);
  pattern->resolution = document->resolution;
  pattern->resolution_unit = document->resolution_unit;
  pattern->width_unit = document->width_unit;
  pattern->height_unit = document->height_unit;
  pattern->resolution_display_unit = document->resolution_display_unit;
  if (library_has_record(pattern_library, name)) {
    ParamText(name, nullptr, nullptr, nullptr);
    // Button 2 of the caution alert keeps the existing item: the new copy is released, and nothing
    // is written.
    if (show_caution_alert(pattern_exists_alert) == 2) {
      release_image_record(&pattern->header);
      return;
    }
  }
  const record_position stored = write_library_floater(pattern_library, &pattern->header, name, true, 0, 0);
  // Released whether the write succeeded or not; the library holds its own copy.
  release_image_record(&pattern->header);
  if (is_no_record(stored)) return;
  // Only after a successful write is the pattern drawer opened and the new item selected in it.
  library_drawer_neighbours.open_library_drawer(pattern_drawer_slot);
  library_drawer_neighbours.select_pattern_in_drawer(name);
}

}  // namespace

int16_t make_pattern_thumbnail(image_record* source, const Rect& rect, int16_t rows, int16_t columns, uint32_t* buffer) {
  // The reader starts at the rectangle's first row and the writer at the start of the buffer, so
  // the buffer must hold rows × columns pixels.
  thumbnail_reader reader = {source, rect, 0};
  thumbnail_writer writer = {buffer, columns};
  return resample_rows(resample_bilinear, int16_t(rect.bottom - rect.top), int16_t(rect.right - rect.left), rows,
                       columns, thumbnail_source_row, &reader, thumbnail_sink_row, &writer, false);
}

int16_t pattern_wrap_offset(int16_t mode, double fraction, int16_t height, int16_t width) {
  // Uses the same rounding as the preview's shift, but against the full pattern's height or width
  // instead of the thumbnail's.
  const Fixed s16 = Fixed(fraction * 65536.0 + 0.5);
  if (mode == tiling_brick_rows) return shift_in_pixels(width, s16);
  if (mode == tiling_shifted_columns) return shift_in_pixels(height, s16);
  return 0;
}

bool can_define_pattern() {
  // Needs a current document and a pattern library that is not read-only.
  return current_document != nullptr && pattern_library != nullptr && !pattern_library->read_only;
}

void define_pattern_dialog(int16_t) {
  if (!can_define_pattern()) return;
  image_record* document = current_document;
  // The target starts as the whole document; a floater replaces its image and rectangle below.
  effect_target target = {document, document, {}, 0, 0, false};
  uint8_t marquee = 0, floating = 0;
  selection_state(document, &marquee, &floating);
  if (!marquee) return;
  if (floating) {
    cruiser* item = document->current_item;
    // A group floater has no single image to tile, so the command ends.
    if (item == nullptr || is_group(item)) return;
    target.image = image_of(item);
    // The floater's own pixels start at 0,0, so its rectangle is its full size rather than its
    // place in the document.
    target.rect = {0, 0, target.image->height, target.image->width};
  } else {
    target.rect = document->header.bounds;
  }
  const Rect& r = target.rect;
  // An empty or inverted area ends the command before any memory is taken.
  if (r.bottom <= r.top || r.right <= r.left) return;
  dialog_state.source = target.image;
  dialog_state.rect = r;
  pattern_thumbnail& t = dialog_state.thumbnail;
  pattern_thumbnail_size(int16_t(r.bottom - r.top), int16_t(r.right - r.left), &t.rows, &t.columns);
  try {
    dialog_state.pixels.assign(size_t(t.rows) * size_t(t.columns), 0);
  } catch (const std::bad_alloc&) {
    // When the thumbnail cannot be allocated, the command ends without a message.
    return;
  }
  if (make_pattern_thumbnail(target.image, r, t.rows, t.columns, dialog_state.pixels.data()) != resample_done) {
    dialog_state.pixels = {};
    return;
  }
  // Set only after resampling has filled the buffer, so the preview never draws an unfilled
  // thumbnail.
  t.pixels = dialog_state.pixels.data();
  const bool confirmed = run_effect_dialog(pattern_dialog, target);
  // Freed before storing, because store_pattern takes the pixels from the document again and not
  // from the thumbnail.
  dialog_state.pixels = {};
  if (confirmed) store_pattern(document, dialog_state.name);
  SetCursor(&arrow_cursor);
}

void define_pattern() {
  image_record* document = current_document;
  if (document == nullptr) return;
  // Makes the document itself wrap rectangularly and become the clone source; no library item is
  // written.
  document->wrap_on = 1;
  document->wrap_kind = tiling_rectangular;
  use_clone_source_in_place(document);
  adjust_menus_now();
}
