/*
 * Reduces 32-bit pixels to a colour table and then maps pixels back to that table. A file-scope
 * histogram of k bits per channel is filled by quant_new_histogram and quant_count_pixels.
 * quant_make_palette, called with the same k, repeatedly splits the splittable leaf box of highest
 * priority near its pixel median and writes one colour per leaf into the table. make_inverse_table
 * floods a cell grid from the table's colours so that every cell names an entry. dither_begin,
 * dither_row (once per row, top to bottom) and dither_end then diffuse quantisation error over
 * three rows held in file-scope state.
 */
#include "materials/colour_sets/colour_quantiser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "shell/fixed_math.h"
#include "shell/messages.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t message_no_memory = 11;
constexpr int16_t no_axis = -1, no_box = -1;

// --- The histogram.

struct histogram_state {
  // Sixteen-bit counts. quant_count_pixels stops each one at 65535.
  std::vector<uint16_t> cells;
  uint32_t total = 0;
  int16_t k = 0;
};
histogram_state histogram;

// Red is most significant. With k = 5, cell (1, 2, 3) is 1024 + 64 + 3 = 1091.
int32_t cell_index(int32_t r, int32_t g, int32_t b, int16_t k) { return (r << (2 * k)) + (g << k) + b; }

// --- Boxes.

struct quant_box {
  uint8_t low[3], high[3];
  // Set by quant_rate_box. It stays no_axis when no axis is more than one plane thick.
  int16_t axis = no_axis;
  uint8_t splittable = 0;
  // Pool indices. A box whose first child is no_box is a leaf.
  int16_t children[2] = {no_box, no_box};
  uint32_t count = 0;
  uint32_t priority = 0;
};

struct box_pool {
  std::vector<quant_box> boxes;
  size_t capacity = 0;
  int16_t take() {
    // The fixed capacity means emplace_back never reallocates, so indices and references into
    // boxes stay valid.
    if (boxes.size() >= capacity) return no_box;
    boxes.emplace_back();
    return int16_t(boxes.size() - 1);
  }
};

// The pixels of one plane of the box along the axis.
uint32_t plane_count(const quant_box& box, int axis, int32_t plane) {
  const int16_t k = histogram.k;
  // The two axes other than the given one.
  const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
  uint32_t sum = 0;
  int32_t at[3];
  at[axis] = plane;
  for (at[a1] = box.low[a1]; at[a1] <= box.high[a1]; ++at[a1])
    for (at[a2] = box.low[a2]; at[a2] <= box.high[a2]; ++at[a2]) sum += histogram.cells[size_t(cell_index(at[0], at[1], at[2], k))];
  return sum;
}

// Trims empty planes from both ends of each axis. Later axes count over the bounds already
// trimmed.
void quant_shrink_box(quant_box& box) {
  for (int axis = 0; axis < 3; ++axis) {
    int32_t low = box.low[axis], high = box.high[axis];
    while (low <= high && plane_count(box, axis, low) == 0) ++low;
    if (low > high) continue;  // no pixels: the bounds stay
    while (plane_count(box, axis, high) == 0) --high;
    box.low[axis] = uint8_t(low);
    box.high[axis] = uint8_t(high);
  }
}

struct uvl {
  Fixed u, v, l;
};

uvl rgb_to_uvl(Fixed r, Fixed g, Fixed b) {
  const Fixed x = FixMul(31195, r) + FixMul(19595, g) + FixMul(11469, b);
  const Fixed y = FixMul(17170, r) + FixMul(42992, g) + FixMul(5374, b);
  const Fixed z = FixMul(1311, r) + FixMul(10551, g) + FixMul(59572, b);
  const Fixed d = 15 * y + 3 * z + x;
  Fixed u = 0, v = 0;
  // A near-black colour, whose sum d is under 50, keeps u and v at 0 instead of dividing by a tiny
  // d.
  if (d >= 50) {
    u = FixDiv(4 * x, d);
    v = FixDiv(6 * y, d);
  }
  const Fixed l = 2 * fixed_pow(y, 21845);
  return {FixMul(u, l + 39322), FixMul(v, l + 39322), l};
}

double uvl_distance(const uvl& a, const uvl& b) {
  // Computed in double so the squares of 16.16 differences cannot overflow.
  const double du = double(a.u) - b.u, dv = double(a.v) - b.v, dl = double(a.l) - b.l;
  return std::sqrt(du * du + dv * dv + dl * dl);
}

