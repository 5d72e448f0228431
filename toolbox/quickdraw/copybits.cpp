#include "toolbox/quickdraw/copybits.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "toolbox/quickdraw/pictures/pictures.h"
#include "toolbox/quickdraw/pixmaps.h"
#include "toolbox/quickdraw/ports.h"
#include "toolbox/quickdraw/regions.h"
#include "toolbox/quickdraw/scan.h"
#include "toolbox/quickdraw/surface.h"
#include "toolbox/quickdraw/transfer.h"
#include "toolbox/screen.h"

namespace {
constexpr uint32_t rgb_bits = 0x00FFFFFF;
constexpr uint32_t own_bits = 0xFF000000;

// The combine functions, on packed pixels. QuickDraw's logic works on ink (black is all ones),
// so on packed colours (white is all ones) OR darkens, BIC lightens and XOR with a black source
// inverts. A copy keeps the source's top byte, the others the destination's.
struct combine_context {
  uint32_t bk;  // the port's background colour, which transparent leaves out
};
template <uint32_t (*op)(uint32_t d, uint32_t s)>
struct logic_op {
  static uint32_t apply(uint32_t d, uint32_t s, const combine_context&) {
    return (d & own_bits) | (op(d, s) & rgb_bits);
  }
};
uint32_t ink_or(uint32_t d, uint32_t s) { return d & s; }
uint32_t ink_xor(uint32_t d, uint32_t s) { return d ^ ~s; }
uint32_t ink_bic(uint32_t d, uint32_t s) { return d | ~s; }
uint32_t ink_not_copy(uint32_t, uint32_t s) { return ~s; }
uint32_t ink_not_or(uint32_t d, uint32_t s) { return d & ~s; }
uint32_t ink_not_xor(uint32_t d, uint32_t s) { return d ^ s; }
uint32_t ink_not_bic(uint32_t d, uint32_t s) { return d | s; }
struct copy_op {
  static uint32_t apply(uint32_t, uint32_t s, const combine_context&) { return s; }
};
struct transparent_op {
  static uint32_t apply(uint32_t d, uint32_t s, const combine_context& c) { return (s & rgb_bits) == c.bk ? d : s; }
};

template <class Op>
void combine(uint32_t* d, const uint32_t* s, int n, const combine_context& c) {
  for (int i = 0; i < n; ++i) d[i] = Op::apply(d[i], s[i], c);
}
using combine_proc = void (*)(uint32_t*, const uint32_t*, int, const combine_context&);
constexpr combine_proc source_combines[8] = {
    combine<copy_op>,
    combine<logic_op<ink_or>>,
    combine<logic_op<ink_xor>>,
    combine<logic_op<ink_bic>>,
    combine<logic_op<ink_not_copy>>,
    combine<logic_op<ink_not_or>>,
    combine<logic_op<ink_not_xor>>,
    combine<logic_op<ink_not_bic>>};

// The combine of a mode, or none for a mode not handled.
combine_proc combine_for(int16_t mode) {
  mode = int16_t(mode & ~ditherCopy);
  if (mode >= srcCopy && mode <= notSrcBic) return source_combines[mode];
  if (mode == transparent) return combine<transparent_op>;
  return nullptr;
}

// Fetching a row of pixels as packed colours, through the map of columns.
template <class Format, bool direct>
void fetch(const uint8_t* row, const int* columns, int n, const surface_palette& palette, uint32_t* out) {
  for (int i = 0; i < n; ++i) {
    uint32_t v = Format::get(row, columns[i]);
    out[i] = direct ? v : palette.colour[v];
  }
}
using fetch_proc = void (*)(const uint8_t*, const int*, int, const surface_palette&, uint32_t*);
fetch_proc fetch_for(int depth) {
  return depth == 32 ? fetch<format32, true> : depth == 8 ? fetch<format8, false> : fetch<format1, false>;
}

// Storing packed colours into a row, the nearest pixel value for indexed maps.
template <class Format, bool direct>
void store(uint8_t* row, int x, int n, const uint32_t* in, nearest_index_cache& nearest) {
  for (int i = 0; i < n; ++i) Format::set(row, x + i, direct ? in[i] : nearest.find(in[i]));
}
using store_proc = void (*)(uint8_t*, int, int, const uint32_t*, nearest_index_cache&);
store_proc store_for(int depth) {
  return depth == 32 ? store<format32, true> : depth == 8 ? store<format8, false> : store<format1, false>;
}

// Copying pixel values between maps of one format, without conversion.
template <class Format>
void copy_raw(const uint8_t* src_row, const int* columns, uint8_t* dst_row, int x, int n) {
  for (int i = 0; i < n; ++i) Format::set(dst_row, x + i, Format::get(src_row, columns[i]));
}
using raw_proc = void (*)(const uint8_t*, const int*, uint8_t*, int, int);
raw_proc raw_for(int depth) {
  return depth == 32 ? copy_raw<format32> : depth == 8 ? copy_raw<format8> : copy_raw<format1>;
}

// Mixing the combined colour into the destination by the mask's weight (255 takes it wholly).
void blend(uint32_t* d, const uint32_t* combined, const uint8_t* weight, int n) {
  for (int i = 0; i < n; ++i) {
    uint32_t w = weight[i], keep = 255 - w, a = d[i], b = combined[i];
    uint32_t mixed = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      uint32_t channel = (((a >> shift) & 0xFF) * keep + ((b >> shift) & 0xFF) * w + 127) / 255;
      mixed |= channel << shift;
    }
    d[i] = (w == 255 ? b & own_bits : a & own_bits) | mixed;
  }
}

