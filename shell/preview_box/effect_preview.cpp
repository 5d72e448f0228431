/*
 * Runs the one effect preview box held in the global preview. begin_preview makes two 32-bit maps
 * the box's size and centres the box's window on the source area; preview_source_rect clamps that
 * window, and fill_preview_pixmap reads it from the image, or for a floater from the whole
 * rendered document, into a map. The effect writes into the source map, fill_preview_source copies
 * or composites it into the result map, and draw_preview copies that into the dialog. Without an
 * image the event handlers and dispose_preview return at once and draw_preview paints grey.
 */
#include "shell/preview_box/effect_preview.h"

#include <algorithm>

#include "imagestore/compositing/layer_compositing.h"
#include "imagestore/pixels/pixel_rows.h"
#include "shell/pixel_maps.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"
#include "toolbox/events/events.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"

effect_preview preview = {};

namespace {
constexpr int16_t dither_copy = 64;

int16_t width_of(const Rect& r) { return int16_t(r.right - r.left); }
int16_t height_of(const Rect& r) { return int16_t(r.bottom - r.top); }

uint32_t* pixels_of(PixMapHandle map) { return reinterpret_cast<uint32_t*>((**map).baseAddr); }
int16_t map_width(PixMapHandle map) { return width_of((**map).bounds); }
int16_t map_height(PixMapHandle map) { return height_of((**map).bounds); }

// Any image other than the current document counts as a floater and is shown composited into it.
bool is_floater(const image_record* image) { return image != current_document; }

// Does nothing for a null handle and clears it after freeing, so a second call on it does nothing.
void free_map(PixMapHandle* map) {
  if (!*map) return;
  DisposePtr((***map).baseAddr);
  (***map).baseAddr = nullptr;
  DisposePixMap(*map);
  *map = nullptr;
}

// The mask in place of the picture, while a texture's mask is edited.
void show_mask_as_grey(uint32_t* row, int16_t count) {
  // Grey from each pixel's top byte: 0x80123456 becomes 0x00808080.
  for (int16_t i = 0; i < count; ++i) {
    uint32_t m = row[i] >> 24;
    row[i] = m << 16 | m << 8 | m;
  }
}

void set_port_to_dialog() { SetPort(preview.dialog); }
}  // namespace

bool begin_preview(DialogPtr dialog, image_record* image, const Rect* source_area, const Rect* preview_rect) {
  preview.dialog = dialog;
  preview.image = image;
  preview.preview_rect = *preview_rect;
  int16_t box_width = width_of(*preview_rect), box_height = height_of(*preview_rect);
  int16_t area_width = width_of(*source_area), area_height = height_of(*source_area);
  // A 400-wide area and a 100-wide box start the window at 200 - 50 = 150; an area narrower than
  // the box starts at 0.
  preview.offset_h = area_width < box_width ? 0 : int16_t(area_width / 2 - box_width / 2);
  preview.offset_v = area_height < box_height ? 0 : int16_t(area_height / 2 - box_height / 2);
  preview.busy = 0;
  preview.source_map = preview.result_map = nullptr;
  // No image: nothing is allocated, the box stays grey, and this still counts as success.
  if (!image) return true;
  preview.result_map = new_pixmap32(box_height, box_width);
  if (!preview.result_map) return false;
  preview.source_map = new_pixmap32(box_height, box_width);
  if (!preview.source_map) {
    free_map(&preview.result_map);
    preview.image = nullptr;
    return false;
  }
  preview.source_area = *source_area;
  return true;
}

// Cuts the rectangle to at most one box, then clamps the stored offsets so the window stays inside
// the area. Area 0 to 400 and box 100: r ends at 100, and an offset of 350 becomes 300, so the
// window covers 300 to 400.
void preview_source_rect(image_record** image, Rect* rect) {
  const Rect& area = preview.source_area;
  Rect r = area;
  int16_t box_width = width_of(preview.preview_rect), box_height = height_of(preview.preview_rect);
  if (height_of(r) > box_height) r.bottom = int16_t(r.top + box_height);
  if (width_of(r) > box_width) r.right = int16_t(r.left + box_width);
  if (r.right + preview.offset_h > area.right) preview.offset_h = int16_t(area.right - r.right);
  if (r.bottom + preview.offset_v > area.bottom) preview.offset_v = int16_t(area.bottom - r.bottom);
  if (preview.offset_h < 0) preview.offset_h = 0;
  if (preview.offset_v < 0) preview.offset_v = 0;
  OffsetRect(&r, preview.offset_h, preview.offset_v);
  *image = preview.image;
  *rect = r;
}

