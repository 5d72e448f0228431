/*
 * Turns an image floater by any angle in three passes of one-dimensional shears. The source rows
 * go into an h x w1 record, that record's columns into an h2 x w1 record, and that record's rows
 * into the h2 x w2 result. shear_row moves and blends one line at a time. rotation_shear_sizes
 * brings the angle within a quarter turn either way and sizes the three records. rotate_picture
 * drives the passes, reading each line into one shared input row and writing it from one shared
 * output row; shear_work owns those rows, the current intermediate record and the progress
 * display, so every return path releases them.
 */
#include "floaters/transforms/shear_rotation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/floater_records.h"
#include "floaters/transforms/rebuilt_floater.h"
#include "floaters/transforms/transform_geometry.h"
#include "imagestore/pixel_math.h"
#include "imagestore/pixels/pixel_rows.h"
#include "masks/frisket_transforms.h"
#include "shell/messages.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t message_rotating = 100, message_no_layer_memory = 249;
constexpr double pi = std::numbers::pi;

// The top byte of a pixel is its mask; with_mask keeps the colour bits and puts a new mask byte
// there.
uint32_t with_mask(uint32_t pixel, uint32_t mask) { return (pixel & pixel_colour_bits) | (mask << 24); }
uint32_t mask_of(uint32_t pixel) { return pixel >> 24; }
// a moved toward b by w / 65536.
uint32_t mix(uint32_t a, uint32_t b, uint32_t w) { return a + ((int32_t(b) - int32_t(a)) * int32_t(w) >> 16); }

// Rows take 4 bytes per pixel and are never shorter than one pixel, so a zero count still gets an
// allocation; the result may be null and the caller checks it.
uint32_t* new_row(int32_t count) { return reinterpret_cast<uint32_t*>(NewPtr(Size(std::max(count, 1)) * 4)); }
void free_row(uint32_t* row) { DisposePtr(reinterpret_cast<Ptr>(row)); }

// The rows of the three shears, and what is released on the way out.
struct shear_work {
  uint32_t* in = nullptr;
  uint32_t* out = nullptr;
  image_record* temp = nullptr;
  bool progress = false;
  ~shear_work() {
    if (in) free_row(in);
    if (out) free_row(out);
    if (temp) release_image_record(&temp->header);
    end();
  }
  // Clearing the flag lets refuse end the progress display early without the destructor ending it
  // a second time.
  void end() {
    if (progress) end_progress_now();
    progress = false;
  }
  // Releases the previous intermediate before holding the next, so only one intermediate lives
  // after each pass.
  void replace_temp(image_record* next) {
    if (temp) release_image_record(&temp->header);
    temp = next;
  }
};

// Progress is closed before message 249 is reported. The null is what rotate_picture returns, and
// the destructor frees whatever was allocated.
image_record* refuse(shear_work& work) {
  work.end();
  report_error(message_no_layer_memory);
  return nullptr;
}

void reverse_row(uint32_t* row, int16_t count) { std::reverse(row, row + count); }

struct rotation_frisket_data {
  frisket_transform_record transform;
};

void turn_friskets(ring_node* ring, void* data) {
  // The shared frisket_transform is set before the ring is transformed and its bounds are
  // recomputed.
  frisket_transform = static_cast<rotation_frisket_data*>(data)->transform;
  transform_frisket_ring(ring);
  update_frisket_ring_bounds(ring);
}

}  // namespace

