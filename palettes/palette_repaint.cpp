// Composing palette windows off screen and copying them to the screen.
#include "palettes/palette_repaint.h"

#include <algorithm>

#include "palettes/control_tables.h"
#include "palettes/palette_backgrounds.h"
#include "palettes/pics.h"
#include "shell/pixel_maps.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

// The palette's page that is shown, or none when its state record is missing.
bool has_shown_page(const palette_record* palette) {
  return palette->current_state == 0 || palette->current != nullptr;
}

void draw_ring(const record_ring& objects, Handle pic, const Rect* rect, int16_t pass) {
  if (objects.head.next == nullptr) return;
  for (ring_node* node = objects.head.next; node != &objects.head; node = node->next) {
    palette_object* object = reinterpret_cast<palette_object*>(node);
    if (kind_draw_proc draw = table_entry(palette_tables.kind_draw_procs, object->kind)) draw(object, pic, rect, pass);
  }
}

void draw_pass(palette_record* palette, Handle pic, const Rect* rect, int16_t pass) {
  draw_ring(palette->objects, pic, rect, pass);
  if (palette->current_state != 0) draw_ring(palette->current->objects, pic, rect, pass);
}

void tile_background(Handle pic, const Rect& work) {
  const background_picture& background = palette_background;
  if (background.picture == nullptr) return;
  if (background.grey)
    tile_pic8_into_pic(pic, work.left, work.top, background.picture);
  else
    tile_pic_into_pic(pic, work.left, work.top, background.picture);
}

// The work rectangle: the given one cut to the shown page; false when nothing is left or the
// window is not to be painted.
bool work_rect(const palette_record* palette, const Rect* rect, Rect* work) {
  if (palette->window == nullptr || !reinterpret_cast<WindowPeek>(palette->window)->visible) return false;
  if (!has_shown_page(palette)) return false;
  const Rect page = shown_page_rect(palette);
  *work = {std::max(rect->top, page.top), std::max(rect->left, page.left), std::min(rect->bottom, page.bottom),
           std::min(rect->right, page.right)};
  return work->top < work->bottom && work->left < work->right;
}

// One copy of the pic's pixels to the work rectangle of the window, which becomes the port.
void copy_to_window(palette_record* palette, Handle pic, const Rect& work) {
  const int16_t rows = int16_t(work.bottom - work.top), cols = int16_t(work.right - work.left);
  PixMapHandle map = new_pixmap32_header();
  SetPort(palette->window);
  if (map != nullptr) {
    set_pixmap32_bounds(map, rows, cols, reinterpret_cast<Ptr>(pic_pixels(pic)));
    const Rect source = {0, 0, rows, cols};
    CopyBits(reinterpret_cast<const BitMap*>(*map), &palette->window->portBits, &source, &work, ditherCopy, nullptr);
    set_pixmap32_bounds(map, 0, 0, nullptr);
    DisposePixMap(map);
  }
}

}  // namespace

Rect shown_page_rect(const palette_record* palette) {
  if (palette->current_state == 0 || palette->current == nullptr)
    return {0, 0, palette->open_height, palette->width};
  const state_record* state = palette->current;
  const int16_t height = state->closed && state->closed_height > 0 ? state->closed_height : state->open_height;
  return {0, 0, height, state->width};
}

void repaint_palette_rect(palette_record* palette, const Rect* rect) {
  Rect work;
  if (!work_rect(palette, rect, &work)) return;
  Handle pic = get_quick_pic(int16_t(work.bottom - work.top), int16_t(work.right - work.left));
  if (pic == nullptr) {
    // Too large for the quick pic: the two halves one after the other. A busy quick pic (a
    // repaint inside a repaint) gives the rectangle up, and so does a single row.
    if (work.bottom - work.top < 2 || !quick_pic_free()) return;
    const int16_t middle = int16_t((rect->top + rect->bottom) / 2);
    const Rect upper = {rect->top, rect->left, middle, rect->right}, lower = {middle, rect->left, rect->bottom, rect->right};
    repaint_palette_rect(palette, &upper);
    repaint_palette_rect(palette, &lower);
    return;
  }
  tile_background(pic, work);
  draw_pass(palette, pic, &work, 1);
  draw_pass(palette, pic, &work, 2);
  copy_to_window(palette, pic, work);
  release_quick_pic();
  draw_pass(palette, nullptr, &work, 3);
}

void repaint_palette_rect_pass1(palette_record* palette, const Rect* rect) {
  Rect work;
  if (!work_rect(palette, rect, &work)) return;
  Handle pic = new_pic(int16_t(work.bottom - work.top), int16_t(work.right - work.left));
  if (pic == nullptr) return;
  tile_background(pic, work);
  draw_pass(palette, pic, &work, 1);
  copy_to_window(palette, pic, work);
  DisposeHandle(pic);
}