// The box's point on one face: on the axis its bound, on the others the middle, in 0..1.
uvl face_point(const quant_box& box, int axis, int32_t bound, int32_t half) {
  Fixed c[3];
  for (int i = 0; i < 3; ++i) {
    const int32_t scaled = i == axis ? bound * half : (box.low[i] + box.high[i]) * half;
    // Each coordinate becomes a 16.16 fraction by dividing by 255 in 64 bits.
    c[i] = Fixed((int64_t(scaled) << 16) / 255);
  }
  return rgb_to_uvl(c[0], c[1], c[2]);
}

uint32_t quant_axis_spread(const quant_box& box, int axis) {
  const uint32_t low_plane = plane_count(box, axis, box.low[axis]);
  // For a box two planes thick, the high plane is the pixels not in the low plane, which saves a
  // second count.
  const uint32_t high_plane = box.high[axis] - box.low[axis] == 1 ? box.count - std::min(low_plane, box.count)
                                                                   : plane_count(box, axis, box.high[axis]);
  // The pixels outside the fuller end plane. A count of 100 with end planes of 30 and 50 gives 50.
  return box.count - std::min(box.count, std::max(low_plane, high_plane));
}

void quant_rate_box(quant_box& box) {
  const int32_t half = 128 >> histogram.k;
  uint32_t spread[3] = {0, 0, 0};
  double best = -1.0;
  box.axis = no_axis;
  for (int axis = 0; axis < 3; ++axis) {
    // An axis one plane thick cannot be split and keeps a spread of 0.
    if (box.high[axis] <= box.low[axis]) continue;
    spread[axis] = quant_axis_spread(box, axis);
    const double distance = uvl_distance(face_point(box, axis, box.low[axis], half), face_point(box, axis, box.high[axis], half));
    const double score = distance / 65536.0 * spread[axis];
    // Strictly greater, so on a tie the earlier axis wins.
    if (score > best) {
      best = score;
      box.axis = int16_t(axis);
    }
  }
  if (box.axis == no_axis) {
    box.priority = 0;
    box.splittable = 0;
    return;
  }
  const double volume = std::sqrt(double(spread[0]) * spread[1] * spread[2]);
  // Spreads of 10, 20 and 0 with axis 1 chosen give a volume of 0 and a priority of 10 + 20 + 0 +
  // 0 + 20 = 50.
  const uint64_t priority = uint64_t(spread[0]) + spread[1] + spread[2] +
                            uint64_t(std::min(double(histogram.total), volume)) + spread[box.axis];
  box.priority = uint32_t(std::min<uint64_t>(priority, UINT32_MAX));
}

int16_t quant_pick_box(const box_pool& pool, int16_t at) {
  const quant_box& box = pool.boxes[size_t(at)];
  // Only leaves marked splittable can be picked.
  if (box.children[0] == no_box) return box.splittable ? at : no_box;
  const int16_t first = quant_pick_box(pool, box.children[0]);
  const int16_t second = quant_pick_box(pool, box.children[1]);
  if (second == no_box) return first;
  if (first == no_box) return second;
  // On equal priority the second child wins.
  return pool.boxes[size_t(second)].priority < pool.boxes[size_t(first)].priority ? first : second;
}

