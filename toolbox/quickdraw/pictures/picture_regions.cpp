#include "toolbox/quickdraw/pictures/picture_regions.h"

#include <algorithm>
#include <vector>

namespace {
constexpr int16_t end_mark = 0x7FFF;
// The most rectangles a region read from a picture may come to (16 MB of them): a small damaged
// record could otherwise describe a vast number.
constexpr size_t max_boxes = size_t(1) << 20;

// The positions where a band's spans start and end.
using inversions = std::vector<int16_t>;

// Positions in one list or the other but not both: what turns on or off between two lines.
inversions either_not_both(const inversions& a, const inversions& b) {
  inversions out;
  std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

void put_line(picture_bytes* out, int y, const inversions& changes) {
  if (changes.empty()) return;
  put16(out, y);
  for (int16_t x : changes) put16(out, x);
  put16(out, end_mark);
}
}  // namespace

void region_encode(const pixman_region32_t* shape, picture_bytes* out) {
  auto* rgn = const_cast<pixman_region32_t*>(shape);
  size_t start = out->size();
  put16(out, 10);
  const pixman_box32_t* e = pixman_region32_extents(rgn);
  bool empty = !pixman_region32_not_empty(rgn);
  put_rect(out, empty ? Rect{0, 0, 0, 0} : Rect{int16_t(e->y1), int16_t(e->x1), int16_t(e->y2), int16_t(e->x2)});
  int count = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(rgn, &count);
  if (count <= 1) return;
  // pixman's boxes come in bands of equal top and bottom, top to bottom, left to right.
  inversions above;
  int above_end = INT32_MIN;
  for (int i = 0; i < count;) {
    int top = boxes[i].y1, bottom = boxes[i].y2;
    inversions band;
    for (; i < count && boxes[i].y1 == top; ++i) {
      band.push_back(int16_t(boxes[i].x1));
      band.push_back(int16_t(boxes[i].x2));
    }
    if (above_end != INT32_MIN && above_end < top) {  // a gap: the band above ends first
      put_line(out, above_end, above);
      above.clear();
    }
    put_line(out, top, either_not_both(above, band));
    above = band;
    above_end = bottom;
  }
  put_line(out, above_end, above);
  put16(out, end_mark);
  size_t size = out->size() - start;
  (*out)[start] = uint8_t(size >> 8);
  (*out)[start + 1] = uint8_t(size);
}

bool region_decode(const uint8_t* data, size_t size, pixman_region32_t* out) {
  if (size < 10) return false;
  size_t rgn_size = uint16_t(get16(data));
  if (rgn_size < 10 || rgn_size > size) return false;
  Rect box = get_rect(data + 2);
  pixman_region32_fini(out);
  if (box.bottom <= box.top || box.right <= box.left) {
    pixman_region32_init(out);
    return true;
  }
  if (rgn_size == 10) {
    pixman_region32_init_rect(out, box.left, box.top, unsigned(box.right - box.left), unsigned(box.bottom - box.top));
    return true;
  }
  std::vector<pixman_box32_t> rects;
  inversions current;
  size_t at = 10;
  auto next = [&](int16_t* v) {
    if (at + 2 > rgn_size) return false;
    *v = get16(data + at);
    at += 2;
    return true;
  };
  int16_t line = 0, previous = INT16_MIN;
  bool ended = false;
  inversions changes;
  while (next(&line)) {
    if (line == end_mark) {
      ended = true;
      break;
    }
    if (line <= previous) break;
    changes.clear();
    int16_t x = 0;
    while (next(&x) && x != end_mark) changes.push_back(x);
    if (x != end_mark) break;
    if (changes.empty()) continue;  // a line that changes nothing ends no band
    // The spans of the band from the previous line that changed to this one.
    if (rects.size() + current.size() / 2 > max_boxes) break;
    for (size_t k = 0; previous != INT16_MIN && k + 1 < current.size(); k += 2)
      rects.push_back({current[k], previous, current[k + 1], line});
    for (int16_t change : changes) {
      auto found = std::lower_bound(current.begin(), current.end(), change);
      if (found != current.end() && *found == change)
        current.erase(found);
      else
        current.insert(found, change);
    }
    previous = line;
  }
  if (!ended) {
    pixman_region32_init(out);
    return false;
  }
  pixman_region32_init_rects(out, rects.data(), int(rects.size()));
  pixman_region32_intersect_rect(out, out, box.left, box.top, unsigned(box.right - box.left),
                                 unsigned(box.bottom - box.top));
  return true;
}
