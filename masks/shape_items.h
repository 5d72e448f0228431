// Shape layer items as records: the shape (a layer item of kind 2 with its outline points,
// paint settings and sub-shapes), its making and freeing, and the 108-byte big-endian record
// in which a shape is stored.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

// One anchor of a shape's outline: flags, anchor (x, y), leaving control (x, y), arriving
// control (x, y), three words carried unchanged; all 16.16 or plain 32-bit words.
struct shape_point {
  uint32_t words[10];
};
static_assert(sizeof(shape_point) == 40);

struct shape_item {
  cruiser header;       // kind 2; header.children stays empty
  uint8_t header_byte;  // kept and stored unchanged
  uint16_t shape_type;  // 100 path, 101 rectangle, 102 oval, 103 line, 104, 105
  uint8_t stroke_style; // cap in the low nibble, join in the high one
  uint8_t second_style;
  uint32_t fill_colour;  // 0x00RRGGBB
  uint32_t stroke_colour;
  Fixed stroke_width;
  Fixed miter_limit;
  uint16_t style_word;
  uint16_t point_count;  // anchors; the point block holds one more, a copy of the first
  Handle points;         // point_count + 1 shape_points, or none
  ring_node sub_shapes;  // shape_items owned by this shape
  Fixed fixed_bounds[4];  // x0, y0, x1, y1
  uint16_t fill_opacity;
  uint16_t stroke_opacity;
  image_record* cached_fill;
  image_record* cached_stroke;
};

constexpr int16_t shape_record_bytes = 108;
constexpr int16_t shape_record_kind = 2;

inline shape_item* shape_of(cruiser* item) { return reinterpret_cast<shape_item*>(item); }
inline shape_item* shape_of_node(ring_node* node) { return reinterpret_cast<shape_item*>(node); }

// A shape layer item (kind 2) with every other field zero and empty rings; none when memory
// is short.
shape_item* new_shape_item();
// Frees the shape's points, cached images and sub-shapes (with their notes) and the record;
// the caller has unlinked it and freed its own note text.
void dispose_shape_item(cruiser* shape);

// Shapes can be kept in documents: the program has installed the shape records and their
// geometry into the layer items (until it has, files with shape layers cannot be opened).
bool shape_items_installed();

// Fills the shape from a stored record (its links kept, everything else cleared, no points);
// reports the record's length and sub-shape count. False, the shape unchanged, for a record
// whose length is not 108 or kind not 2.
bool read_shape_item(shape_item* shape, const uint8_t record[shape_record_bytes], int16_t* length,
                     uint32_t* sub_shape_count);
// The stored record of a shape, with its sub-shape count.
void write_shape_item(uint8_t record[shape_record_bytes], const shape_item* shape);