// Where each destination column or row takes its source pixel from: the source rectangle scaled
// onto the destination one, in the source's pixel coordinates. Columns outside the source map
// are marked -1.
std::vector<int> source_lines(int dst_from, int dst_to, int src_from, int src_to, int src_origin, int src_extent) {
  std::vector<int> lines(size_t(std::max(0, dst_to - dst_from)));
  int64_t dst_size = dst_to - dst_from, src_size = src_to - src_from;
  for (int64_t i = 0; i < dst_size; ++i) {
    int line = int(src_from + i * src_size / dst_size) - src_origin;
    lines[size_t(i)] = line >= 0 && line < src_extent ? line : -1;
  }
  return lines;
}

bool same_palette(const surface& a, const surface& b) {
  if (a.depth == 32 || a.table == b.table) return true;
  surface_palette pa, pb;
  surface_palette_of(a, &pa);
  surface_palette_of(b, &pb);
  return pa.count == pb.count && std::equal(pa.colour, pa.colour + pa.count, pb.colour);
}

struct mask_source {
  const surface* image;
  Rect rect;
};

// The mask's weight of a colour: black takes the source, white keeps the destination.
void weights_of(const uint32_t* colours, int n, uint8_t* weight) {
  for (int i = 0; i < n; ++i) {
    uint32_t c = colours[i];
    uint32_t luma = (((c >> 16) & 0xFF) * 77 + ((c >> 8) & 0xFF) * 150 + (c & 0xFF) * 29) >> 8;
    weight[i] = uint8_t(255 - luma);
  }
}

// Confines area to where every line maps inside its source.
void keep_mapped(pixman_region32_t* area, const Rect& dst_rect, const std::vector<int>& columns,
                 const std::vector<int>& rows) {
  // The mapping is monotonic, so the lines that map inside are one run.
  auto first = [](const std::vector<int>& v) {
    return int(std::find_if(v.begin(), v.end(), [](int l) { return l >= 0; }) - v.begin());
  };
  auto end = [](const std::vector<int>& v) {
    return int(v.rend() - std::find_if(v.rbegin(), v.rend(), [](int l) { return l >= 0; }));
  };
  pixman_region32_intersect_rect(area, area, dst_rect.left + first(columns), dst_rect.top + first(rows),
                                 std::max(0, end(columns) - first(columns)), std::max(0, end(rows) - first(rows)));
}

