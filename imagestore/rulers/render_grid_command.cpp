// Render Grid: the render grid painted into the selection of the current document, through
// its mask, or into the current floater's own pixels, with undo and progress.
#include "imagestore/layers/layer_items.h"
#include "imagestore/pixel_math.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/rulers/grid.h"
#include "imagestore/rulers/grid_rows.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_services.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "floaters/floater_fields.h"
#include "floaters/selection_changes.h"
#include "floaters/selection_state.h"
#include "floaters/shape_floaters.h"
#include "masks/shape_items.h"
#include "shell/main_loop/event_loop.h"
#include "shell/procedure_tables.h"
#include "shell/messages.h"
#include "shell/progress.h"
#include "toolbox/cursors.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

// The undo step's name, passed to both undo saves below.
constexpr int16_t undo_name_render_grid = 74;
constexpr int16_t message_no_memory = 11, message_rendering_grid = 47;
constexpr int16_t watch = 4;
// The shape flag bit meaning filled: a shape with neither this bit nor a positive stroke width has
// nothing to paint.
constexpr uint32_t shape_filled = 0x2;

// The two row buffers of a rectangle's width, allocated together and freed on every path.
struct grid_row_buffers {
  // Each buffer holds one 32-bit pixel per column of the rectangle, so each is width × 4 bytes.
  uint32_t* image_row;
  uint32_t* grid_row;
  // Either allocation may fail independently; made() reports whether both succeeded, and the
  // destructor frees only the non-null ones, so a half-failed pair is still released.
  explicit grid_row_buffers(int16_t width)
      : image_row(reinterpret_cast<uint32_t*>(NewPtr(Size(width) * 4))),
        grid_row(reinterpret_cast<uint32_t*>(NewPtr(Size(width) * 4))) {}
  ~grid_row_buffers() {
    if (image_row != nullptr) DisposePtr(reinterpret_cast<Ptr>(image_row));
    if (grid_row != nullptr) DisposePtr(reinterpret_cast<Ptr>(grid_row));
  }
  // Copying is deleted so that two objects can never dispose the same pointers.
  grid_row_buffers(const grid_row_buffers&) = delete;
  grid_row_buffers& operator=(const grid_row_buffers&) = delete;
  bool made() const { return image_row != nullptr && grid_row != nullptr; }
};

// Rewrites the rows of rect in the image with the render grid; false when the user cancelled,
// after the step was undone and discarded.
bool paint_grid_rows(image_record* image, const Rect& rect, bool marquee, grid_row_buffers& rows) {
  // Both sizes are narrowed to int16_t; the height is only used as the progress total.
  const int16_t width = int16_t(rect.right - rect.left), height = int16_t(rect.bottom - rect.top);
  Str255 text;
  GetIndString(text, 1, message_rendering_grid);
  if (CursHandle cursor = GetCursor(watch)) SetCursor(*cursor);
  begin_progress(text);
  // For each row the image row is read, the grid row for the same row and left edge is rendered,
  // the two are combined, and the result is written back. The image row must be read first because
  // combining keeps its mask byte.
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    read_pixel_row(&image->image_grid, y, rect.left, width, rows.image_row);
    render_grid_row(y, rect.left, width, rows.grid_row);
    combine_grid_row(rows.image_row, rows.grid_row, width, marquee);
    write_pixel_row(&image->image_grid, y, rect.left, width, rows.image_row);
    // Given the rows done so far and the total, this reports a cancel that has already been
    // undone; the cursor is restored and false tells the caller not to mark the document changed.
    if (rows_cancelled_and_undone(y - rect.top, height)) {
      SetCursor(&arrow_cursor);
      return false;
    }
  }
  end_progress();
  SetCursor(&arrow_cursor);
  return true;
}

// The current item made ready for pixels: a shape becomes floaters (the first one the
// selection), a reference floater is committed. None when there is nothing to paint into.
image_record* floater_to_paint(image_record* document) {
  cruiser* item = document->current_item;
  // With no current item, or a group, there is no single set of pixels to paint.
  if (item == nullptr || is_group(item)) return nullptr;
  if (item->kind == cruiser_shape) {
    const shape_item* shape = shape_of(item);
    if (!(item->flags & shape_filled) && shape->stroke_width <= 0) return nullptr;
    // The node before the shape is remembered so that, after conversion, its next node is the
    // first floater made in the shape's place.
    ring_node* before = item->links.prev;
    if (!convert_shape_to_floaters(item)) return nullptr;
    cruiser* first = cruiser_of(before->next);
    // The current item is read again after this call, and the new selection must be an image
    // floater.
    make_selection_current(document, first, true, false);
    item = document->current_item;
    if (item == nullptr || item->kind != cruiser_image) return nullptr;
  }
  if (image_of(item)->reference_kind > 0) {
    // A reference floater can only be painted after a commit hook turns it into pixels; while the
    // hook is the default there is nothing to paint into.
    if (still_default(document_hooks, &document_window_neighbours::commit_reference_floater)) return nullptr;
    document_hooks.commit_reference_floater(document);
    item = document->current_item;
    // After the commit, the item must now be an image that is no longer a reference.
    if (item == nullptr || item->kind != cruiser_image || image_of(item)->reference_kind > 0) return nullptr;
  }
  return image_of(item);
}

