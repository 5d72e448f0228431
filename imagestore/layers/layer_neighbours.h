// What the layer tree asks of parts of the program that are built after it: the shapes, the
// friskets, the undo store and the selection services. Each owner installs its procedures at
// start-up. Shape items and frisket rings only exist once their owners are installed; the
// undo and selection procedures are optional, and without them grouping keeps no undo record
// and nothing is redrawn.
#pragma once

#include <cstdint>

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

struct layer_item_neighbours {
  // Lets go of an image item: its reference source too, then the record at its last holder.
  void (*release_image_item)(cruiser* image);
  // Shapes.
  void (*dispose_shape_item)(cruiser* shape);
  void (*shape_bounds)(cruiser* shape);  // recomputes the shape's bounds
  shape_paint (*paint_of)(cruiser* shape, uint8_t stroke);
  // Renders the fill and stroke into new image records; the number made.
  int16_t (*rasterize_shape)(cruiser* shape, image_record** fill, image_record** stroke);
  // Draws the fill or stroke over image_part (document pixels) into destination (row_length
  // pixels a row, height rows) at destination_rect, which is at most 120 x 120.
  void (*render_shape)(cruiser* shape, const Rect& image_part, int16_t step, uint32_t* destination,
                       int16_t row_length, int16_t height, const Rect& destination_rect, uint8_t stroke);
  // Replaces a shape of the current document by its fill and stroke floaters, with undo; false
  // when it has nothing to render or they cannot be made.
  bool (*convert_shape_to_floaters)(cruiser* shape);
  bool (*point_in_shape)(long_point point, cruiser* shape);  // 16.16, first x
  bool (*point_in_shape_stroke)(long_point point, cruiser* shape);
  void (*deselect_all_shape_points)(cruiser* shape);
  int32_t* shape_renderer_setting;

  // The document view: one pixel of an image with its wrap rules. Unset: the point is held
  // inside the image.
  uint32_t (*get_pixel_wrapped)(image_record* image, int16_t x, int16_t y);

  // Friskets (members of an image record's frisket_ring).
  uint32_t (*frisket_flags)(ring_node* frisket);
  // Recomputes the frisket's 16.16 bounds (first x) into bounds; true when they are empty.
  bool (*frisket_shape_bounds)(ring_node* frisket, long_rect* bounds);
  bool (*frisket_has_control_points)(ring_node* frisket);

  // The undo store: a new record on the document (false when none is made), then what the
  // grouping notes in it.
  bool (*begin_undo)(image_record* document, int16_t kind, int16_t menu_name_id);
  // An item moved by grouping or ungrouping, with the link it followed before.
  void (*note_grouped_item)(cruiser* item, ring_node* predecessor);
  // The record's kept item (the group), other item (the link the group followed, or none), the
  // document's selection rectangle before, and its two flag bytes.
  void (*keep_grouping)(cruiser* kept, ring_node* other, const Rect& saved_rect, uint8_t first_flag,
                        uint8_t second_flag);

  // Selection services of the current document.
  // Counts the selected items and unions their window rectangles; false when none is selected.
  bool (*current_item_bounds)(Rect* rect, int16_t* count, cruiser** first);
  void (*invalidate_doc_rect)(image_record* document, const Rect& rect);
  void (*image_rect_to_window)(image_record* document, const Rect& rect, Rect* window_rect);
  void (*update_floater_controls)();
  void (*adjust_menus)();
  // Hides a shown text caret and ends text entry.
  void (*end_text_entry)(image_record* document);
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
