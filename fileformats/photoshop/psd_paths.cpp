// A path resource's records, one subpath at a time, into friskets.
#include "fileformats/photoshop/psd_paths.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fileformats/file_messages.h"
#include "fileformats/photoshop/psd_records.h"
#include "masks/frisket_curves.h"
#include "masks/frisket_records.h"
#include "toolbox/memory.h"

namespace {

constexpr int32_t knot_flags = 0x10000;
constexpr int32_t unlinked_knot_flag = 0x100000;
constexpr int32_t kept_knot_bits = 0xF0;

struct subpath {
  frisket_shape* frisket = nullptr;
  bool closed = false;
  int32_t knots_taken = 0;
};

bool is_knot(uint16_t selector) {
  return selector == closed_linked_knot || selector == closed_unlinked_knot || selector == open_linked_knot ||
         selector == open_unlinked_knot;
}

// A frisket for count knots: stale, a closed curve outline when closed; none without memory.
frisket_shape* start_subpath(uint16_t count, bool closed) {
  frisket_shape* f = new_frisket_shape();
  if (f == nullptr) return nullptr;
  f->controls = NewHandleClear(Size(count) * frisket_cpt_bytes);
  if (f->controls == nullptr) {
    free_frisket_shape(f);
    return nullptr;
  }
  f->control_count = int16_t(count);
  f->flags = frisket_stale_polygon | (closed ? frisket_curve_outline : 0);
  return f;
}

void take_knot(subpath* path, const psd_path_record& record, int32_t height, int32_t width) {
  frisket_shape* f = path->frisket;
  frisket_cpt* cpt = frisket_controls(f);
  const int32_t i = path->knots_taken++;
  const bool unlinked = record.selector == closed_unlinked_knot || record.selector == open_unlinked_knot;
  cpt[i].flags = knot_flags | (unlinked ? unlinked_knot_flag : 0);
  cpt[i].anchor = path_point_to_cpt(record.points[1], height, width);
  cpt[i].first_control = path_point_to_cpt(record.points[2], height, width);
  // The control before the anchor ends the previous segment; the first knot's ends the last one.
  const int32_t previous = i == 0 ? f->control_count - 1 : i - 1;
  cpt[previous].second_control = path_point_to_cpt(record.points[0], height, width);
}

// A closed frisket goes into the first of the resource's friskets that holds its first anchor;
// otherwise it takes in every earlier one whose first anchor it holds.
void nest_closed_frisket(frisket_shape* f, std::vector<frisket_shape*>* closed_ones) {
  const frisket_point first = frisket_controls(f)->anchor;
  for (frisket_shape* outer : *closed_ones) {
    if (!point_in_frisket(first, outer)) continue;
    ring_remove(&f->links);
    ring_insert_after(outer->children.prev, &f->links);
    orient_frisket_tree(outer, 0);
    return;
  }
  for (auto it = closed_ones->begin(); it != closed_ones->end();) {
    frisket_shape* inner = *it;
    if (point_in_frisket(frisket_controls(inner)->anchor, f)) {
      ring_remove(&inner->links);
      ring_insert_after(f->children.prev, &inner->links);
      it = closed_ones->erase(it);
    } else {
      ++it;
    }
  }
  orient_frisket_tree(f, 0);
  closed_ones->push_back(f);
}

void finish_subpath(subpath* path, ring_node* ring, std::vector<frisket_shape*>* closed_ones) {
  frisket_shape* f = path->frisket;
  path->frisket = nullptr;
  if (!path->closed) {
    frisket_cpt& last = frisket_controls(f)[f->control_count - 1];
    last.flags = knot_flags | (last.flags & kept_knot_bits);
  }
  f->flags = uint16_t((f->flags & ~frisket_stale_polygon) | frisket_selected);
  flatten_frisket_shape(f);
  frisket_shape_bounds(f);
  ring_insert_after(ring->prev, &f->links);
  orient_frisket_tree(f, 0);
  if (path->closed) nest_closed_frisket(f, closed_ones);
}

}  // namespace

int16_t read_psd_path(const uint8_t* data, int32_t size, ConstStr255Param name, int32_t height, int32_t width,
                      ring_node* ring) {
  subpath path;
  bool made = false;
  std::vector<frisket_shape*> closed_ones;  // the resource's outermost closed friskets
  for (int32_t at = 0; at + psd_path_record_bytes <= size; at += psd_path_record_bytes) {
    psd_path_record record;
    swap_path_record(data + at, &record);
    if (record.selector > open_unlinked_knot) continue;
    if (path.frisket == nullptr) {
      if (record.selector != closed_subpath_length && record.selector != open_subpath_length) return message_psd_damaged;
      // A subpath without knots draws nothing; one with more knots than the records left, or
      // than a frisket holds, ends inside itself.
      if (record.knot_count == 0) continue;
      const int32_t records_left = (size - at) / psd_path_record_bytes - 1;
      if (record.knot_count > records_left || record.knot_count > INT16_MAX) return message_psd_damaged;
      path.closed = record.selector == closed_subpath_length;
      path.knots_taken = 0;
      path.frisket = start_subpath(record.knot_count, path.closed);
      if (path.frisket == nullptr) return message_no_memory;
      continue;
    }
    if (!is_knot(record.selector)) {
      free_frisket_shape(path.frisket);
      return message_psd_damaged;
    }
    take_knot(&path, record, height, width);
    if (path.knots_taken == path.frisket->control_count) {
      finish_subpath(&path, ring, &closed_ones);
      made = true;
    }
  }
  // The resource ended inside a subpath.
  if (path.frisket != nullptr) {
    free_frisket_shape(path.frisket);
    return message_psd_damaged;
  }
  if (made) {
    Str63 cut;
    cut[0] = uint8_t(std::min<int32_t>(name[0], 63));
    std::copy(name + 1, name + 1 + cut[0], cut + 1);
    std::copy(cut, cut + cut[0] + 1, frisket_of(ring->prev)->name);
  }
  return 0;
}
