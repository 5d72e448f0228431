#include "masks/shape_items.h"

#include <cstring>

#include "imagestore/layers/layer_items.h"
#include "imagestore/layers/layer_neighbours.h"
#include "toolbox/memory.h"
#include "toolbox/resources/big_endian.h"

namespace {

// Offsets of the stored record.
enum : int {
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
  while (!ring_is_empty(&shape->sub_shapes)) {
    ring_node* node = shape->sub_shapes.next;
    ring_remove(node);
    free_note_text(&shape_of_node(node)->header);
    dispose_shape_item(&shape_of_node(node)->header);
  }
  DisposePtr(reinterpret_cast<Ptr>(shape));
}

bool shape_items_installed() {
  return layer_neighbours.dispose_shape_item == dispose_shape_item && layer_neighbours.shape_bounds != nullptr;
}

bool read_shape_item(shape_item* shape, const uint8_t record[shape_record_bytes], int16_t* length,
                     uint32_t* sub_shape_count) {
  *length = int16_t(read_be16(record + at_length));
  if (sub_shape_count != nullptr) *sub_shape_count = read_be32(record + at_sub_shapes);
  if (*length != shape_record_bytes || read_be16(record + at_kind) != shape_record_kind) return false;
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
  std::memset(record, 0, shape_record_bytes);
  const cruiser& h = shape->header;
  store_be16(record + at_length, shape_record_bytes);
  store_be16(record + at_kind, shape_record_kind);
  store_be32(record + at_sub_shapes, uint32_t(ring_count(&shape->sub_shapes)));
  store_be16(record + at_item_kind, uint16_t(cruiser_shape));
  store_be16(record + at_depth, uint16_t(h.depth));
  record[at_header_byte] = shape->header_byte;
  record[at_selected] = h.selected;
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