// The copy itself. area: the destination pixels allowed, in destination coordinates.
void copy_pixels(const surface& src, const Rect& src_rect, const surface& dst, const Rect& dst_rect,
                 int16_t mode, pixman_region32_t* area, const mask_source* mask) {
  combine_proc combine_mode = combine_for(mode);
  if (!combine_mode) {
    qd_set_error(paramErr);
    return;
  }
  int dst_width = dst.bounds.right - dst.bounds.left, dst_height = dst.bounds.bottom - dst.bounds.top;
  std::vector<int> columns = source_lines(dst_rect.left, dst_rect.right, src_rect.left, src_rect.right,
                                          src.bounds.left, src.bounds.right - src.bounds.left);
  std::vector<int> rows = source_lines(dst_rect.top, dst_rect.bottom, src_rect.top, src_rect.bottom, src.bounds.top,
                                       src.bounds.bottom - src.bounds.top);
  keep_mapped(area, dst_rect, columns, rows);
  std::vector<int> mask_columns, mask_rows;
  if (mask) {
    const surface& image = *mask->image;
    mask_columns = source_lines(dst_rect.left, dst_rect.right, mask->rect.left, mask->rect.right, image.bounds.left,
                                image.bounds.right - image.bounds.left);
    mask_rows = source_lines(dst_rect.top, dst_rect.bottom, mask->rect.top, mask->rect.bottom, image.bounds.top,
                             image.bounds.bottom - image.bounds.top);
    keep_mapped(area, dst_rect, mask_columns, mask_rows);
  }
  pixman_region32_translate(area, -dst.bounds.left, -dst.bounds.top);
  pixman_region32_intersect_rect(area, area, 0, 0, dst_width, dst_height);
  int count = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(area, &count);
  if (count == 0) return;

  int x_origin = dst_rect.left - dst.bounds.left, y_origin = dst_rect.top - dst.bounds.top;
  const auto report_damage = [&] {
    if (!dst.on_screen) return;
    const pixman_box32_t* e = pixman_region32_extents(area);
    screen_damage({int16_t(e->y1), int16_t(e->x1), int16_t(e->y2), int16_t(e->x2)});
  };
  // Calls row(y, x, n, columns, src_row, dst_row) for each row of each box of the area: n pixels
  // from x in the destination's row y, read from the source row at the n source columns.
  const auto for_each_row = [&](auto row) {
    for (int b = 0; b < count; ++b) {
      const pixman_box32_t& box = boxes[b];
      const int* box_columns = columns.data() + (box.x1 - x_origin);
      for (int y = box.y1; y < box.y2; ++y)
        row(y, box.x1, box.x2 - box.x1, box_columns, surface_row(src, rows[size_t(y - y_origin)]), surface_row(dst, y));
    }
  };
  bool raw = !mask && combine_mode == source_combines[srcCopy] && src.depth == dst.depth && same_palette(src, dst);
  if (raw) {
    // Pixels copied as they are: no palettes, row buffers or colour cache to set up.
    bool unscaled = dst_rect.right - dst_rect.left == src_rect.right - src_rect.left;
    raw_proc copy_row = raw_for(dst.depth);
    for_each_row([&](int, int x, int n, const int* row_columns, const uint8_t* src_row, uint8_t* dst_row) {
      if (unscaled && dst.depth >= 8) {
        int bytes = dst.depth / 8;
        std::memcpy(dst_row + x * bytes, src_row + row_columns[0] * bytes, size_t(n * bytes));
      } else {
        copy_row(src_row, row_columns, dst_row, x, n);
      }
    });
    report_damage();
    return;
  }
  fetch_proc fetch_src = fetch_for(src.depth), fetch_dst = fetch_for(dst.depth);
  store_proc store_dst = store_for(dst.depth);
  surface_palette src_palette, dst_palette;
  surface_palette_of(src, &src_palette);
  surface_palette_of(dst, &dst_palette);
  if (src.depth == 1) {  // a 1-bit source is coloured with the port's colours
    src_palette.colour[0] = qd.thePort ? rgb_to_packed(qd.thePort->rgbBkColor) : 0xFFFFFF;
    src_palette.colour[1] = qd.thePort ? rgb_to_packed(qd.thePort->rgbFgColor) : 0x000000;
  }
  surface_palette mask_palette;
  if (mask) surface_palette_of(*mask->image, &mask_palette);
  fetch_proc fetch_mask = mask ? fetch_for(mask->image->depth) : nullptr;
  nearest_index_cache nearest(&dst_palette);
  combine_context context = {qd.thePort ? rgb_to_packed(qd.thePort->rgbBkColor) : 0xFFFFFF};
  size_t row_length = size_t(dst_width);
  std::vector<uint32_t> source(row_length), result(row_length), combined(row_length);
  std::vector<uint8_t> weight(row_length);
  std::vector<int> identity(row_length);
  for (int i = 0; i < dst_width; ++i) identity[size_t(i)] = i;

  for_each_row([&](int y, int x, int n, const int* row_columns, const uint8_t* src_row, uint8_t* dst_row) {
    fetch_src(src_row, row_columns, n, src_palette, source.data());
    fetch_dst(dst_row, identity.data() + x, n, dst_palette, result.data());
    if (mask) {
      std::copy(result.begin(), result.begin() + n, combined.begin());
      combine_mode(combined.data(), source.data(), n, context);
      const uint8_t* mask_row = surface_row(*mask->image, mask_rows[size_t(y - y_origin)]);
      fetch_mask(mask_row, mask_columns.data() + (x - x_origin), n, mask_palette, source.data());
      weights_of(source.data(), n, weight.data());
      blend(result.data(), combined.data(), weight.data(), n);
    } else {
      combine_mode(result.data(), source.data(), n, context);
    }
    store_dst(dst_row, x, n, result.data(), nearest);
  });
  report_damage();
}

