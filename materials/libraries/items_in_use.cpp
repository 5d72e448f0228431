/*
 * Keeps the pattern and image hose items chosen from the current libraries in use. Choosing an
 * item records its library position and name; loading reads it (groups are refused), resamples it
 * by its scale factor, and installs it, a pattern as the wrap-around clone source and a hose into
 * image_hose with two row buffers. Scale changes reload from the recorded position and name, so an
 * item must have been chosen before they do anything. wrap_fraction, a 16.16 fraction, together
 * with the pattern's wrap_kind gives its wrap_offset in pixels. Either kind of item can also be
 * opened as a document in a window.
 */
#include "materials/libraries/items_in_use.h"

#include <algorithm>
#include <cstring>

#include "brush/clone_source.h"
#include "brush/image_hose.h"
#include "brush/image_hose_commands.h"
#include "effects/fill/fill_palette.h"
#include "effects/fill/fill_sources.h"
#include "effects/resampling/resample_rows.h"
#include "floaters/floater_fields.h"
#include "floaters/floater_records.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/windows/document_windows.h"
#include "materials/libraries/item_libraries.h"
#include "scene3d/render/render_view.h"
#include "shell/menus/adjust_menus.h"
#include "shell/messages.h"
#include "shell/pstrings.h"
#include "toolbox/cursors.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"

// Owned here: a newly loaded pattern releases the one before.
image_record* pattern_image = nullptr;
image_record* drawer_hose_image = nullptr;
nozzle_grid drawer_hose_settings = {};
// 16.16 scale factors; 65,536 means the item is used at its stored size.
Fixed pattern_item_scale = 1 << 16, nozzle_item_scale = 1 << 16;
Fixed wrap_fraction = 0;
// Stays at no_record_position until an item is chosen; loading then falls back to a search by
// name.
record_position pattern_item_position = no_record_position, nozzle_item_position = no_record_position;
Str63 pattern_item_name = {}, nozzle_item_name = {};

