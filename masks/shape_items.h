// Shape layer items as records: the shape (a layer item of kind 2 with its outline points,
// paint settings and sub-shapes), its making and freeing, and the 108-byte big-endian record
// in which a shape is stored.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "imagestore/layers/layer_neighbours.h"
#include "masks/frisket_records.h"

// One anchor of a shape's outline: flags, anchor (x, y), leaving control (x, y), arriving
// control (x, y), three words carried unchanged; all 16.16 or plain 32-bit words. Its first 28
// bytes are a frisket control record. Segment i runs from anchor i through the leaving control
// of i and the arriving control of i to anchor i + 1.
struct shape_point {
  uint32_t flags;
  frisket_point anchor;
  frisket_point leaving;
  frisket_point arriving;
  uint32_t carried[3];
};
static_assert(sizeof(shape_point) == 40);

// Point flags.
enum : uint32_t {
  point_segment_mask = 0xF0000,  // segment kind: 1 = a cubic runs to the next point
  point_segment = 0x10000,
  point_corner = 0x100000,  // independent controls; stroke joins are computed here
  point_selected = 0x200000,
  point_second_mark = 0x800000,
};
inline bool starts_segment(const shape_point& p) { return (p.flags & point_segment_mask) == point_segment; }

struct shape_item;
inline shape_item* shape_of(cruiser* item) { return reinterpret_cast<shape_item*>(item); }
inline shape_item* shape_of_node(ring_node* node) { return reinterpret_cast<shape_item*>(node); }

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

// Shape flags beyond those of the layer items (filled 0x2, stroked 0x4, hidden 0x40); plain
// constants, as they are or-ed with the layer items' flags.
constexpr uint32_t shape_open = 0x1;
constexpr uint32_t shape_even_odd = 0x8;
constexpr uint32_t shape_points_in_use = 0x20;
constexpr uint32_t shape_fill_method_shift = 20;  // six bits each
constexpr uint32_t shape_stroke_method_shift = 26;

// Shape types.
enum : uint16_t {
  shape_path = 100,
  shape_rectangle = 101,
  shape_oval = 102,
  shape_line = 103,
};

// Stroke style: cap in the low nibble, join in the high one.
enum : uint8_t { cap_butt = 0, cap_round = 1, cap_square = 2 };
enum : uint8_t { join_miter = 0, join_round = 1, join_bevel = 2 };
inline uint8_t cap_of(const shape_item* s) { return s->stroke_style & 0xF; }
inline uint8_t join_of(const shape_item* s) { return s->stroke_style >> 4; }

// a + b held to the 16.16 range, for points offset from damaged or far outlines.
inline Fixed fixed_add(Fixed a, int64_t b) {
  const int64_t sum = int64_t(a) + b;
  return Fixed(sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : sum);
}

inline shape_point* shape_points(const shape_item* s) { return reinterpret_cast<shape_point*>(*s->points); }
inline bool shape_is_open(const shape_item* s) { return (s->header.flags & shape_open) != 0; }
// Calls visit for every sub-shape, in ring order.
template <typename Visit>
void for_each_sub_shape(shape_item* s, Visit visit) {
  for (ring_node* node = s->sub_shapes.next; node != &s->sub_shapes; node = node->next) visit(shape_of_node(node));
}

// The shape every new shape is copied from: a path of depth 1 with round caps and joins,
// stroke width 3.0, miter limit 7.0, style word 1, opaque fill and stroke, every flag clear.
extern shape_item shape_template;
// The stored shape defaults (56 bytes, big-endian) replace the template's flags, colours,
// opacities, miter limit, stroke width, style word, cap and join.
void take_shape_preferences(const uint8_t* defaults);

constexpr int16_t shape_record_bytes = 108;
constexpr int16_t shape_record_kind = 2;


// A shape layer item (kind 2) with every other field zero and empty rings; none when memory
// is short.
shape_item* new_shape_item();
// Frees the shape's points, cached images and sub-shapes (with their notes) and the record;
// the caller has unlinked it and freed its own note text.
void dispose_shape_item(cruiser* shape);

// A named shape of the type copied from the template, with a block of n + 1 points: the
// rectangle or oval outline of r for types 101 and 102 (n must be 4), otherwise points for the
// caller to fill. The caller's flags, plus the template's filled, stroked and even-odd bits.
// Its bounds are not computed. None when memory is short.
shape_item* create_shape_item(const Rect* r, uint16_t type, int16_t n, uint32_t flags);
// The current document's next name for the type (its shape counter goes up first).
void make_shape_name(shape_item* shape, uint16_t type);
// A deep copy (points, note text, sub-shapes), linked into no ring; none when memory is short.
shape_item* dup_shape_item(const shape_item* shape);
// The points-in-use mark: lock answers whether this call set it; unlock clears it only then.
bool lock_shape_points(shape_item* shape);
void unlock_shape_points(shape_item* shape, bool locked);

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
