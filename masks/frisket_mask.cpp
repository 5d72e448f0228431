/*
 * Keeps the image mask, the top byte of each 32-bit pixel, in step with the friskets:
 * fill_mask_rect returns a rectangle of it to 255, and update_frisket_mask first clears whatever
 * the last rendering or mask edit left there and only then renders the active friskets again. The
 * rendered, edited and touched flags and the rectangle they cover are read and set through
 * frisket_fields_of. The activation helpers flip the active and selected bits of plain friskets,
 * and a floater can get a whole-image rectangle frisket. Menus, the feather slider and readouts
 * are reached only through frisket_hooks.
 */
#include "masks/frisket_mask.h"

#include <algorithm>
#include <cstring>

#include "imagestore/image/image_neighbours.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/view/view_services.h"
#include "masks/frisk_ren/frisk_ren.h"
#include "masks/frisket_modes.h"
#include "masks/frisket_state.h"
#include "masks/frisket_walk.h"
#include "shell/messages.h"
#include "shell/pstrings.h"
#include "toolbox/cursors.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"
#include "toolbox/text_utils.h"

// Callbacks into the rest of the program; install_friskets fills adjust_menus,
// save_friskets_for_undo and others before they are used here.
frisket_neighbours frisket_hooks;
// Numbers default frisket names, rising by one per name.
int16_t frisket_name_counter = 0;

namespace {

constexpr int16_t message_out_of_memory = 11;

void adjust_menus() {
  frisket_hooks.adjust_menus();
}

// Visits the plain friskets of the ring, members of compound friskets at any depth.
template <typename Visit>
void for_each_plain_frisket(ring_node* ring, Visit visit) {
  for_each_frisket(ring, [&](frisket_shape* f) {
    if (f->compound)
      for_each_plain_frisket(&f->children, visit);
    else
      visit(f);
  });
}

// Visits every frisket of the ring and, recursively, every child (holes and members).
template <typename Visit>
void for_each_frisket_deep(ring_node* ring, Visit visit) {
  for_each_frisket(ring, [&](frisket_shape* f) {
    visit(f);
    for_each_frisket_deep(&f->children, visit);
  });
}

// Gives the mask of the record back to 255 where the friskets were rendered or the mask edited;
// false, with nothing changed, when the fill fails.
bool clear_rendered_mask(image_record* image) {
  // The rendered case takes precedence; both fill only frisket_rect, but after mask edits the
  // whole window is redrawn. The rect is copied because fill_mask_rect clips its argument in
  // place.
  frisket_fields s = frisket_fields_of(image);
  if (s.friskets_rendered) {
    Rect r = s.frisket_rect;
    if (!fill_mask_rect(image, &r, 0)) return false;
    s.friskets_rendered = 0;
    invalidate_image_rect(image, &s.frisket_rect);
  } else if (s.mask_edited) {
    Rect r = s.frisket_rect;
    if (!fill_mask_rect(image, &r, 0)) return false;
    s.friskets_rendered = 0;
    s.mask_edited = 0;
    invalidate_image_rect(image, nullptr);
  }
  return true;
}

}  // namespace

void next_frisket_name(Str63 name) {
  Str255 text;
  // The stem comes from string list 1, the counter's digits follow, and the Pascal length byte is
  // cut to the 63 characters a Str63 holds.
  GetIndString(text, 1, frisket_name_stem);
  Str255 number;
  NumToString(frisket_name_counter++, number);
  append_pstring(text, number);
  text[0] = std::min<uint8_t>(text[0], 63);
  std::memcpy(name, text, size_t(text[0]) + 1);
}

bool fill_mask_rect(image_record* image, Rect* r, uint8_t with_progress) {
  // Clips r in place to the image; an empty result succeeds without touching pixels.
  r->top = std::max<int16_t>(r->top, 0);
  r->left = std::max<int16_t>(r->left, 0);
  r->bottom = std::min(r->bottom, image->height);
  r->right = std::min(r->right, image->width);
  if (r->left >= r->right || r->top >= r->bottom) return true;
  const int16_t width = int16_t(r->right - r->left);
  // One row of 32-bit pixels; failing to get it is the only false result, and it comes before any
  // row changes.
  auto* row = reinterpret_cast<uint32_t*>(NewPtr(Size(4) * width));
  if (!row) return false;
  if (with_progress) image_neighbours.begin_progress(message_clearing_mask);
  for (int16_t y = r->top; y < r->bottom; y++) {
    read_pixel_row(&image->image_grid, y, r->left, width, row);
    // Sets each pixel's top byte to 255 and leaves the other three bytes as they are.
    for (int16_t i = 0; i < width; i++) row[i] |= 0xFF00'0000u;
    write_pixel_row(&image->image_grid, y, r->left, width, row);
    if (with_progress)
      image_neighbours.update_progress(int32_t((int64_t(y - r->top) * 65536) / (r->bottom - r->top)));
  }
  if (with_progress) image_neighbours.end_progress();
  DisposePtr(reinterpret_cast<Ptr>(row));
  return true;
}