namespace {

// A scale equal to this returns the item unchanged, with no resampling.
constexpr Fixed unit_scale = 1 << 16;

// A length scaled by a 16.16 factor, rounded: (s x f + 32,768) >> 16.
int16_t rounded_scaled(int32_t length, Fixed factor) { return int16_t((int64_t(length) * factor + 32'768) >> 16); }

// The rows of one image, in order, for the resampler.
struct row_cursor {
  image_record* image;
  int16_t row;
};
// Reads the image's full width at the cursor's row and then moves to the next row; the source and
// the destination each keep their own cursor.
void read_next_row(void* context, uint32_t* row) {
  auto* cursor = static_cast<row_cursor*>(context);
  read_pixel_row(&cursor->image->image_grid, cursor->row++, 0, cursor->image->width, row);
}
int16_t write_next_row(void* context, const uint32_t* row) {
  auto* cursor = static_cast<row_cursor*>(context);
  write_pixel_row(&cursor->image->image_grid, cursor->row++, 0, cursor->image->width, row);
  return 0;
}

// A copy of the record at height x width, resampled, with its layer settings; none, with
// message 11, when it cannot be made.
image_record* rescaled_record(image_record* source, int16_t height, int16_t width, bool as_floater) {
  image_record* scaled = nullptr;
  if (as_floater) {
    // A floater record or a new image named after the source's file, so the copy can be released
    // or disposed the same way as its kind.
    scaled = new_floater_record(height, width);
  } else {
    image_name_info name = {source->file_volume, source->file_directory, {}};
    copy_pstring(name.name, source->file_name);
    scaled = new_image(height, width, &name);
  }
  if (scaled == nullptr) {
    report_error(no_memory_message);
    return nullptr;
  }
  row_cursor from = {source, 0}, to = {scaled, 0};
  // Cubic resampling of the whole source to height × width; on failure the copy is freed by the
  // means that matches how it was made.
  if (resample_rows(resample_cubic, source->height, source->width, height, width, read_next_row, &from,
                    write_next_row, &to, false) != resample_done) {
    report_error(no_memory_message);
    if (as_floater)
      release_image_record(&scaled->header);
    else
      dispose_image_record(scaled);
    return nullptr;
  }
  copy_pstring32(scaled->header.name, source->header.name);
  // The note is copied only when the source has one and the allocation succeeds; otherwise the
  // copy has no note.
  if (source->header.note_text != nullptr) {
    allocate_note_text(&scaled->header);
    if (scaled->header.note_text != nullptr) std::memcpy(scaled->header.note_text, source->header.note_text, note_text_bytes);
  }
  scaled->header.selected = source->header.selected;
  scaled->header.depth = source->header.depth;
  scaled->header.open = source->header.open;
  scaled->feather_on = source->feather_on;
  scaled->feather = source->feather;
  scaled->maximum_feather = source->maximum_feather;
  mask_bounds_of(scaled) = mask_bounds_of(source);
  scaled->opacity = source->opacity;
  scaled->composite_method = source->composite_method;
  mask_inverted_of(scaled) = mask_inverted_of(source);
  mask_on_of(scaled) = mask_on_of(source);
  visibility_on_of(scaled) = visibility_on_of(source);
  visibility_variant_of(scaled) = visibility_variant_of(source);
  // The wrap offset and the extra wrap values are not copied here; pattern_at_scale scales them
  // instead.
  scaled->wrap_on = source->wrap_on;
  scaled->wrap_kind = source->wrap_kind;
  return scaled;
}

void release_record(image_record* record, bool as_floater) {
  if (as_floater)
    release_image_record(&record->header);
  else
    dispose_image_record(record);
}

// A pattern at the scale, its wrap values scaled with it; the source is let go either way.
image_record* pattern_at_scale(image_record* item, Fixed scale, bool as_floater) {
  // At 1.0 the item itself is returned and not released.
  if (scale == unit_scale) return item;
  // For example, a height of 300 at 0.5 (32,768) gives (9,830,400 + 32,768) >> 16 = 150.
  image_record* scaled = rescaled_record(item, scaled_item_length(item->height, scale),
                                         scaled_item_length(item->width, scale), as_floater);
  if (scaled != nullptr) {
    // Wrap values shrink or grow with the image; for example, an offset of 60 at 0.5 becomes 30.
    scaled->wrap_offset = rounded_scaled(item->wrap_offset, scale);
    scaled->wrap_extra[0] = rounded_scaled(item->wrap_extra[0], scale);
    scaled->wrap_extra[1] = rounded_scaled(item->wrap_extra[1], scale);
  }
  // The source is released even when scaling fails, so the caller must not use the item after this
  // call.
  release_record(item, as_floater);
  return scaled;
}

// A hose image at the scale: its items scaled (at least one pixel), as many across and down.
image_record* nozzle_at_scale(image_record* item, Fixed scale, nozzle_grid* grid, bool as_floater) {
  if (scale == unit_scale) return item;
  // The number of whole items across and down, from the grid's item size.
  const int16_t across = int16_t(item->width / grid->item_width), down = int16_t(item->height / grid->item_height);
  // Each item side is rounded and kept at least 1; for example, 40 at 1.5 gives (3,932,160 +
  // 32,768) >> 16 = 60.
  const int16_t item_height = std::max<int16_t>(1, int16_t((int32_t(grid->item_height) * scale + 32'768) >> 16));
  const int16_t item_width = std::max<int16_t>(1, int16_t((int32_t(grid->item_width) * scale + 32'768) >> 16));
  // The totals are capped at longest_item_side; five 60-pixel items give 300 across.
  const int16_t height = int16_t(std::min<int32_t>(longest_item_side, int32_t(down) * item_height));
  const int16_t width = int16_t(std::min<int32_t>(longest_item_side, int32_t(across) * item_width));
  image_record* scaled = across > 0 && down > 0 ? rescaled_record(item, height, width, as_floater) : nullptr;
  if (scaled != nullptr) {
    // The item sizes are recomputed from the capped totals, so a cap shrinks each item instead of
    // dropping items.
    grid->item_height = int16_t(height / down);
    grid->item_width = int16_t(width / across);
  }
  release_record(item, as_floater);
  return scaled;
}

Fixed wrap_fraction_of(const image_record* image) {
  // Kind 2 measures the offset against the width and kind 3 against the height; for example, an
  // offset of 50 on a width of 200 gives 16,384 (0.25). Every other kind gives 0.
  if (image->wrap_kind == 2 && image->width > 0) return FixRatio(image->wrap_offset, image->width);
  if (image->wrap_kind == 3 && image->height > 0) return FixRatio(image->wrap_offset, image->height);
  return 0;
}

// The position of the named item when the given one has no block.
record_position item_position(library_container* library, ConstStr255Param name, record_position position) {
  return is_no_record(position) ? find_floater_position(library, name) : position;
}

// The chosen item's position and name; false when the record there cannot be read.
bool take_item_choice(library_container* library, record_position position, record_position* item_position,
                      StringPtr item_name) {
  *item_position = position;
  // The position is recorded even when the library is missing or the read fails, so later reloads
  // use it.
  if (library == nullptr) return false;
  OSType type;
  Handle body = read_record_at(library, position, &type);
  if (body == nullptr) return false;
  const bool floater = type == floater_record_type;
  // Only floater records give a name, read at the flot_name offset inside the record's body.
  if (floater) copy_pstring(item_name, reinterpret_cast<const uint8_t*>(*body) + flot_name);
  DisposeHandle(body);
  return floater;
}

cruiser* read_current_item(library_container* library, ConstStr255Param name, record_position position,
                           bool as_floater, nozzle_grid* grid) {
  if (library == nullptr) return nullptr;
  position = item_position(library, name, position);
  if (is_no_record(position)) return nullptr;
  cruiser* item = read_library_floater(library, true, position, 1, as_floater, grid);
  // A group item is released and refused; only single-image items are used.
  if (item != nullptr && is_group(item)) {
    release_image_record(item);
    return nullptr;
  }
  return item;
}

}  // namespace

int16_t scaled_item_length(int16_t length, Fixed factor) {
  const int32_t scaled = int32_t((int64_t(length) * factor + 32'768) >> 16);
  // Clamped to between 1 and longest_item_side, so a tiny scale never gives an empty side.
  return int16_t(std::clamp<int32_t>(scaled, 1, longest_item_side));
}

void apply_nozzle_grid(const nozzle_grid& grid, int16_t height, int16_t width) {
  image_hose.item_width = grid.item_width;
  image_hose.item_height = grid.item_height;
  image_hose.dimensions = grid.count_number;
  std::copy(grid.counts, grid.counts + 3, image_hose.counts);
  image_hose.snap = grid.snap;
  image_hose.merge_mask = grid.mask;
  // Columns and rows are how many whole items fit; for example, a width of 300 with 60-pixel items
  // gives 5.
  image_hose.columns = int16_t(width / grid.item_width);
  image_hose.rows = int16_t(height / grid.item_height);
}

bool load_pattern_item(ConstStr255Param name, record_position position) {
  cruiser* item = read_current_item(pattern_library, name, position, true, nullptr);
  image_record* pattern = item ? pattern_at_scale(image_of(item), pattern_item_scale, true) : nullptr;
  if (pattern != nullptr) {
    // The clone source is cleared before the old pattern is released, so it never refers to a
    // released record.
    if (clone_source_image == pattern_image) clone_source_image = nullptr;
    if (pattern_image != nullptr) release_image_record(&pattern_image->header);
    pattern_image = pattern;
    pattern->wrap_on = 1;
    use_clone_source_in_place(pattern);
    // The fraction is read back from the loaded item's own offset, so the wrap controls show the
    // stored shift.
    wrap_fraction = wrap_fraction_of(pattern);
  }
  adjust_menus();
  // When loading fails, the previous pattern stays in use; the menus are adjusted either way.
  return pattern != nullptr;
}

bool load_nozzle_item(ConstStr255Param name, record_position position) {
  nozzle_grid grid = {};
  cruiser* item = read_current_item(nozzle_library, name, position, true, &grid);
  image_record* hose = item ? nozzle_at_scale(image_of(item), nozzle_item_scale, &grid, true) : nullptr;
  uint32_t* rows[2] = {};
  if (hose != nullptr) {
    // Both row buffers are allocated before the current hose is replaced, so a failure leaves the
    // hose in use untouched.
    rows[0] = reinterpret_cast<uint32_t*>(NewPtr(Size(grid.item_width) * 4));
    rows[1] = reinterpret_cast<uint32_t*>(NewPtr(Size(grid.item_width) * 4));
    if (rows[0] == nullptr || rows[1] == nullptr) {
      for (uint32_t* row : rows)
        if (row != nullptr) DisposePtr(reinterpret_cast<Ptr>(row));
      release_image_record(&hose->header);
      report_error(no_memory_message);
      hose = nullptr;
    }
  }
  if (hose != nullptr) {
    // The hose in use goes, whether it was the drawer's or one loaded from a file.
    release_image_hose();
    drawer_hose_image = hose;
    drawer_hose_settings = grid;
    image_hose.image = hose;
    apply_nozzle_grid(grid, hose->height, hose->width);
    image_hose.item_row = rows[0];
    image_hose.target_row = rows[1];
    // The sequence starts again at zero for the new items.
    std::fill(std::begin(image_hose.sequence), std::end(image_hose.sequence), int16_t(0));
  }
  adjust_menus();
  return hose != nullptr;
}

void choose_pattern_item(record_position position) {
  if (take_item_choice(pattern_library, position, &pattern_item_position, pattern_item_name)) {
    // A newly chosen item always starts at its stored size.
    pattern_item_scale = unit_scale;
    load_pattern_item(pattern_item_name, pattern_item_position);
  }
  SetCursor(&arrow_cursor);
  // Runs even when the choice failed, as long as some pattern is still loaded.
  if (pattern_image != nullptr) set_fill_source(fill_from_clone);
  rerender_reflective_scenes();
}

void pattern_scale_changed() {
  // Saved before reloading, because loading resets the fraction from the item's stored offset and
  // the kind from the library.
  const Fixed fraction = wrap_fraction;
  const int16_t kind = pattern_image != nullptr ? pattern_image->wrap_kind : int16_t(1);
  load_pattern_item(pattern_item_name, pattern_item_position);
  if (pattern_image != nullptr) {
    pattern_image->wrap_kind = kind;
    // The offset is cleared and then rebuilt from the saved fraction against the rescaled size;
    // kind 1 is used when no pattern was loaded.
    pattern_image->wrap_offset = 0;
    set_wrap_fraction(fraction);
  }
  SetCursor(&arrow_cursor);
  rerender_reflective_scenes();
}

void nozzle_scale_changed() { load_nozzle_item(nozzle_item_name, nozzle_item_position); }

void wrap_fraction_changed() {
  image_record* pattern = pattern_image;
  if (pattern == nullptr) return;
  // For example, a width of 200 at 16,384 gives (3,276,800 + 32,768) >> 16 = 50. Kinds other than
  // 2 and 3 keep their offset.
  if (pattern->wrap_kind == 2) pattern->wrap_offset = rounded_scaled(pattern->width, wrap_fraction);
  if (pattern->wrap_kind == 3) pattern->wrap_offset = rounded_scaled(pattern->height, wrap_fraction);
  SetCursor(&arrow_cursor);
}

void set_wrap_fraction(Fixed fraction) {
  wrap_fraction = fraction;
  wrap_fraction_changed();
}

void set_wrap_kind(int16_t button) {
  image_record* pattern = pattern_image;
  if (pattern == nullptr) return;
  // Buttons 0 to 2 become kinds 1 to 3; button 0 also sets the fraction to 0.
  pattern->wrap_kind = int16_t(button + 1);
  pattern->changed = 1;
  if (button == 0) wrap_fraction = 0;
}

// The reverse of set_wrap_kind; gives 1 when no pattern is loaded.
int16_t get_wrap_kind() { return pattern_image != nullptr ? int16_t(pattern_image->wrap_kind - 1) : int16_t(1); }

void choose_nozzle_item(record_position position) {
  if (take_item_choice(nozzle_library, position, &nozzle_item_position, nozzle_item_name)) {
    // A new choice resets the scale to 1.0 before loading, just as a new pattern choice does.
    nozzle_item_scale = unit_scale;
    load_nozzle_item(nozzle_item_name, nozzle_item_position);
  }
  SetCursor(&arrow_cursor);
}

namespace {
// The item as a document in a window, in the library's folder; none when it cannot be had.
image_record* open_item_document(image_record* document, library_container* library) {
  // The document's file is placed on the library's volume, and its layer name is taken from the
  // file name.
  document->file_volume = library->volume;
  copy_pstring32(document->header.name, document->file_name);
  return open_image_window(document) ? document : nullptr;
}
}  // namespace

void open_pattern_as_image() {
  // Read as an image rather than a floater, so it can become a document.
  cruiser* item = read_current_item(pattern_library, pattern_item_name, pattern_item_position, false, nullptr);
  image_record* document = item ? pattern_at_scale(image_of(item), pattern_item_scale, false) : nullptr;
  // Wrapping, the clone source and the fraction are set only after the window has opened.
  if (document != nullptr && open_item_document(document, pattern_library) != nullptr) {
    document->wrap_on = 1;
    use_clone_source_in_place(document);
    wrap_fraction = wrap_fraction_of(document);
  }
  adjust_menus();
}

void open_nozzle_as_image() {
  nozzle_grid grid = {};
  cruiser* item = read_current_item(nozzle_library, nozzle_item_name, nozzle_item_position, false, &grid);
  image_record* document = item ? nozzle_at_scale(image_of(item), nozzle_item_scale, &grid, false) : nullptr;
  if (document != nullptr) {
    // The note describes the items the way a hose image from a file does.
    image_hose_state described = {};
    described.item_width = grid.item_width;
    described.item_height = grid.item_height;
    described.dimensions = grid.count_number;
    std::copy(grid.counts, grid.counts + 3, described.counts);
    // The note text is filled only when it could be allocated, using the grid that nozzle_at_scale
    // may have changed.
    allocate_note_text(&document->header);
    if (document->header.note_text != nullptr) {
      char text[note_text_bytes];
      format_hose_description(text, &described);
      std::memcpy(document->header.note_text, text, note_text_bytes);
    }
    open_item_document(document, nozzle_library);
  }
  adjust_menus();
}