bool quant_split_box(box_pool& pool, int16_t at) {
  // A copy that both children start from. The parent's own entry is touched only for its flag and
  // its children.
  quant_box box = pool.boxes[size_t(at)];
  const int a = box.axis;
  if (a == no_axis) {
    pool.boxes[size_t(at)].splittable = 0;
    return false;
  }
  // Sized to high + 1 so a plane number indexes it directly.
  std::vector<uint32_t> planes(size_t(box.high[a]) + 1, 0);
  for (int32_t p = box.low[a]; p <= box.high[a]; ++p) planes[size_t(p)] = plane_count(box, a, p);
  int32_t low = box.low[a], high = box.high[a];
  while (low < high && planes[size_t(low)] == 0) ++low;
  while (high > low && planes[size_t(high)] == 0) --high;
  // When all the pixels lie in one plane the box can never split, so it is marked unsplittable.
  if (low == high) {
    pool.boxes[size_t(at)].splittable = 0;
    return false;
  }
  const uint32_t half = box.count / 2;
  uint32_t sum = 0, before = 0;
  int32_t p = low;
  for (;; ++p) {
    before = sum;
    sum += planes[size_t(p)];
    if (sum > half || p == high) break;
  }
  // Keeps the upper box non-empty. Planes 2 and 3 holding 10 and 90 pixels run p to 3 (the high
  // plane), so p steps back to 2, giving a lower box of 10 and an upper box of 90.
  if (p == high || (sum == box.count && p > low)) {
    --p;
    sum = before;
  }
  const int16_t lower_at = pool.take();
  const int16_t upper_at = lower_at == no_box ? no_box : pool.take();
  // When the pool cannot give two boxes, nothing changes and the parent stays splittable.
  // quant_make_palette then stops.
  if (upper_at == no_box) {
    report_error(message_no_memory);
    return false;
  }
  quant_box lower = box, upper = box;
  lower.low[a] = uint8_t(low);
  lower.high[a] = uint8_t(p);
  lower.count = sum;
  upper.low[a] = uint8_t(p + 1);
  upper.high[a] = uint8_t(high);
  upper.count = box.count - sum;
  // Each child becomes a splittable leaf, trimmed and rated before it is stored.
  for (quant_box* child : {&lower, &upper}) {
    child->children[0] = child->children[1] = no_box;
    child->splittable = 1;
    quant_shrink_box(*child);
    quant_rate_box(*child);
  }
  pool.boxes[size_t(lower_at)] = lower;
  pool.boxes[size_t(upper_at)] = upper;
  pool.boxes[size_t(at)].children[0] = lower_at;
  pool.boxes[size_t(at)].children[1] = upper_at;
  return true;
}

// The leaf's colour, 8 bits a channel.
void leaf_colour(const quant_box& box, uint8_t rgb[3]) {
  const int16_t k = histogram.k;
  const int32_t n = 1 << k, step = 256 / n, half = 128 / n;
  // A leaf reaching the black corner on all three axes becomes black, and one reaching the far
  // corner becomes white.
  if (box.low[0] == 0 && box.low[1] == 0 && box.low[2] == 0) {
    rgb[0] = rgb[1] = rgb[2] = 0;
    return;
  }
  if (box.high[0] == n - 1 && box.high[1] == n - 1 && box.high[2] == n - 1) {
    rgb[0] = rgb[1] = rgb[2] = 255;
    return;
  }
  uint64_t sums[3] = {0, 0, 0};
  for (int32_t r = box.low[0]; r <= box.high[0]; ++r)
    for (int32_t g = box.low[1]; g <= box.high[1]; ++g)
      for (int32_t b = box.low[2]; b <= box.high[2]; ++b) {
        const uint32_t count = histogram.cells[size_t(cell_index(r, g, b, k))];
        // A cell holding over 40% of the box's pixels gives its centre directly. With k = 5, cell
        // (3, 0, 31) gives (28, 4, 252).
        if (uint64_t(count) * 10 > uint64_t(box.count) * 4) {
          rgb[0] = uint8_t(r * step + half);
          rgb[1] = uint8_t(g * step + half);
          rgb[2] = uint8_t(b * step + half);
          return;
        }
        sums[0] += uint64_t(count) * r;
        sums[1] += uint64_t(count) * g;
        sums[2] += uint64_t(count) * b;
      }
  for (int c = 0; c < 3; ++c) {
    // An empty box (possible only from a saturated histogram) takes its middle.
    const uint64_t mean = box.count == 0 ? uint64_t((box.low[c] + box.high[c]) / 2 * step + half)
                                         : sums[c] * 255 / (uint64_t(n - 1) * box.count);
    rgb[c] = uint8_t(std::min<uint64_t>(mean, 255));
  }
}

struct colour_assigner {
  CTabHandle table;
  int16_t first, colours;
  int16_t leaves = 0;
  // Depth-first with the lower child first, so leaves take quant_leaf_entry slots in that order.
  void assign(const box_pool& pool, int16_t at) {
    const quant_box& box = pool.boxes[size_t(at)];
    if (box.children[0] != no_box) {
      assign(pool, box.children[0]);
      assign(pool, box.children[1]);
      return;
    }
    uint8_t rgb[3];
    leaf_colour(box, rgb);
    RGBColor& entry = (**table).ctTable[quant_leaf_entry(first, colours, leaves++)].rgb;
    // Eight bits are widened by << 8, so 255 becomes 0xFF00.
    entry = {uint16_t(rgb[0] << 8), uint16_t(rgb[1] << 8), uint16_t(rgb[2] << 8)};
  }
};