void render_into_selection(image_record* document, bool marquee) {
  // With no marquee, the bounds come from the mask, and the window rectangle of the selection
  // follows them.
  if (!marquee) {
    document->header.bounds = mask_bounds_of(document);
    image_rect_to_window(document, &document->header.bounds, &document->selection_window_rect);
  }
  const Rect rect = document->header.bounds;
  const int16_t width = int16_t(rect.right - rect.left);
  // An empty rectangle returns before any allocation or undo step.
  if (width <= 0 || rect.bottom <= rect.top) return;
  // The buffers come first, so that a failure leaves no undo step behind.
  grid_row_buffers rows(width);
  if (!rows.made()) {
    report_error(message_no_memory);
    return;
  }
  // Saving for undo can itself be cancelled through the progress flag, which is cleared so that it
  // does not leak into the next operation.
  save_rect_for_undo(document, rect, undo_name_render_grid);
  if (progress.cancelled) {
    progress.cancelled = 0;
    return;
  }
  // The document is marked changed only when every row was painted.
  if (!paint_grid_rows(document, rect, marquee, rows)) return;
  document->changed = 1;
}

// The floater painted into, or none.
image_record* render_into_floater(image_record* document) {
  image_record* floater = floater_to_paint(document);
  // A null result tells the caller there is nothing to invalidate.
  if (floater == nullptr || floater->width <= 0 || floater->height <= 0) return nullptr;
  grid_row_buffers rows(floater->width);
  if (!rows.made()) {
    report_error(message_no_memory);
    // The floater is still returned on failure so that the caller redraws its bounds.
    return floater;
  }
  save_floater_for_undo(document, undo_name_render_grid);
  if (progress.cancelled) {
    progress.cancelled = 0;
    return floater;
  }
  // The floater is painted in its own coordinates (top 0, left 0, bottom height, right width),
  // with marquee true so every pixel takes the grid colour.
  const Rect own = {0, 0, floater->height, floater->width};
  if (paint_grid_rows(floater, own, true, rows)) document->changed = 1;
  return floater;
}

}  // namespace

// The image pixel's mask bits are always kept, and m is its top byte. When marquee is set or m is
// 0, the colour becomes the grid colour. When m is 255, the pixel is left as it is. Otherwise the
// two are blended with weight (255 − m) × 257, which spreads 0..255 over 0..65535: m = 128 gives
// 127 × 257 = 32639, about half.
void combine_grid_row(uint32_t* image_row, const uint32_t* grid_row, int16_t count, bool marquee) {
  for (int16_t x = 0; x < count; ++x) {
    const uint32_t pixel = image_row[x], mask = pixel & pixel_mask_bits;
    const uint32_t m = pixel >> 24;
    const uint32_t grid = grid_row[x] & pixel_colour_bits;
    if (marquee || m == 0)
      image_row[x] = mask | grid;
    else if (m != 255)
      image_row[x] = mask | (blend_pixels(pixel, grid, (255 - m) * 257) & pixel_colour_bits);
  }
}

// The command is available except when the selection is a floating reference floater and no commit
// hook is installed, the same case in which floater_to_paint gives up.
bool render_grid_available() {
  image_record* document = current_document;
  if (document == nullptr) return false;
  uint8_t marquee = 0, floating = 0;
  const cruiser* item = document->current_item;
  const bool reference = selection_state_of(document, &marquee, &floating) && floating && item != nullptr &&
                         item->kind == cruiser_image && reinterpret_cast<const image_record*>(item)->reference_kind > 0;
  return !reference || !still_default(document_hooks, &document_window_neighbours::commit_reference_floater);
}

void render_grid_into_image() {
  image_record* document = current_document;
  // A cancelled grid options dialog leaves everything untouched.
  if (document == nullptr || !grid_options_dialog(&render_grid, false)) return;
  uint8_t marquee = 0, floating = 0;
  selection_state(document, &marquee, &floating);
  // The header bounds invalidated here are the ones render_into_selection may have just set from
  // the mask.
  if (!floating) {
    render_into_selection(document, marquee != 0);
    invalidate_image_rect(document, &document->header.bounds);
  } else if (image_record* floater = render_into_floater(document)) {
    invalidate_image_rect(document, &floater->header.bounds);
  }
  // The menus are adjusted on every path past the dialog, including cancelled or failed paints.
  adjust_program_menus();
}