bool clear_frisket_mask() {
  if (!current_document) return true;
  return clear_rendered_mask(current_document);
}

bool update_frisket_mask() {
  image_record* d = current_document;
  if (!d) return true;
  frisket_fields s = frisket_fields_of(d);
  if (!clear_rendered_mask(d)) {
    // The old rendering is still in the mask: rendering over it would mix both.
    report_error(message_out_of_memory);
    return false;
  }
  // frisket_rect is handed to render_friskets by pointer, so it is invalidated both before and
  // after rendering.
  invalidate_image_rect(d, &s.frisket_rect);
  render_friskets(d, &d->frisket_ring, &s.frisket_rect);
  s.friskets_rendered = 1;
  s.mask_edited = 0;
  s.mask_touched = 0;
  d->changed = 1;
  invalidate_image_rect(d, &s.frisket_rect);
  InitCursor();
  recheck_friskets();
  reset_frisket_modes();
  sync_frisket_feather();
  frisket_hooks.sync_slider(feather_slider, false);
  frisket_hooks.sync_selection_readouts();
  return true;
}

void deactivate_friskets(image_record* image) {
  // Only plain friskets change: in a floater active ones become selected instead, so
  // activate_selected_friskets can restore them; elsewhere the active bit is just cleared.
  const bool floater = is_floater(image);
  for_each_frisket_deep(&image->frisket_ring, [&](frisket_shape* f) {
    if (f->compound) return;
    if (!floater) {
      f->flags &= ~frisket_active;
    } else if (f->flags & frisket_active) {
      f->flags = uint16_t((f->flags | frisket_selected) & ~frisket_active);
    }
  });
  if (!floater) deactivate_frisket_rows(image);
  adjust_menus();
}

void activate_selected_friskets(image_record* image) {
  for_each_frisket_deep(&image->frisket_ring, [](frisket_shape* f) {
    if (!f->compound && (f->flags & frisket_selected))
      f->flags = uint16_t((f->flags | frisket_active) & ~frisket_selected);
  });
  adjust_menus();
}

void add_floater_rect_frisket(image_record* image, image_record* floater) {
  // Only for a cruiser_image floater that shows no friskets and has an empty ring.
  if (!floater || floater->header.kind != cruiser_image) return;
  frisket_fields fs = frisket_fields_of(floater);
  if (fs.shown || !ring_is_empty(&floater->frisket_ring)) return;
  Rect whole = {0, 0, floater->height, floater->width};
  fill_mask_rect(floater, &whole, 0);
  fs.friskets_rendered = 0;
  fs.mask_edited = 0;
  frisket_shape* f = new_frisket_shape();
  if (!f) return;
  ring_insert_after(floater->frisket_ring.prev, &f->links);
  f->flags = frisket_active | frisket_selected;
  f->points = NewHandle(5 * sizeof(frisket_point));
  if (!f->points) return;
  // Image size as Fixed, so a width of 640 gives 640 << 16; the five points trace the rectangle
  // and close on the origin.
  const Fixed w = Fixed(int32_t(floater->width) << 16), h = Fixed(int32_t(floater->height) << 16);
  const uint16_t token = lock_frisket_shape(f);
  frisket_point* p = frisket_points(f);
  p[0] = {0, 0};
  p[1] = {w, 0};
  p[2] = {w, h};
  p[3] = {0, h};
  p[4] = {0, 0};
  unlock_frisket_shape(f, token);
  f->last_point = 4;
  frisket_shape_bounds(f);
  next_frisket_name(f->name);
  render_frisket_shape(floater, f, 0, &fs.frisket_rect);
  fs.shown = 1;
  frisket_fields ri = frisket_fields_of(image);
  ri.shown = 1;
  ri.shown_inside = 0;
}

bool all_friskets_pending(ring_node* ring) {
  bool all = true;
  // Compound friskets are judged by their members; a ring without plain friskets gives true.
  for_each_plain_frisket(ring, [&](frisket_shape* f) { all = all && (f->flags & frisket_pending); });
  return all;
}

void active_friskets_bounds(ring_node* ring, long_rect* out) {
  empty_long_rect(out);
  for_each_plain_frisket(ring, [&](frisket_shape* f) {
    // Active plain friskets only; the rect stays empty when none is active.
    if (f->flags & frisket_active) union_long_rect(f->bounds, out);
  });
}