// --- Dithering.

struct dither_state {
  // Value x + 1 belongs to pixel x, which leaves room for error spread one pixel left and two
  // right.
  std::vector<int16_t> rows[3][3];  // [row: current, next, after][channel], width + 4 values
  int16_t width = 0;
  // Each 16-bit component is shifted right by 4, the same scale as a pixel byte times 16.
  int16_t cache[256][3];            // the table's colours, 12 bits a channel
  Handle inverse = nullptr;
};
// Only one dither runs at a time, because dither_begin first ends any earlier one.
dither_state* dither = nullptr;

}  // namespace

bool quant_new_histogram(int16_t k) {
  if (k < 1 || k > 8) return false;
  // There are 2^(3k) cells: k = 5 gives 32,768.
  histogram.cells.assign(size_t(1) << (3 * k), 0);
  histogram.total = 0;
  histogram.k = k;
  return true;
}

void quant_count_pixels(const uint32_t* pixels, int32_t n, int16_t k) {
  // Nothing is counted without a histogram or when k differs from its own.
  if (histogram.cells.empty() || k != histogram.k) return;
  const int shift = 8 - k;
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t p = pixels[i];
    uint16_t& cell = histogram.cells[size_t(cell_index(int32_t((p >> 16) & 255) >> shift, int32_t((p >> 8) & 255) >> shift,
                                                       int32_t(p & 255) >> shift, k))];
    // Pixels falling into a full cell are left out of total as well, so total stays the sum of the
    // cells.
    if (cell == 65535) continue;
    ++cell;
    ++histogram.total;
  }
}

int16_t quant_leaf_entry(int16_t first, int16_t colours, int16_t leaf) {
  // Entries from 128 on run down from the last; a palette that starts above 128 only ascends.
  const int16_t ascending = first <= 128 ? int16_t(128 - first) : colours;
  return leaf < ascending ? int16_t(first + leaf) : int16_t(first + colours - 1 - (leaf - ascending));
}

bool quant_make_palette(CTabHandle table, int16_t first, int16_t colours, int16_t k, int16_t* leaves) {
  // ctSize is the last index, so entries first through first + colours - 1 must exist.
  if (histogram.cells.empty() || k != histogram.k || colours < 1 || first < 0 || first + colours > 256 ||
      (**table).ctSize < first + colours - 1)
    return false;
  const int32_t n = 1 << k;
  box_pool pool;
  // Each split takes two boxes. colours - 1 splits plus the root need 2 * colours - 1 boxes.
  pool.capacity = size_t(2 * colours + 5);
  // Reserving the full capacity keeps the reference r valid across later takes.
  pool.boxes.reserve(pool.capacity);
  const int16_t root = pool.take();
  quant_box& r = pool.boxes[size_t(root)];
  for (int c = 0; c < 3; ++c) {
    r.low[c] = 0;
    r.high[c] = uint8_t(n - 1);
  }
  r.splittable = 1;
  r.count = histogram.total;
  quant_shrink_box(r);
  quant_rate_box(r);
  // Only successful splits are counted. A box that cannot split is marked unsplittable by
  // quant_split_box and is not picked again.
  for (int32_t splits = colours - 1; splits > 0;) {
    const int16_t pick = quant_pick_box(pool, root);
    if (pick == no_box) break;
    const bool was_splittable = pool.boxes[size_t(pick)].axis != no_axis;
    if (quant_split_box(pool, pick)) --splits;
    else if (was_splittable && pool.boxes[size_t(pick)].splittable) break;  // the pool ran out
  }
  colour_assigner assigner{table, first, colours};
  assigner.assign(pool, root);
  if (leaves != nullptr) *leaves = assigner.leaves;
  return true;
}

void quant_free_histogram() {
  histogram.cells.clear();
  histogram.cells.shrink_to_fit();
  histogram.total = 0;
}

