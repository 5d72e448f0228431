/*
 * Makes, copies and frees shape layer items and moves them to and from their 108-byte big-endian
 * stored record. New shapes are copies of shape_template, which take_shape_preferences updates
 * from stored defaults; they then get a name from the current document's counter and a block of n
 * + 1 points, outlined here for rectangles and ovals. A shape owns its points handle, cached
 * images and the sub-shapes in its ring, which dispose_shape_item and dup_shape_item walk
 * recursively. lock_shape_points and unlock_shape_points pair through the value lock returns.
 */
#include "masks/shape_items.h"

#include <algorithm>
#include <cstring>

#include "imagestore/layers/layer_items.h"
#include "imagestore/layers/layer_neighbours.h"
#include "shell/fixed_math.h"
#include "shell/messages.h"
#include "shell/new_items.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"
#include "toolbox/resources/big_endian.h"

namespace {

// Offsets of the stored record.
enum : int {
  // The name field runs from 26 to 58, bytes 58 to 64 stay zero, and the last field ends at 108.
  // at_item_kind is written but not read back.
  at_length = 0,
  at_kind = 2,
  at_sub_shapes = 4,
  at_item_kind = 8,
  at_depth = 10,
  at_header_byte = 12,
  at_selected = 13,
  at_bounds = 14,
  at_flags = 22,
  at_name = 26,
  name_field_bytes = 32,
  at_shape_type = 64,
  at_stroke_style = 66,
  at_second_style = 67,
  at_fill_colour = 68,
  at_stroke_colour = 72,
  at_stroke_width = 76,
  at_miter_limit = 80,
  at_style_word = 84,
  at_point_count = 86,
  at_fixed_bounds = 88,
  at_fill_opacity = 104,
  at_stroke_opacity = 106,
};

}  // namespace

shape_item* new_shape_item() {
  // NewPtrClear zeroes every field; the three rings are then made empty.
  auto* shape = reinterpret_cast<shape_item*>(NewPtrClear(sizeof(shape_item)));
  if (shape == nullptr) return nullptr;
  shape->header.kind = cruiser_shape;
  ring_init(&shape->header.links);
  ring_init(&shape->header.children);
  ring_init(&shape->sub_shapes);
  return shape;
}

void dispose_shape_item(cruiser* item) {
  shape_item* shape = shape_of(item);
  if (shape->points != nullptr) DisposeHandle(shape->points);
  if (shape->cached_fill != nullptr) dispose_image_record(shape->cached_fill);
  if (shape->cached_stroke != nullptr) dispose_image_record(shape->cached_stroke);
  // Each sub-shape is unlinked before it is freed, so the loop ends once the ring is empty;
  // sub-shapes are freed recursively, each with its note text.
  while (!ring_is_empty(&shape->sub_shapes)) {
    ring_node* node = shape->sub_shapes.next;
    ring_remove(node);
    free_note_text(&shape_of_node(node)->header);
    dispose_shape_item(&shape_of_node(node)->header);
  }
  DisposePtr(reinterpret_cast<Ptr>(shape));
}

// Installed when the disposal entry is this file's and the bounds entry is not still_default.
bool shape_items_installed() {
  return layer_neighbours.dispose_shape_item == dispose_shape_item &&
         !still_default(layer_neighbours, &layer_item_neighbours::shape_bounds);
}