void shear_row(const uint32_t* src, int16_t n_src, int16_t n_dst, double offset, uint32_t* dst, bool edge_outside) {
  if (n_dst <= 0) return;
  const uint32_t edge = edge_outside ? 255 : 0;
  if (n_src <= 0) {
    std::fill(dst, dst + n_dst, with_mask(0, edge));
    return;
  }
  // The offset splits into a whole shift k, floored so that -0.25 gives k = -1 and f = 0.75, and a
  // fraction f in [0, 1). The clamp keeps the conversion to int32 in range.
  const double whole = std::floor(std::clamp(offset, -32768.0, 32767.0));
  const int32_t k = int32_t(whole);
  const double f = offset - whole;
  const int32_t end = std::min<int32_t>(k + n_src, n_dst);
  // For a negative shift, the leading fill takes the first source pixel that lands inside the row.
  const uint32_t first = src[std::clamp<int32_t>(-k, 0, n_src - 1)];
  const uint32_t last = src[n_src - 1];
  int32_t p = 0;
  for (; p < std::min<int32_t>(k, n_dst); ++p) dst[p] = with_mask(first, edge);
  if (f != 0) {
    // Example: n_src 3, n_dst 5, offset 1.25 gives k 1, f 0.25 and w 49152. dst[0] is fill; dst[1]
    // is src[0] with its mask three quarters of the way from the edge to its own; dst[2] and
    // dst[3] blend src 0-1 and 1-2; dst[4] is src[2] with its mask three quarters of the way
    // toward the edge.
    const uint32_t w = uint32_t(std::min(std::trunc((1 - f) * 65536.0), 65535.0));
    if (k >= 0 && k < n_dst) dst[p++] = with_mask(src[0], mix(edge, mask_of(src[0]), w));
    // Position p lies (1 - f) of the way from source j = p - k - 1 to j + 1.
    for (p = std::max<int32_t>(p, 0); p < std::max<int32_t>(end, 0); ++p) {
      const int32_t j = p - k - 1;
      dst[p] = j < 0 ? with_mask(src[0], mix(edge, mask_of(src[0]), w)) : blend_pixels_argb(src[j], src[j + 1], w);
    }
    if (p < n_dst && end >= 0) {
      dst[p] = with_mask(last, mix(mask_of(last), edge, w));
      ++p;
    }
  } else {
    // A whole offset copies pixels unblended, with no softened border pixels.
    for (p = std::max<int32_t>(k, 0); p < std::max<int32_t>(end, 0); ++p) dst[p] = src[p - k];
  }
  for (; p < n_dst; ++p) dst[p] = with_mask(last, edge);
}

shear_sizes rotation_shear_sizes(double theta, int16_t height, int16_t width) {
  shear_sizes s{};
  // std::remainder can return exactly -pi, which is moved to pi so that the angle lies in (-pi,
  // pi].
  theta = std::remainder(theta, 2 * pi);  // into -pi .. pi
  if (theta <= -pi) theta += 2 * pi;
  s.turn = theta;
  // A quarter turn itself is not flipped; only angles strictly beyond it are.
  if (theta > pi / 2) {
    theta -= pi;
    s.flip = true;
  } else if (theta < -pi / 2) {
    theta += pi;
    s.flip = true;
  }
  s.theta = theta;
  const double ta = std::tan(std::fabs(theta) / 2), sa = std::sin(std::fabs(theta)), ca = std::cos(std::fabs(theta));
  // w1 is the first shear's width, the row plus its largest shift; h2 and w2 bound the turned
  // image. Example: a turn of pi/2 on height 10, width 20 gives w1 31, h2 21, w2 11.
  s.w1 = std::trunc(height * ta + width + 1);
  s.h2 = std::trunc(width * sa + height * ca + 1);
  s.w2 = std::trunc(height * sa + width * ca + 1);
  return s;
}