bool make_inverse_table(CTabHandle table, Handle inverse, int16_t k) {
  if (k < 3 || k > 6 || table == nullptr || inverse == nullptr) return false;
  // The grid is the cell cube padded by one wall cell on every side, so each of the six steps
  // stays inside it.
  const int32_t n = 1 << k, m = n + 2, cells = n * n * n;
  // The wall is positive and unassigned is negative, so the flood's test skips walls and owned
  // cells alike.
  constexpr int16_t wall = 32767, unassigned = -32768;
  std::vector<int16_t> grid(size_t(m) * m * m, unassigned);
  const auto at = [m](int32_t r, int32_t g, int32_t b) { return (r * m + g) * m + b; };
  for (int32_t r = 0; r < m; ++r)
    for (int32_t g = 0; g < m; ++g)
      for (int32_t b = 0; b < m; ++b)
        if (r == 0 || g == 0 || b == 0 || r == m - 1 || g == m - 1 || b == m - 1) grid[size_t(at(r, g, b))] = wall;
  // The handle holds the cells plus a trailer. The memset zeroes everything after the cells.
  SetHandleSize(inverse, cells + 268);
  if (MemError() != noErr) return false;
  auto* bytes = reinterpret_cast<uint8_t*>(*inverse);
  std::memset(bytes + inverse_cells_at + cells, 0, 268 - inverse_cells_at);
  // The trailer's first byte counts entries that share a cell, and the links start 3 bytes further
  // on, one per entry.
  uint8_t* links = bytes + inverse_cells_at + cells + 3;
  uint8_t& shared = bytes[inverse_cells_at + cells];
  // The queue holds every inner cell at most once.
  std::vector<int32_t> queue;
  queue.reserve(size_t(cells));
  const int shift = 16 - k;
  const int16_t entries = int16_t(std::min<int32_t>((**table).ctSize + 1, 256));
  for (int16_t i = 0; i < entries; ++i) {
    const RGBColor& c = (**table).ctTable[i].rgb;
    // A 16-bit component shifted right by 16 - k gives the cell, and the + 1 steps past the wall.
    const int32_t cell = at((c.red >> shift) + 1, (c.green >> shift) + 1, (c.blue >> shift) + 1);
    int16_t& owner = grid[size_t(cell)];
    // The first entry landing in a cell owns it and seeds the flood. Each later one links to the
    // owner, the owner links to the latest, and the shared count rises.
    if (owner < 0) {
      owner = i;
      links[i] = uint8_t(i);
      queue.push_back(cell);
    } else {
      links[i] = uint8_t(owner);
      links[owner] = uint8_t(i);
      ++shared;
    }
  }
  const int32_t neighbours[6] = {-m, -1, m, 1, -m * m, m * m};
  // Breadth-first: each cell takes the entry of the seed that reaches it first by face steps. The
  // queue grows during the loop, so it is walked by index.
  for (size_t next = 0; next < queue.size(); ++next) {
    const int16_t value = grid[size_t(queue[next])];
    for (int32_t step : neighbours) {
      const int32_t cell = queue[next] + step;
      if (grid[size_t(cell)] >= 0) continue;
      grid[size_t(cell)] = value;
      queue.push_back(cell);
    }
  }
  const int32_t seed = (**table).ctSeed;
  std::memcpy(bytes + inverse_seed_at, &seed, 4);
  std::memcpy(bytes + inverse_k_at, &k, 2);
  uint8_t* out = bytes + inverse_cells_at;
  for (int32_t r = 0; r < n; ++r)
    for (int32_t g = 0; g < n; ++g)
      for (int32_t b = 0; b < n; ++b) *out++ = uint8_t(std::max<int16_t>(grid[size_t(at(r + 1, g + 1, b + 1))], 0));
  return true;
}

uint8_t inverse_shared_count(Handle inverse) {
  int16_t k = 0;
  std::memcpy(&k, *inverse + inverse_k_at, 2);
  // The shared count is the first byte after the 2^(3k) cells, with k read from the handle.
  return uint8_t((*inverse)[inverse_cells_at + (1 << (3 * k))]);
}

uint8_t inverse_link(Handle inverse, int16_t entry) {
  int16_t k = 0;
  std::memcpy(&k, *inverse + inverse_k_at, 2);
  return uint8_t((*inverse)[inverse_cells_at + (1 << (3 * k)) + 3 + entry]);
}

