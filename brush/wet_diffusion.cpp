/*
 * Spreads wet paint over paper grain. Each unsettled wet pixel looks two pixels away along axes
 * and diagonals for a brighter neighbour on higher grain and moves part of its density there. A
 * diagonal becomes one of two knight's moves, chosen by grain. Each pass walks the rows through a
 * five-row window, reading two rows ahead and writing two behind. The visibility mode can weight
 * moves by the canvas mask, and settled marks are set or cleared tile by tile.
 */
#include "brush/wet_diffusion.h"

#include <algorithm>

#include "brush/brush_methods.h"
#include "brush/brush_services.h"
#include "brush/dab_values.h"
#include "brush/stroke_state.h"
#include "imagestore/density_tables.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixel_math.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/pixels/row_blends.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_services.h"
#include "materials/paper.h"
#include "shell/messages.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"

namespace {

constexpr int16_t out_of_memory_message = 11;
constexpr int16_t diffuse_menu_name = 153;
// Empty wet pixels read as all ones, which diffuse_pixel treats as nothing to move.
constexpr uint32_t empty_as_white = 0xFFFF'FFFFu;
constexpr int window_rows = 5;

int channel(uint32_t pixel, int shift) { return int((pixel >> shift) & 0xFF); }

// Density and its inverse come from tables; the inverse index is clamped to the table's range.
int density(int value) { return density_tables.density[value]; }
int byte_of_density(int d) {
  d = std::clamp(d, 0, density_tables.inverse_count - 1);
  return density_tables.inverse[d];
}

// The five-row window of one pass: input rows (empty read as white), output rows, and the
// canvas rows whose mask bytes weigh the moves; row y of the image in slot y mod 5.
struct diffusion_window {
  uint32_t* input[window_rows];
  uint32_t* output[window_rows];
  uint32_t* canvas[window_rows];
  int16_t left, count;  // the buffers' first image column and width