// Rows and columns are clipped to the map; the rest of each row and the rows below get
// preview_padding. A floater is read through the current document's rendering, which needs the
// layer row buffer; without it the map is left as it was.
void fill_preview_pixmap(image_record* image, const Rect* rect, PixMapHandle map) {
  Rect r = *rect;
  bool floater = is_floater(image);
  if (floater) {
    OffsetRect(&r, image->header.bounds.left, image->header.bounds.top);
    if (!alloc_layer_row_buffer(current_document)) return;
  }
  uint32_t* pixels = pixels_of(map);
  int16_t width = map_width(map), height = map_height(map);
  int16_t columns = std::min(width_of(r), width), rows = std::min(height_of(r), height);
  for (int16_t y = 0; y < rows; ++y) {
    uint32_t* row = pixels + int32_t(y) * width;
    if (floater)
      render_document_row(current_document, int16_t(r.top + y), r.left, columns, row, nullptr, nullptr);
    else
      read_pixel_row(&image->image_grid, int16_t(r.top + y), r.left, columns, row);
    if (image->mask_editing) show_mask_as_grey(row, columns);
    std::fill(row + columns, row + width, preview_padding);
  }
  std::fill(pixels + int32_t(rows) * width, pixels + int32_t(height) * width, preview_padding);
  if (floater) free_layer_row_buffer();
}

uint32_t* preview_source_row() {
  if (!preview.image) return nullptr;
  // row_width is set here, so pad_preview_row answers the right step only after this call.
  preview.row_width = map_width(preview.source_map);
  image_record* image;
  Rect rect;
  preview_source_rect(&image, &rect);
  fill_preview_pixmap(image, &rect, preview.source_map);
  return pixels_of(preview.source_map);
}

int16_t pad_preview_row(uint32_t* row, int16_t written) {
  if (preview.image && written < preview.row_width) std::fill(row + written, row + preview.row_width, preview_padding);
  return preview.row_width;
}

void fill_preview_source(uint32_t* after_last_row, int16_t rows_written) {
  if (!preview.image) return;
  int16_t width = map_width(preview.source_map), height = map_height(preview.source_map);
  // after_last_row is just past the last row written; the rows from there to the map's height are
  // padded.
  if (rows_written < height) std::fill(after_last_row, after_last_row + int32_t(height - rows_written) * width, preview_padding);
  uint32_t* source = pixels_of(preview.source_map);
  uint32_t* result = pixels_of(preview.result_map);
  if (!is_floater(preview.image)) {
    std::copy(source, source + int32_t(width) * height, result);
    return;
  }
  // The box's window over the document, the floater's pixels taken from the source map.
  image_record* image;
  Rect rect;
  preview_source_rect(&image, &rect);
  // The window takes the map's full size, even where the clamped rectangle was smaller.
  rect.bottom = int16_t(rect.top + height);
  rect.right = int16_t(rect.left + width);
  OffsetRect(&rect, image->header.bounds.left, image->header.bounds.top);
  if (!alloc_layer_row_buffer(current_document)) return;
  render_document_pixmap(current_document, result, height, width, rect, source, &image->header);
  free_layer_row_buffer();
}

void draw_preview() {
  set_port_to_dialog();
  // Grey while busy or without an image; the foreground is set back to black afterwards.
  if (!preview.image || preview.busy) {
    set_fore_rgb(preview_busy_grey);
    PaintRect(&preview.preview_rect);
    ForeColor(blackColor);
    return;
  }
  auto map = reinterpret_cast<const BitMap*>(*preview.result_map);
  CopyBits(map, &preview.dialog->portBits, &(**preview.result_map).bounds, &preview.preview_rect, dither_copy,
           nullptr);
}

void invalidate_preview() {
  if (!preview.image) return;
  GrafPtr saved;
  GetPort(&saved);
  set_port_to_dialog();
  InvalRect(&preview.preview_rect);
  SetPort(saved);
}

void preview_cursor(const EventRecord* event) {
  if (!preview.image) return;
  GrafPtr saved;
  GetPort(&saved);
  set_port_to_dialog();
  Point where = event->where;
  GlobalToLocal(&where);
  CursHandle hand = PtInRect(where, &preview.preview_rect) ? GetCursor(grabber_cursor) : nullptr;
  SetCursor(hand ? *hand : &arrow_cursor);
  SetPort(saved);
}

// Only a mouse-down inside the box starts a drag. Moving the mouse 10 pixels right lowers offset_h
// by 10. Each step refills the result map from the image, without the effect; on release the box
// is invalidated.
void track_preview_scroll(const EventRecord* event) {
  if (!preview.image || event->what != mouseDown) return;
  set_port_to_dialog();
  Point last = event->where;
  GlobalToLocal(&last);
  if (!PtInRect(last, &preview.preview_rect)) return;
  if (CursHandle hand = GetCursor(grabber_cursor)) SetCursor(*hand);
  while (StillDown()) {
    Point mouse;
    GetMouse(&mouse);
    if (mouse.h == last.h && mouse.v == last.v) continue;
    // The picture follows the hand.
    preview.offset_h = int16_t(preview.offset_h - (mouse.h - last.h));
    preview.offset_v = int16_t(preview.offset_v - (mouse.v - last.v));
    last = mouse;
    image_record* image;
    Rect rect;
    preview_source_rect(&image, &rect);
    fill_preview_pixmap(image, &rect, preview.result_map);
    draw_preview();
  }
  SetCursor(&arrow_cursor);
  invalidate_preview();
}

void dispose_preview() {
  if (!preview.image) return;
  free_map(&preview.source_map);
  free_map(&preview.result_map);
  preview.image = nullptr;
}