// A copy of the rows from y_from to y_to (the map's coordinates) that a copy within one map reads
// from, so that what it writes first is not read again.
surface snapshot_rows(const surface& map, int y_from, int y_to, std::vector<uint8_t>* storage) {
  int first_row = std::max(0, y_from - map.bounds.top);
  int end_row = std::max(first_row, std::min(map.bounds.bottom - map.bounds.top, y_to - map.bounds.top));
  storage->resize(size_t(end_row - first_row) * size_t(map.row_bytes));
  if (!storage->empty()) std::memcpy(storage->data(), surface_row(map, first_row), storage->size());
  surface snapshot = map;
  snapshot.base = storage->data();
  snapshot.bounds.top = int16_t(map.bounds.top + first_row);
  snapshot.bounds.bottom = int16_t(map.bounds.top + end_row);
  snapshot.on_screen = false;
  return snapshot;
}

// The current port's own pixel map: the same pixels, placed at the same global position
// (windows share the screen's pixels, each with its own bounds).
bool is_current_port_map(const surface& dst) {
  surface port_map;
  return qd.thePort && surface_of_port(qd.thePort, &port_map) && port_map.base == dst.base &&
         port_map.row_bytes == dst.row_bytes && port_map.bounds == dst.bounds;
}

// The port whose clip and visible regions a copy into the bits obeys: the port whose own bits
// they are, whichever port is current (a window's pixels share the screen with the windows in
// front of it), or the current port when they are its pixel map; none for other maps.
GrafPtr clipping_port(const BitMap* dst_bits, const surface& dst) {
  if (GrafPtr owner = port_of_bits(dst_bits)) return owner;
  return is_current_port_map(dst) ? qd.thePort : nullptr;
}