bool dither_begin(int16_t width, CTabHandle table, Handle inverse) {
  dither_end();
  // Unlike make_inverse_table, this accepts only a resolution from 4 to 6.
  if (inverse == nullptr || GetHandleSize(inverse) < 1000 || table == nullptr || width < 1) return false;
  int16_t k = 0;
  std::memcpy(&k, *inverse + inverse_k_at, 2);
  if (k < 4 || k > 6 || GetHandleSize(inverse) < inverse_cells_at + (1 << (3 * k))) return false;
  dither = new (std::nothrow) dither_state;
  if (dither == nullptr) return false;
  dither->width = width;
  dither->inverse = inverse;
  for (auto& row : dither->rows)
    for (auto& channel : row) channel.assign(size_t(width) + 4, 0);
  std::memset(dither->cache, 0, sizeof dither->cache);
  for (int32_t i = 0; i <= std::min<int32_t>((**table).ctSize, 255); ++i) {
    const RGBColor& c = (**table).ctTable[i].rgb;
    dither->cache[i][0] = int16_t(c.red >> 4);
    dither->cache[i][1] = int16_t(c.green >> 4);
    dither->cache[i][2] = int16_t(c.blue >> 4);
  }
  return true;
}

void dither_row(const uint32_t* pixels, uint8_t* indices, int16_t width) {
  if (dither == nullptr) return;
  const int32_t n = std::min(width, dither->width);
  int16_t res = 0;
  std::memcpy(&res, *dither->inverse + inverse_k_at, 2);
  // Values are 12-bit, a byte times 16. With res 5, the value 200 * 16 = 3200 shifts right by 7 to
  // give cell 25.
  const int shift = 12 - res;
  // The error clamp: res 5 gives 192, that is 12 byte levels.
  const int32_t limit = 6144 >> res, most = (1 << res) - 1;
  const uint8_t* cells = reinterpret_cast<const uint8_t*>(*dither->inverse) + inverse_cells_at;
  auto& current = dither->rows[0];
  auto& next = dither->rows[1];
  auto& after = dither->rows[2];
  // Each row keeps one spare value before column 0.
  for (int32_t x = 0; x < n; ++x) {
    const uint32_t p = pixels[x];
    // The pixel is added to the error already carried into its slot.
    current[0][size_t(x + 1)] = int16_t(current[0][size_t(x + 1)] + int32_t((p >> 16) & 255) * 16);
    current[1][size_t(x + 1)] = int16_t(current[1][size_t(x + 1)] + int32_t((p >> 8) & 255) * 16);
    current[2][size_t(x + 1)] = int16_t(current[2][size_t(x + 1)] + int32_t(p & 255) * 16);
  }
  for (int32_t x = 0; x < n; ++x) {
    int32_t q[3];
    for (int c = 0; c < 3; ++c) q[c] = std::clamp<int32_t>(current[c][size_t(x + 1)] >> shift, 0, most);
    const uint8_t index = cells[(q[0] << (2 * res)) | (q[1] << res) | q[2]];
    indices[x] = index;
    for (int c = 0; c < 3; ++c) {
      const int32_t e = std::clamp<int32_t>(current[c][size_t(x + 1)] - dither->cache[index][c], -limit, limit);
      // The error goes 1/4 to the right, 7/32 below-left, 1/4 below, 1/8 below-right and 1/8 two
      // rows down and one right.
      current[c][size_t(x + 2)] = int16_t(current[c][size_t(x + 2)] + (e >> 2));
      next[c][size_t(x)] = int16_t(next[c][size_t(x)] + 7 * e / 32);
      next[c][size_t(x + 1)] = int16_t(next[c][size_t(x + 1)] + (e >> 2));
      next[c][size_t(x + 2)] = int16_t(next[c][size_t(x + 2)] + (e >> 3));
      after[c][size_t(x + 2)] = int16_t(after[c][size_t(x + 2)] + (e >> 3));
    }
  }
  // After the two swaps the old next row is current, the old row after it is next, and the old
  // current row comes last and is cleared.
  std::swap(dither->rows[0], dither->rows[1]);
  std::swap(dither->rows[1], dither->rows[2]);
  for (auto& channel : dither->rows[2]) std::fill(channel.begin(), channel.end(), int16_t(0));
}

void dither_end() {
  delete dither;
  dither = nullptr;
}