bool read_shape_item(shape_item* shape, const uint8_t record[shape_record_bytes], int16_t* length,
                     uint32_t* sub_shape_count) {
  *length = int16_t(read_be16(record + at_length));
  if (sub_shape_count != nullptr) *sub_shape_count = read_be32(record + at_sub_shapes);
  if (*length != shape_record_bytes || read_be16(record + at_kind) != shape_record_kind) return false;
  // The links are kept so the shape stays in its ring; every other field, points and sub-shapes
  // included, is cleared.
  const ring_node links = shape->header.links;
  std::memset(shape, 0, sizeof *shape);
  shape->header.links = links;
  ring_init(&shape->header.children);
  ring_init(&shape->sub_shapes);
  cruiser& h = shape->header;
  h.kind = cruiser_shape;
  h.depth = int16_t(read_be16(record + at_depth));
  shape->header_byte = record[at_header_byte];
  h.selected = record[at_selected];
  h.bounds = {int16_t(read_be16(record + at_bounds)), int16_t(read_be16(record + at_bounds + 2)),
              int16_t(read_be16(record + at_bounds + 4)), int16_t(read_be16(record + at_bounds + 6))};
  h.flags = read_be32(record + at_flags);
  std::memcpy(h.name, record + at_name, name_field_bytes);
  // A name length over 31 is cut so the Pascal string stays in its 32 bytes.
  if (h.name[0] > name_field_bytes - 1) h.name[0] = name_field_bytes - 1;
  shape->shape_type = read_be16(record + at_shape_type);
  shape->stroke_style = record[at_stroke_style];
  shape->second_style = record[at_second_style];
  shape->fill_colour = read_be32(record + at_fill_colour);
  shape->stroke_colour = read_be32(record + at_stroke_colour);
  shape->stroke_width = Fixed(read_be32(record + at_stroke_width));
  shape->miter_limit = Fixed(read_be32(record + at_miter_limit));
  shape->style_word = read_be16(record + at_style_word);
  shape->point_count = read_be16(record + at_point_count);
  for (int i = 0; i < 4; ++i) shape->fixed_bounds[i] = Fixed(read_be32(record + at_fixed_bounds + 4 * i));
  shape->fill_opacity = read_be16(record + at_fill_opacity);
  shape->stroke_opacity = read_be16(record + at_stroke_opacity);
  return true;
}

void write_shape_item(uint8_t record[shape_record_bytes], const shape_item* shape) {
  // Zeroed first, so unused bytes are stored as zero.
  std::memset(record, 0, shape_record_bytes);
  const cruiser& h = shape->header;
  store_be16(record + at_length, shape_record_bytes);
  store_be16(record + at_kind, shape_record_kind);
  // Only the count is stored; the sub-shapes are not part of this record.
  store_be32(record + at_sub_shapes, uint32_t(ring_count(&shape->sub_shapes)));
  store_be16(record + at_item_kind, uint16_t(cruiser_shape));
  store_be16(record + at_depth, uint16_t(h.depth));
  record[at_header_byte] = shape->header_byte;
  record[at_selected] = h.selected;
  // Top, left, bottom, right: the order read_shape_item reads them back in.
  store_be16(record + at_bounds, uint16_t(h.bounds.top));
  store_be16(record + at_bounds + 2, uint16_t(h.bounds.left));
  store_be16(record + at_bounds + 4, uint16_t(h.bounds.bottom));
  store_be16(record + at_bounds + 6, uint16_t(h.bounds.right));
  store_be32(record + at_flags, h.flags);
  std::memcpy(record + at_name, h.name, name_field_bytes);
  store_be16(record + at_shape_type, shape->shape_type);
  record[at_stroke_style] = shape->stroke_style;
  record[at_second_style] = shape->second_style;
  store_be32(record + at_fill_colour, shape->fill_colour);
  store_be32(record + at_stroke_colour, shape->stroke_colour);
  store_be32(record + at_stroke_width, uint32_t(shape->stroke_width));
  store_be32(record + at_miter_limit, uint32_t(shape->miter_limit));
  store_be16(record + at_style_word, shape->style_word);
  store_be16(record + at_point_count, shape->point_count);
  for (int i = 0; i < 4; ++i) store_be32(record + at_fixed_bounds + 4 * i, uint32_t(shape->fixed_bounds[i]));
  store_be16(record + at_fill_opacity, shape->fill_opacity);
  store_be16(record + at_stroke_opacity, shape->stroke_opacity);
}

// --- The template, making, naming, copying.

