// What the layer tree asks of parts of the program that are built after it: the shapes, the
// friskets, the undo store and the selection services. Each owner installs its procedures at
// start-up. Until then each entry does without its owner: an image item's record is disposed of,
// shapes have no bounds, paint or pixels and are not hit, friskets have no flags and empty
// bounds, grouping keeps no undo record, and nothing is redrawn.
#pragma once

#include <cstdint>

#include "shell/procedure_tables.h"
#include "shell/rects.h"
#include "shell/rings.h"
#include "toolbox/types.h"

struct cruiser;
struct image_record;

// One of a shape's two layers (the fill or the stroke).
struct shape_paint {
  uint32_t colour;              // 0x00RRGGBB
  uint16_t opacity;             // 0 .. 65535
  Fixed width;                  // the stroke's width (0 for the fill)
  image_record** cached_image;  // the shape's slot for this layer's cached image
};

// The defaults of a program without shapes, friskets, undo and selection services.
// An image item let go of by disposing of its record.
void dispose_image_item(cruiser* image);
// A pixel of the image at the point held inside it.
uint32_t pixel_held_inside(image_record* image, int16_t x, int16_t y);
// The cached image slot of every shape layer while shapes are not built: none is ever made.
inline image_record* no_shape_image = nullptr;
inline int32_t unused_shape_renderer_setting = 0;

struct layer_item_neighbours {
  // Lets go of an image item: its reference source too, then the record at its last holder.
  void (*release_image_item)(cruiser* image) = dispose_image_item;
  // Shapes.
  void (*dispose_shape_item)(cruiser* shape) = does_nothing;
  void (*shape_bounds)(cruiser* shape) = does_nothing;  // recomputes the shape's bounds
  shape_paint (*paint_of)(cruiser* shape, uint8_t stroke) = [](cruiser*, uint8_t) {
    return shape_paint{0, 0, 0, &no_shape_image};
  };
  // Renders the fill and stroke into new image records; the number made.
  int16_t (*rasterize_shape)(cruiser* shape, image_record** fill, image_record** stroke) = answers<int16_t{0}>;
  // Draws the fill or stroke over image_part (document pixels) into destination (row_length
  // pixels a row, height rows) at destination_rect, which is at most 120 x 120.
  void (*render_shape)(cruiser* shape, const Rect& image_part, int16_t step, uint32_t* destination,
                       int16_t row_length, int16_t height, const Rect& destination_rect, uint8_t stroke) = does_nothing;
  // Replaces a shape of the current document by its fill and stroke floaters, with undo; false
  // when it has nothing to render or they cannot be made.
  bool (*convert_shape_to_floaters)(cruiser* shape) = answers<false>;
  bool (*point_in_shape)(long_point point, cruiser* shape) = answers<false>;  // 16.16, first x
  bool (*point_in_shape_stroke)(long_point point, cruiser* shape) = answers<false>;
  void (*deselect_all_shape_points)(cruiser* shape) = does_nothing;
  int32_t* shape_renderer_setting = &unused_shape_renderer_setting;

  // The document view: one pixel of an image with its wrap rules. Unset: the point is held
  // inside the image.
  uint32_t (*get_pixel_wrapped)(image_record* image, int16_t x, int16_t y) = pixel_held_inside;

  // Friskets (members of an image record's frisket_ring).
  uint32_t (*frisket_flags)(ring_node* frisket) = answers<uint32_t{0}>;
  // Recomputes the frisket's 16.16 bounds (first x) into bounds; true when they are empty.
  bool (*frisket_shape_bounds)(ring_node* frisket, long_rect* bounds) = answers<true>;
  bool (*frisket_has_control_points)(ring_node* frisket) = answers<false>;

  // The undo store: a new record on the document (false when none is made), then what the
  // grouping notes in it.
  bool (*begin_undo)(image_record* document, int16_t kind, int16_t menu_name_id) = answers<false>;
  // An item moved by grouping or ungrouping, with the link it followed before.
  void (*note_grouped_item)(cruiser* item, ring_node* predecessor) = does_nothing;
  // The record's kept item (the group), other item (the link the group followed, or none), the
  // document's selection rectangle before, and its two flag bytes.
  void (*keep_grouping)(cruiser* kept, ring_node* other, const Rect& saved_rect, uint8_t first_flag,
                        uint8_t second_flag) = does_nothing;

  // Selection services of the current document.
  // Counts the selected items and unions their window rectangles; false when none is selected.
  bool (*current_item_bounds)(Rect* rect, int16_t* count, cruiser** first) = answers<false>;
  void (*invalidate_doc_rect)(image_record* document, const Rect& rect) = does_nothing;
  void (*image_rect_to_window)(image_record* document, const Rect& rect, Rect* window_rect) = does_nothing;
  void (*update_floater_controls)() = does_nothing;
  void (*adjust_menus)() = does_nothing;
  // Hides a shown text caret and ends text entry.
  void (*end_text_entry)(image_record* document) = does_nothing;
};

extern layer_item_neighbours layer_neighbours;

// Layer item flags.
enum : uint32_t {
  shape_filled = 0x2,
  shape_stroked = 0x4,
  item_hidden = 0x40,
  item_marked = 0x100,
};

// Frisket flags read here.
enum : uint32_t { layer_frisket_pending = 0x1000, layer_frisket_active = 0x2000 };
