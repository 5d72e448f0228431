// The image record: one record for every raster of the program. A document (with its layers,
// friskets, undo history and view), each image floater, the cached images of shape items, the
// clipboard floater and the image hose are all image records. A record begins with the layer
// item header, so that an image floater is a layer item like any other; a floater is told from
// a document by its zoom index of -1000.
#pragma once

#include <cstdint>

#include "imagestore/tiles/tile_store.h"
#include "shell/rects.h"
#include "shell/rings.h"
#include "toolbox/types.h"

// The header every layer item begins with.
enum : int16_t { cruiser_image = 0, cruiser_group = 1, cruiser_shape = 2 };
struct cruiser {
  ring_node links;  // in the ring of the item's parent
  int16_t kind;
  int16_t depth;
  uint8_t selected;
  Rect bounds;
  uint32_t flags;
  Str32 name;
  StringPtr note_text;  // a 256-byte block, or none
  uint8_t open;
  ring_node children;
};

// A document's rulers and guides, separate blocks that only documents have.
struct ruler_record {
  uint8_t shown;
  int16_t unit;      // unit_pixels .. unit_picas
  Fixed origin[2];   // x, y in image pixels
  uint8_t snap_to_ticks;
};
// Vertical guides in rings[0], horizontal in rings[1], each in descending order of position.
enum : int { vertical_guides = 0, horizontal_guides = 1 };
struct guide_record {
  uint8_t shown;
  uint8_t snap;
  ring_node rings[2];
};

// Where a document's file lives.
struct pyramid_record;  // the floaters' multi-resolution images

struct image_name_info {
  int16_t volume;
  uint32_t directory;
  Str63 name;
};

constexpr int16_t floater_zoom_mark = -1000;

struct image_record {
  // The layer item header: in a document, the selected byte says a rectangular selection
  // exists, the bounds are that selection and the child ring is the document's layer ring; in a
  // floater, the bounds are its place in the document.
  cruiser header;
  Rect selection_window_rect;
  cruiser* current_item;
  int16_t composite_method;
  uint8_t feather_on;
  uint16_t opacity;
  uint8_t floating_flags[3];
  void* window_object;
  uint8_t changed;
  uint8_t file_flag;
  uint8_t undo_off;
  int16_t height;
  int16_t width;
  int16_t width_unit;
  int16_t height_unit;
  int16_t resolution_display_unit;
  tile_grid image_grid;
  tile_grid wet_grid;
  tile_grid third_grid;
  ring_node undo_ring;  // newest first
  ring_node redo_ring;
  void* window;
  // The view (zoom, scroll space and rotation).
  int16_t zoom_index;
  int16_t scroll_scale;
  int32_t scroll_origin[2];
  int32_t scroll_height;
  int32_t scroll_width;
  long_rect view_in_scroll;
  Rect view_rect;
  Rect visible_image_rect;
  Rect edit_bounds;
  int32_t scroll_margin_v;
  int32_t scroll_margin_h;
  Fixed window_center[2];  // x, y
  Fixed image_center[2];   // x, y
  Fixed view_angle;
  Fixed view_tan;
  Fixed view_cot;
  Fixed view_matrix[4];
  Fixed view_inverse[4];
  Fixed view_rotation[4];
  // The file.
  int16_t file_volume;
  uint32_t file_directory;
  Str63 file_name;
  int16_t file_settings[3];
  float resolution;  // pixels per inch
  int16_t resolution_unit;
  uint8_t wet_on;     // the wet layer exists
  uint8_t wet_shown;  // it holds paint
  uint8_t reference_kind;
  uint8_t frisket_bytes[2];
  Fixed maximum_feather;
  uint8_t mask_state[7];
  uint8_t opened_flag;
  uint8_t view_rotated;
  uint8_t mask_byte;
  uint8_t third_on;
  uint8_t mask_editing;
  Rect mask_changed_rect;
  ring_node frisket_ring;
  uint32_t frisket_value;
  Fixed feather;
  uint32_t paper_colour;
  uint32_t plugin_values[4];
  int16_t saved_window_position[2];
  uint8_t wrap_on;
  uint8_t reference_mode;
  int16_t layer_list_scroll;
  int16_t palette_value;
  int16_t wrap_kind;
  int16_t wrap_offset;
  int16_t wrap_extra[2];
  image_record* reference_source;
  pyramid_record* reference_pyramid;
  Fixed reference_transform[12];
  int16_t item_value;
  int16_t reference_count;  // holders beyond the first
  int16_t reference_state;
  uint8_t reference_render;
  ruler_record* ruler;
  guide_record* guides;
  int16_t group_counter;
  int16_t shape_counter;
  int16_t float_counter;
  uint16_t clipboard_counter;  // names the floaters that Copy makes of this document
  // Frisket upkeep: a second mask-changed marker, the outlines were traced from the present
  // mask, and the last pass of moving outlines was slow.
  uint8_t mask_touched;
  uint8_t outlines_traced;
  uint8_t slow_outlines;
};

// The current image document (the document windows set it); none while there is none.
extern image_record* current_document;
// Whether a document is open and current (the condition of the commands that act on one).
inline bool has_current_document() { return current_document != nullptr; }

// A document record with a new image grid of height x width; none when memory is short.
image_record* new_image(int16_t height, int16_t width, const image_name_info* name);
// The same, taking over the given grid record unchanged when grid is not none.
image_record* new_image_record(int16_t height, int16_t width, const image_name_info* name,
                               const tile_grid* grid);
// Gives the current document a new size: its undo history and wet layer go, and with a new
// size (or force) its layers and friskets; message 73 and none when the new grid cannot be
// had, and the document is then left as it was.
image_record* resize_document(int16_t height, int16_t width, const image_name_info* name, bool force);
// Lets one holder go: the record is freed when it was the last.
void dispose_image_record(image_record* record);
// Fills a rectangle of the image with colour: whole, every pixel; otherwise blue, green and red
// only, keeping each pixel's mask byte.
void fill_image_rect(image_record* record, const Rect& rect, uint32_t colour, bool whole, bool progress);
// A mouse-down or key-down waits in the queue; a waiting space key-down is taken out (it only
// counts while the text tool is entering text).
bool user_event_pending();