image_record* rotate_picture(image_record* item, double theta, uint8_t mask_carried) {
  if (item == nullptr || item->header.kind != cruiser_image) return nullptr;
  const int16_t h = item->height, w = item->width;
  const shear_sizes s = rotation_shear_sizes(theta, h, w);
  shear_work work;
  // The sizes are checked before they are narrowed to int16.
  if (!rebuilt_size_fits(s.h2, s.w1) || !rebuilt_size_fits(s.h2, s.w2)) return refuse(work);
  const int16_t w1 = int16_t(s.w1), h2 = int16_t(s.h2), w2 = int16_t(s.w2);
  // The friskets turn by the whole angle about the centres, with the library's sine and cosine.
  const double full = s.turn;
  // The source centre (w/2, h/2) and the destination centre (w2/2, h2/2) are in 16.16, since a
  // shift by 15 halves and scales at once; the rotation matrix sits between them, and the pixels'
  // flip needs no separate step here.
  rotation_frisket_data friskets = {{{Fixed(int32_t(w) << 15), Fixed(int32_t(h) << 15)},
                                     fixed_from_double(std::cos(full)),
                                     fixed_from_double(std::sin(full)),
                                     fixed_from_double(-std::sin(full)),
                                     fixed_from_double(std::cos(full)),
                                     {Fixed(int32_t(w2) << 15), Fixed(int32_t(h2) << 15)}}};

  const double t = s.theta;
  const double sn = std::sin(t), tn = std::tan(t / 2), ta = std::tan(std::fabs(t) / 2);
  // Pixels shifted in from outside get mask 255 only when the mask is on and not inverted;
  // otherwise they get 0.
  const bool edge_outside = mask_on_of(item) && !mask_inverted_of(item);
  work.temp = new_floater_record(h, w1);
  // The input row serves rows of w and w1 and columns of h; the output row serves w1, h2 and w2.
  work.in = new_row(std::max({w, h, w1}));
  work.out = new_row(std::max({w1, h2, w2}));
  if (work.temp == nullptr || work.in == nullptr || work.out == nullptr) return refuse(work);
  begin_progress_now(message_rotating);
  work.progress = true;

  // Shifts step by tan(t/2) per row. For a negative angle they start at (h-1) tan(|t|/2) and fall
  // to 0, so either way they stay within 0 .. (h-1) tan(|t|/2), which w1 makes room for.
  double offset = t < 0 ? (h - 1) * ta : 0;
  for (int16_t y = 0; y < h; ++y, offset += tn) {
    // Reading the rows bottom up and reversing each one gives the half turn.
    if (s.flip) {
      read_pixel_row(&item->image_grid, int16_t(h - 1 - y), 0, w, work.in);
      reverse_row(work.in, w);
    } else {
      read_pixel_row(&item->image_grid, y, 0, w, work.in);
    }
    shear_row(work.in, w, w1, offset, work.out, edge_outside);
    write_pixel_row(&work.temp->image_grid, y, 0, w1, work.out);
    // Progress runs over 65536 in thirds, with 21845 and 43690 starting the later passes. Only
    // this first pass can be cancelled, and a cancel returns null without a message.
    if (update_progress_cancelled(int32_t(int64_t(y) * 65536 / (3 * int64_t(h))))) return nullptr;
  }

  image_record* temp2 = new_floater_record(h2, w1);
  if (temp2 == nullptr) return refuse(work);
  const double q = (w - 1) * sn;
  // Column shifts step by -sin t. They start at (w-1) sin t for a non-negative angle, else at
  // (h-1) sin t tan(|t|/2).
  offset = t >= 0 ? q : (h - 1) * sn * ta;
  for (int16_t x = 0; x < w1; ++x, offset -= sn) {
    read_pixel_column(&work.temp->image_grid, 0, x, h, work.in);
    shear_row(work.in, h, h2, offset, work.out, edge_outside);
    write_pixel_column(&temp2->image_grid, 0, x, h2, work.out);
    update_progress_now(int32_t(int64_t(x) * 65536 / (3 * int64_t(w1)) + 21845));
  }
  work.replace_temp(temp2);

  image_record* final_record = new_floater_record(h2, w2);
  if (final_record == nullptr) return refuse(work);
  // The third pass steps by tan(t/2) again. It starts from -q tan(t/2), raised by (h2-1)
  // tan(|t|/2) for a negative angle.
  offset = t < 0 ? (h2 - 1) * ta - q * tn : -(q * tn);
  for (int16_t y = 0; y < h2; ++y, offset += tn) {
    read_pixel_row(&work.temp->image_grid, y, 0, w1, work.in);
    shear_row(work.in, w1, w2, offset, work.out, edge_outside);
    write_pixel_row(&final_record->image_grid, y, 0, w2, work.out);
    update_progress_now(int32_t(int64_t(y) * 65536 / (3 * int64_t(h2)) + 43690));
  }

  // final_record is not held by work, so it survives the cleanup; the friskets are turned through
  // turn_friskets with the transform built above.
  carry_friskets(item, final_record, mask_carried, turn_friskets, &friskets);
  mark_mask_rendered(final_record);
  return final_record;
}
