/*
 * Records a shape's geometry or attributes into entries on the current document's newest undo
 * record, and exchanges those entries with the shape when undo or redo applies them. Each exchange
 * swaps every stored value with the live one, so applying an entry twice restores the shape and
 * leaves the entry as it was. If an entry or its copy of the points cannot be allocated, the whole
 * undo record is given up.
 */
#include "masks/shape_undo.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "masks/shape_geometry/shape_bounds.h"
#include "masks/shape_items.h"
#include "toolbox/memory.h"

namespace {

// Entries are allocated zeroed, so fields the saves leave unset read as zero.
template <typename Entry>
Entry* new_entry(undo_record* record) {
  auto* entry = reinterpret_cast<Entry*>(NewPtrClear(sizeof(Entry)));
  if (entry == nullptr) give_up_undo_record(record);
  return entry;
}

}  // namespace

void save_shape_geometry_for_undo(cruiser* item) {
  undo_record* record = newest_undo_record(current_document);
  // Without an open undo record nothing is saved.
  if (record == nullptr) return;
  shape_item* s = shape_of(item);
  auto* entry = new_entry<shape_geometry_entry>(record);
  if (entry == nullptr) return;
  if (s->points != nullptr) {
    // The points handle is duplicated, so the entry owns a separate copy of the points.
    entry->points = NewHandle(GetHandleSize(s->points));
    if (entry->points == nullptr) {
      // The entry is freed here before giving up, because it was not yet linked into the record.
      DisposePtr(reinterpret_cast<Ptr>(entry));
      give_up_undo_record(record);
      return;
    }
    std::memcpy(*entry->points, *s->points, size_t(GetHandleSize(s->points)));
  }
  entry->shape = item;
  entry->flags = item->flags;
  entry->point_count = int16_t(s->point_count);
  entry->bounds = item->bounds;
  std::copy(s->fixed_bounds, s->fixed_bounds + 4, entry->fixed_bounds);
  // Geometry entries go in right after the ring head, so the newest comes first.
  ring_insert_after(&record->geometry, &entry->links);
}

void save_shape_attributes_for_undo(cruiser* item) {
  undo_record* record = newest_undo_record(current_document);
  if (record == nullptr) return;
  auto* entry = new_entry<shape_attribute_entry>(record);
  if (entry == nullptr) return;
  const shape_item* s = shape_of(item);
  entry->shape = item;
  entry->flags = item->flags;
  std::memcpy(entry->name, item->name, sizeof entry->name);
  entry->style[0] = s->stroke_style;
  entry->style[1] = s->second_style;
  entry->values[0] = s->fill_colour;
  entry->values[1] = s->stroke_colour;
  entry->values[2] = uint32_t(s->stroke_width);
  entry->values[3] = uint32_t(s->miter_limit);
  entry->settings[0] = int16_t(s->style_word);
  entry->settings[1] = int16_t(s->fill_opacity);
  entry->settings[2] = int16_t(s->stroke_opacity);
  // Attribute entries go after the ring's last node, so they keep the order in which they were
  // saved.
  ring_insert_after(record->attributes.prev, &entry->links);
}

void exchange_shape_geometry_entry(shape_geometry_entry* entry) {
  shape_item* s = shape_of(entry->shape);
  std::swap(entry->shape->flags, entry->flags);
  int16_t count = int16_t(s->point_count);
  // The shape's count is unsigned and the entry's signed, hence the swap through a local.
  std::swap(count, entry->point_count);
  s->point_count = uint16_t(count);
  // Swapping the handles hands the shape's former points to the entry.
  std::swap(s->points, entry->points);
  std::swap(entry->shape->bounds, entry->bounds);
  for (int i = 0; i < 4; ++i) std::swap(s->fixed_bounds[i], entry->fixed_bounds[i]);
}

void exchange_shape_attributes_entry(shape_attribute_entry* entry) {
  shape_item* s = shape_of(entry->shape);
  std::swap(entry->shape->flags, entry->flags);
  for (size_t i = 0; i < sizeof entry->name; ++i) std::swap(entry->shape->name[i], entry->name[i]);
  std::swap(s->stroke_style, entry->style[0]);
  std::swap(s->second_style, entry->style[1]);
  // Every value field is stored as a uint32_t and converted back to the field's own type on
  // restore.
  const auto swap_value = [](auto& field, uint32_t& kept) {
    const uint32_t present = uint32_t(field);
    field = static_cast<std::remove_reference_t<decltype(field)>>(kept);
    kept = present;
  };
  swap_value(s->fill_colour, entry->values[0]);
  swap_value(s->stroke_colour, entry->values[1]);
  swap_value(s->stroke_width, entry->values[2]);
  swap_value(s->miter_limit, entry->values[3]);
  const auto swap_setting = [](uint16_t& field, int16_t& kept) {
    const int16_t present = int16_t(field);
    field = uint16_t(kept);
    kept = present;
  };
  swap_setting(s->style_word, entry->settings[0]);
  swap_setting(s->fill_opacity, entry->settings[1]);
  swap_setting(s->stroke_opacity, entry->settings[2]);
  // Bounds are recomputed after the attributes are restored; the geometry exchange skips this
  // because it restores its stored bounds directly.
  shape_bounds(s);
}