  // Rows share slots by y mod 5, so row 7 lands in slot 2; columns are offset by the buffers' left
  // edge.
  uint32_t& in(int y, int x) { return input[y % window_rows][x - left]; }
  uint32_t& out(int y, int x) { return output[y % window_rows][x - left]; }
  uint32_t mask(int y, int x) { return canvas[y % window_rows][x - left] >> 24; }
};

struct candidate {
  int dy, dx, direction;
};
// Directions run clockwise from up: 0 up, 2 right, 4 down, 6 left, with diagonals 1, 3, 5 and 7
// between them.
constexpr candidate axial[4] = {{-2, 0, 0}, {0, 2, 2}, {2, 0, 4}, {0, -2, 6}};
constexpr candidate diagonal[4] = {{-2, -2, 7}, {-2, 2, 1}, {2, 2, 3}, {2, -2, 5}};
// The two knight's-move partners beside each diagonal, by direction: the first wins on equal grain.
struct partner_pair {
  int dy1, dx1, dy2, dx2;
};
partner_pair diagonal_partners(int direction) {
  switch (direction) {
    case 1: return {-1, 2, -2, 1};
    case 3: return {2, 1, 1, 2};
    case 5: return {1, -2, 2, -1};
    default: return {-2, -1, -1, -2};
  }
}

int score(uint32_t centre, uint32_t other, int centre_grain, int other_grain) {
  int d = std::max({channel(other, 16) - channel(centre, 16), channel(other, 8) - channel(centre, 8),
                    channel(other, 0) - channel(centre, 0)});
  // The neighbour must be brighter by more than 4 in some channel. The score is then half its
  // grain rise, so grains 140 and 150 give 5.
  return d > 4 ? (other_grain - centre_grain) / 2 : 0;
}

struct choice {
  int score, dy, dx, direction;
};
choice best_of(const candidate (&list)[4], diffusion_window& w, int y, int x, const wet_grain& g) {
  const uint32_t centre = w.in(y, x);
  const int centre_grain = g.at(x, y);
  choice best = {0, 0, 0, -1};
  for (const candidate& c : list) {
    const int s = score(centre, w.in(y + c.dy, x + c.dx), centre_grain, g.at(x + c.dx, y + c.dy));
    // Scores of 2 or less never win; on equal scores the earlier candidate keeps its place.
    if (s > 2 && (best.direction < 0 || s > best.score)) best = {s, c.dy, c.dx, c.direction};
  }
  return best;
}

uint32_t with_weight(uint32_t old_out, uint32_t moved, int weight) {
  // Below full weight, the old output (empty read as white) is blended toward the moved pixel. The
  // weight is scaled by 257, so 255 becomes 65535, and the top byte is set to wet_diffused_top.
  if (weight >= 255) return moved;
  if (old_out == 0) old_out = empty_as_white;
  return (blend_pixels(old_out, moved, uint32_t(weight) * 257) & 0x00FF'FFFFu) | wet_diffused_top;
}

void diffuse_pixel(diffusion_window& w, int y, int x, int weight_mode, const wet_grain& g) {
  const uint32_t centre = w.in(y, x);
  if (centre == empty_as_white || (centre & wet_settled_bit)) return;
  auto weight_at = [&](int yy, int xx) {
    // Mode 0 weighs every pixel fully, mode 1 by the canvas mask, and any other mode by its
    // inverse.
    if (weight_mode == 0) return 255;
    const int m = int(w.mask(yy, xx));
    return weight_mode == 1 ? m : 255 - m;
  };
  const int centre_weight = weight_at(y, x);
  if (centre_weight == 0) return;

  const choice a = best_of(axial, w, y, x, g), d = best_of(diagonal, w, y, x, g);
  choice chosen;
  // A diagonal wins only with no axial choice or a score more than a quarter higher. Axial 4
  // against diagonal 6 gives 20 < 24, so the diagonal wins; against 5, 20 < 20 is false and the
  // axial wins.
  if (d.direction >= 0 && (a.direction < 0 || a.score * 5 < d.score * 4)) {
    const partner_pair p = diagonal_partners(d.direction);
    // The second knight's move is taken only on strictly higher grain.
    const bool second = g.at(x + p.dx2, y + p.dy2) > g.at(x + p.dx1, y + p.dy1);
    chosen = {d.score, second ? p.dy2 : p.dy1, second ? p.dx2 : p.dx1, d.direction};
  } else if (a.direction >= 0) {
    chosen = a;
  } else {
    return;
  }

  const int py = y + chosen.dy, px = x + chosen.dx;
  const uint32_t partner_in = w.in(py, px);
  const uint32_t centre_out = w.out(y, x), partner_out = w.out(py, px);
  const uint32_t centre_now = centre_out ? centre_out : empty_as_white;
  const uint32_t partner_now = partner_out ? partner_out : empty_as_white;
  uint32_t new_centre = wet_diffused_top, new_partner = wet_diffused_top;
  for (int shift : {16, 8, 0}) {
    // The share moved is 6/16 of how far the centre's input density exceeds the partner's, so a
    // gap of 100 moves 37. It is applied to the current outputs, so earlier moves in the pass
    // accumulate.
    const int a_density = std::max(density(channel(centre, shift)) - density(channel(partner_in, shift)), 0);
    const int m = a_density * 6 >> 4;
    new_partner |= uint32_t(byte_of_density(density(channel(partner_now, shift)) + m)) << shift;
    new_centre |= uint32_t(byte_of_density(density(channel(centre_now, shift)) - m)) << shift;
  }
  w.out(y, x) = with_weight(centre_out, new_centre, centre_weight);
  const int partner_weight = weight_at(py, px);
  // A partner of zero weight keeps its output.
  if (partner_weight > 0) w.out(py, px) = with_weight(partner_out, new_partner, partner_weight);
}

void read_window_row(diffusion_window& w, image_record* image, int y, bool with_canvas) {
  uint32_t* in = w.input[y % window_rows];
  uint32_t* out = w.output[y % window_rows];
  read_pixel_row(&image->wet_grid, int16_t(y), w.left, w.count, in);
  // The output row starts as the raw input, zeros included; only the input copy reads empty as
  // white.
  std::copy(in, in + w.count, out);
  std::replace(in, in + w.count, 0u, empty_as_white);
  if (with_canvas) read_pixel_row(&image->image_grid, int16_t(y), w.left, w.count, w.canvas[y % window_rows]);
}

void write_window_row(diffusion_window& w, image_record* image, int y, bool save_for_undo) {
  const uint32_t* out = w.output[y % window_rows];
  if (save_for_undo)
    write_mask_row_saving_undo(&image->wet_grid, int16_t(y), w.left, w.count, out);
  else
    write_pixel_row(&image->wet_grid, int16_t(y), w.left, w.count, out);
}

void set_settled_bits(image_record* image, const Rect& rect, bool settled) {
  if (!image->wet_on || !image->wet_shown || !image->wet_grid.slots) return;
  tile_grid* grid = &image->wet_grid;
  const int16_t last_row = std::min<int16_t>(int16_t((rect.bottom + 118) / tile_side), int16_t(grid->rows - 1));
  const int16_t last_column =
      std::min<int16_t>(int16_t((rect.right + 118) / tile_side), int16_t(grid->columns - 1));
  for (int16_t row = std::max<int16_t>(int16_t(rect.top / tile_side), 0); row <= last_row; ++row)
    for (int16_t column = std::max<int16_t>(int16_t(rect.left / tile_side), 0); column <= last_column; ++column) {
      // Tiles flagged no-copy that have no buffer are skipped rather than loaded.
      if (grid_slot(grid, column, row)->position & tile_no_copy && !grid_slot(grid, column, row)->buffer) continue;
      Handle buffer = load_tile(grid, column, row);
      if (!buffer) continue;
      tile_buffer* tile = tile_of(buffer);
      tile->flags |= tile_dirty;
      for (uint32_t& pixel : tile->pixels)
        if (pixel != 0) pixel = settled ? pixel | wet_settled_bit : pixel & ~wet_settled_bit;
    }
}

}  // namespace

uint8_t wet_grain::at(int32_t x, int32_t y) const {
  if (!bytes || width < 1 || height < 1) return 128;
  // Coordinates wrap around the grain and are never negative: x = -3 on width 10 with no offset
  // gives column 7. Without grain, every point reads 128.
  const int32_t row = ((y + offset.v) % height + height) % height;
  const int32_t column = ((x + offset.h) % width + width) % width;
  return bytes[ptrdiff_t(row) * stride + column];
}

wet_grain current_wet_grain() {
  wet_grain g = {};
  if (current_paper.grain) {
    g.bytes = reinterpret_cast<const uint8_t*>(*current_paper.grain);
    g.width = current_paper.width;
    g.height = current_paper.height;
    g.stride = current_paper.stride;
  }
  g.offset = dab_values.grain_offset;
  return g;
}

bool diffuse_wet_rect(image_record* image, const Rect& grown, int16_t passes, int weight_mode,
                      const wet_grain& grain, bool save_rows_for_undo) {
  const int H = image->height, W = image->width;
  diffusion_window w = {};
  // The buffers reach two columns past the rect on each side, clipped to the image.
  w.left = int16_t(std::max(grown.left - 2, 0));
  w.count = int16_t(std::min(grown.right + 2, W) - w.left);
  const bool with_canvas = weight_mode != 0;
  bool made = w.count > 0;
  for (int k = 0; k < window_rows && made; ++k) {
    for (uint32_t** set : {w.input, w.output, w.canvas}) {
      if (set == w.canvas && !with_canvas) continue;
      // Allocation stops at the first failure, leaving later slots null for dispose; canvas rows
      // are made only when weighting needs them.
      set[k] = made ? reinterpret_cast<uint32_t*>(NewPtr(Size(w.count) * 4)) : nullptr;
      made = made && set[k];
    }
  }
  auto dispose = [&] {
    for (uint32_t** set : {w.input, w.output, w.canvas})
      for (int k = 0; k < window_rows; ++k)
        if (set[k]) DisposePtr(reinterpret_cast<Ptr>(set[k]));
  };
  if (!made) {
    dispose();
    if (w.count > 0) report_error(out_of_memory_message);
    return false;
  }
  // Centres stay two rows and two columns inside the image and buffers, so every neighbour read is
  // in range; grown.left 0 gives first column 2.
  const int first_row = std::max<int>(grown.top, 2), end_row = std::min<int>(grown.bottom, H - 2);
  const int first_column = w.left + 2, end_column = w.left + w.count - 2;
  for (int pass = 0; pass < passes && first_row < end_row; ++pass) {
    for (int y = first_row - 2; y < first_row + 2; ++y) read_window_row(w, image, y, with_canvas);
    for (int y = first_row; y < end_row; ++y) {
      read_window_row(w, image, y + 2, with_canvas);
      for (int x = first_column; x < end_column; ++x) diffuse_pixel(w, y, x, weight_mode, grain);
      // A centre reaches two rows either way, so after row y the row y - 2 is final and its slot
      // is free for row y + 3.
      write_window_row(w, image, y - 2, save_rows_for_undo);
    }
    // Writes the last four rows left in the window; the next pass rereads the image and so builds
    // on this one.
    for (int y = end_row - 2; y < end_row + 2; ++y) write_window_row(w, image, y, save_rows_for_undo);
  }
  dispose();
  return true;
}

void diffuse_wet_layer(image_record* image, Rect* rect, int16_t passes, bool inside_undo) {
  if (!image->wet_shown) return;
  stroke_neighbours.show_busy_cursor();
  Rect grown = *rect;
  // Grown by two pixels per side for each pass, so 3 passes add 6, then clipped to the image.
  InsetRect(&grown, int16_t(-2 * passes), int16_t(-2 * passes));
  grown.top = std::max<int16_t>(grown.top, 0);
  grown.left = std::max<int16_t>(grown.left, 0);
  grown.bottom = std::min(grown.bottom, image->height);
  grown.right = std::min(grown.right, image->width);
  if (EmptyRect(&grown)) return;
  UnionRect(&image->edit_bounds, &grown, &image->edit_bounds);
  // The grown rect is saved for undo before any row changes.
  save_mask_rect_for_undo(image, grown, diffuse_menu_name, !inside_undo);
  const int mode = document_visibility_mode(image);
  diffuse_wet_rect(image, grown, passes, mode, current_wet_grain(), mode == 0);
  *rect = grown;
}

void mark_wet_pixels(image_record* image, const Rect& rect) { set_settled_bits(image, rect, true); }
void unmark_wet_pixels(image_record* image, const Rect& rect) { set_settled_bits(image, rect, false); }

void rewet_selection(image_record* image) {
  Rect rect = image->header.bounds;
  unmark_wet_pixels(image, rect);
  // Unmarked first so the paint can move again, then marked over the grown rect the diffusion
  // hands back.
  diffuse_wet_layer(image, &rect, 1, false);
  mark_wet_pixels(image, rect);
}

void install_wet_layer() {
  stroke_neighbours.diffuse_wet_layer = [](image_record* image, Rect* rect, int16_t passes) {
    diffuse_wet_layer(image, rect, passes, true);
  };
  stroke_neighbours.mark_wet_pixels = mark_wet_pixels;
  stroke_neighbours.clamp_mask_bounds = clamp_mask_bounds;
  // A wet brush sets the curve wet paint is laid on with; paint already wet is shown through it.
  brush_services.set_wet_curve_exponent = [](Fixed exponent) {
    curve_setting = exponent;
    invalidate_mask_bounds();
  };
}