namespace {

constexpr int16_t shape_names_list = 25;
// Item of string list 25 by shape type 100 to 105.
constexpr int16_t name_format_items[] = {1, 2, 3, 4, 6, 6};
// The only template flags a new shape takes; the caller gives the rest.
constexpr uint32_t template_flag_bits = shape_filled | shape_stroked | shape_even_odd;
// 0.5518 of the way from a to b: the oval's controls.
Fixed oval_mix(Fixed a, Fixed b) { return fixed_mul(29374, a) + fixed_mul(36162, b); }

shape_item make_template() {
  shape_item s{};
  s.header.kind = cruiser_shape;
  s.header.depth = 1;
  s.header_byte = 1;
  s.shape_type = shape_path;
  // 0x11: round cap in the low nibble, round join in the high one.
  s.stroke_style = 0x11;
  s.stroke_width = 3 << 16;
  s.miter_limit = 7 << 16;
  s.style_word = 1;
  s.fill_opacity = 65535;
  s.stroke_opacity = 65535;
  return s;
}

void set_point(shape_point& p, uint32_t flags, frisket_point anchor, frisket_point leaving, frisket_point arriving) {
  // Clearing first leaves the carried words zero.
  p = shape_point{};
  p.flags = flags;
  p.anchor = anchor;
  p.leaving = leaving;
  p.arriving = arriving;
}

void write_rectangle_outline(shape_point* p, Fixed x0, Fixed y0, Fixed x1, Fixed y1) {
  // Corners in order (x0, y0), (x0, y1), (x1, y1), (x1, y0); each leaving control sits on its own
  // anchor and each arriving control on the next anchor, so every cubic is a straight side.
  const frisket_point corners[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
  for (int i = 0; i < 4; ++i)
    set_point(p[i], point_segment | point_corner, corners[i], corners[i], corners[(i + 1) % 4]);
  // The block's extra last point copies the first.
  p[4] = p[0];
}

void write_oval_outline(shape_point* p, Fixed x0, Fixed y0, Fixed x1, Fixed y1) {
  // Anchors at the midpoints of the four sides, each cubic's controls moved from its anchors
  // toward the corner by oval_mix; its weights 29374 and 36162 add to 65536, so for cx = 0 and x1
  // = 100 pixels the control lies at about 55.18.
  const Fixed cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  set_point(p[0], point_segment, {cx, y1}, {oval_mix(cx, x1), y1}, {x1, oval_mix(cy, y1)});
  set_point(p[1], point_segment, {x1, cy}, {x1, oval_mix(cy, y0)}, {oval_mix(cx, x1), y0});
  set_point(p[2], point_segment, {cx, y0}, {oval_mix(cx, x0), y0}, {x0, oval_mix(cy, y0)});
  set_point(p[3], point_segment, {x0, cy}, {x0, oval_mix(cy, y1)}, {oval_mix(cx, x0), y1});
  p[4] = p[0];
}

}  // namespace

shape_item shape_template = make_template();

void take_shape_preferences(const uint8_t* d) {
  // The opacities keep the low 16 bits of their 32-bit values.
  shape_template.header.flags = read_be32(d + 16);
  shape_template.fill_colour = read_be32(d + 20);
  shape_template.stroke_colour = read_be32(d + 24);
  shape_template.fill_opacity = uint16_t(read_be32(d + 28));
  shape_template.stroke_opacity = uint16_t(read_be32(d + 32));
  shape_template.miter_limit = Fixed(read_be32(d + 36));
  shape_template.stroke_width = Fixed(read_be32(d + 40));
  shape_template.style_word = read_be16(d + 44);
  // Join from offset 48 into the high nibble, cap from 46 into the low: join 1 and cap 2 give
  // 0x12, square cap and round join.
  shape_template.stroke_style = uint8_t((read_be16(d + 48) & 0xF) << 4 | (read_be16(d + 46) & 0xF));
}

shape_item* create_shape_item(const Rect* r, uint16_t type, int16_t n, uint32_t flags) {
  shape_item* shape = new_shape_item();
  if (shape == nullptr) return nullptr;
  *shape = shape_template;
  ring_init(&shape->header.links);
  ring_init(&shape->header.children);
  make_shape_name(shape, type);
  shape->shape_type = type;
  shape->header.flags = flags | (shape_template.header.flags & template_flag_bits);
  ring_init(&shape->sub_shapes);
  // Rectangle coordinates become 16.16; with no rectangle all four are 0.
  const Fixed x0 = r ? Fixed(r->left) << 16 : 0, y0 = r ? Fixed(r->top) << 16 : 0;
  const Fixed x1 = r ? Fixed(r->right) << 16 : 0, y1 = r ? Fixed(r->bottom) << 16 : 0;
  // point_count is set only once the block exists, so a failed allocation disposes a shape with no
  // points.
  shape->point_count = 0;
  shape->points = NewHandleClear(Size(n + 1) * Size(sizeof(shape_point)));
  if (shape->points == nullptr) {
    dispose_cruiser(&shape->header);
    return nullptr;
  }
  shape->point_count = uint16_t(n);
  if (n == 4 && type == shape_rectangle) write_rectangle_outline(shape_points(shape), x0, y0, x1, y1);
  if (n == 4 && type == shape_oval) write_oval_outline(shape_points(shape), x0, y0, x1, y1);
  return shape;
}

void make_shape_name(shape_item* shape, uint16_t type) {
  // With no current document the name is left as it is and no counter changes.
  if (current_document == nullptr) return;
  ++current_document->shape_counter;
  int16_t item = 1;
  // The counter goes up before the type is checked; an unknown type uses item 1.
  if (type >= shape_path && type <= shape_path + 5)
    item = name_format_items[type - shape_path];
  else
    debug_message("make_shape_name got invalid shapeType");
  Str255 format;
  GetIndString(format, shape_names_list, item);
  format_numbered_name(shape->header.name, format, current_document->shape_counter);
  if (shape->header.name[0] > 31) shape->header.name[0] = 31;
}

shape_item* dup_shape_item(const shape_item* source) {
  shape_item* copy = new_shape_item();
  if (copy == nullptr) return nullptr;
  *copy = *source;
  ring_init(&copy->header.links);
  ring_init(&copy->header.children);
  ring_init(&copy->sub_shapes);
  copy->header.note_text = nullptr;
  copy->points = nullptr;
  copy->cached_fill = copy->cached_stroke = nullptr;
  const auto fail = [&] {
    dispose_cruiser(&copy->header);
    return nullptr;
  };
  if (source->header.note_text != nullptr) {
    allocate_note_text(&copy->header);
    if (copy->header.note_text == nullptr) return fail();
    std::memcpy(copy->header.note_text, source->header.note_text, note_text_bytes);
  }
  if (source->points != nullptr) {
    const Size bytes = Size(source->point_count + 1) * Size(sizeof(shape_point));
    copy->points = NewHandle(bytes);
    if (copy->points == nullptr) return fail();
    // Copies no more than the source handle holds.
    std::memcpy(*copy->points, *source->points, size_t(std::min(bytes, GetHandleSize(source->points))));
  }
  // Sub-shapes are copied depth first and appended, keeping their order; any failure frees the
  // whole copy.
  for (const ring_node* node = source->sub_shapes.next; node != &source->sub_shapes; node = node->next) {
    shape_item* sub = dup_shape_item(reinterpret_cast<const shape_item*>(node));
    if (sub == nullptr) return fail();
    ring_insert_after(copy->sub_shapes.prev, &sub->header.links);
  }
  return copy;
}

bool lock_shape_points(shape_item* shape) {
  // Already set: false, so the matching unlock leaves the mark alone.
  if (shape->header.flags & shape_points_in_use) return false;
  shape->header.flags |= shape_points_in_use;
  return true;
}

void unlock_shape_points(shape_item* shape, bool locked) {
  if (locked) shape->header.flags &= ~shape_points_in_use;
}
