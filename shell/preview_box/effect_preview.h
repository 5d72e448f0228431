// The effect preview box: a box of an effect dialog that shows the effect's result on a
// box-sized window into the area of the image the effect works on. The effect reads the
// source ("before") map and writes its result back into it row by row; the result ("after")
// map is drawn into the box. For a floater the result is composited with the whole document.
// The user drags the window over the image with the hand cursor. One box at a time.
//
// An effect dialog calls begin_preview when it opens; to show a result preview_source_row, the
// effect over the rows of the map (pad_preview_row after each), fill_preview_source, then
// draw_preview or invalidate_preview; dispose_preview when it closes.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "shell/resource_ids.h"
#include "toolbox/dialogs.h"

struct effect_preview {
  DialogPtr dialog;
  image_record* image;  // none: the box shows grey
  Rect preview_rect;    // the box, in the dialog
  Rect source_area;     // in image coordinates
  int16_t offset_h;     // where the box's window starts within the source area
  int16_t offset_v;
  uint8_t busy;         // set by a dialog while it recomputes: the box shows grey
  PixMapHandle source_map;
  PixMapHandle result_map;
  int16_t row_width;
};
extern effect_preview preview;

constexpr uint32_t preview_padding = 0x00FFFFFF;
constexpr uint32_t preview_busy_grey = 0x808080;

// False when memory is short (the dialog then gives up its command).
bool begin_preview(DialogPtr dialog, image_record* image, const Rect* source_area, const Rect* preview_rect);
// The image and the image rectangle the box shows now, the offsets clamped.
void preview_source_rect(image_record** image, Rect* rect);
// Fills the source map from the image; its first pixel.
uint32_t* preview_source_row();
// White beyond the n pixels written; the row width, the step to the next row.
int16_t pad_preview_row(uint32_t* row, int16_t written);
// White below the rows written, then the result into the result map.
void fill_preview_source(uint32_t* after_last_row, int16_t rows_written);
void fill_preview_pixmap(image_record* image, const Rect* rect, PixMapHandle map);
void draw_preview();
void invalidate_preview();
// The hand over the box, the arrow elsewhere.
void preview_cursor(const EventRecord* event);
void track_preview_scroll(const EventRecord* event);
void dispose_preview();