// Copies into any map; into a port's the port's clip and visible regions apply.
void copy_into(const BitMap* src_bits, const BitMap* dst_bits, const Rect& src_rect, const Rect& dst_rect,
               int16_t mode, RgnHandle mask_rgn, const mask_source* mask) {
  qd_set_error(noErr);
  surface src, dst;
  if (!surface_of_bits(src_bits, &src) || !surface_of_bits(dst_bits, &dst)) return;
  if (src_rect.bottom <= src_rect.top || src_rect.right <= src_rect.left) return;
  qd_region area(dst_rect);
  if (mask_rgn) pixman_region32_intersect(&area, &area, rgn_shape(mask_rgn));
  if (GrafPtr port = clipping_port(dst_bits, dst)) port_clip_shape(port, &area, &area);
  std::vector<uint8_t> rows;
  if (src.base == dst.base) src = snapshot_rows(src, src_rect.top, src_rect.bottom, &rows);
  copy_pixels(src, src_rect, dst, dst_rect, mode, &area, mask);
}
}  // namespace

void StdBits(const BitMap* src_bits, const Rect* src_rect, const Rect* dst_rect, int16_t mode, RgnHandle mask_rgn) {
  if (!qd.thePort) return;
  picture_record_bits(src_bits, *src_rect, *dst_rect, mode, mask_rgn);
  copy_into(src_bits, &qd.thePort->portBits, *src_rect, *dst_rect, mode, mask_rgn, nullptr);
}

void CopyBits(const BitMap* src_bits, const BitMap* dst_bits, const Rect* src_rect, const Rect* dst_rect,
              int16_t mode, RgnHandle mask_rgn) {
  surface dst;
  if (!surface_of_bits(dst_bits, &dst)) return;
  if (is_current_port_map(dst)) {
    port_procs(qd.thePort).bitsProc(src_bits, src_rect, dst_rect, mode, mask_rgn);
    return;
  }
  copy_into(src_bits, dst_bits, *src_rect, *dst_rect, mode, mask_rgn, nullptr);
}

void CopyDeepMask(const BitMap* src_bits, const BitMap* mask_bits, const BitMap* dst_bits, const Rect* src_rect,
                  const Rect* mask_rect, const Rect* dst_rect, int16_t mode, RgnHandle mask_rgn) {
  surface mask_image;
  if (!surface_of_bits(mask_bits, &mask_image)) return;
  mask_source mask = {&mask_image, *mask_rect};
  copy_into(src_bits, dst_bits, *src_rect, *dst_rect, mode, mask_rgn, &mask);
}

void CopyMask(const BitMap* src_bits, const BitMap* mask_bits, const BitMap* dst_bits, const Rect* src_rect,
              const Rect* mask_rect, const Rect* dst_rect) {
  CopyDeepMask(src_bits, mask_bits, dst_bits, src_rect, mask_rect, dst_rect, srcCopy, nullptr);
}

void ScrollRect(const Rect* r, int16_t dh, int16_t dv, RgnHandle update_rgn) {
  GrafPtr port = qd.thePort;
  surface map;
  if (!port || !surface_of_port(port, &map)) return;
  qd_region scrolled(*r), moved;
  port_clip_shape(port, &scrolled, &scrolled);
  pixman_region32_copy(&moved, &scrolled);
  pixman_region32_translate(&moved, dh, dv);
  pixman_region32_intersect(&moved, &moved, &scrolled);

  // The source overlaps the destination: copy from a snapshot of the rows involved.
  const pixman_box32_t* e = pixman_region32_extents(&scrolled);
  std::vector<uint8_t> rows;
  surface snapshot = snapshot_rows(map, e->y1, e->y2, &rows);
  Rect to = {int16_t(r->top + dv), int16_t(r->left + dh), int16_t(r->bottom + dv), int16_t(r->right + dh)};
  qd_region area;
  pixman_region32_copy(&area, &moved);
  copy_pixels(snapshot, *r, map, to, srcCopy, &area, nullptr);

  qd_region uncovered;
  pixman_region32_subtract(&uncovered, &scrolled, &moved);
  port_fill_shape(port, &uncovered, port->bkPat, patCopy);
  if (update_rgn) {
    pixman_region32_copy(rgn_shape(update_rgn), &uncovered);
    rgn_shape_changed(update_rgn);
  }
}
