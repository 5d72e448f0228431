// The narrow slider: a vertical slider of n positions whose thumb is the standard narrow
// slider piece. While it is dragged the thumb follows the mouse, the position under it is
// tracked, and the sets of objects that show the positions are dimmed and undimmed to follow.
#include <algorithm>

#include "palettes/button_pieces.h"
#include "palettes/control_tables.h"
#include "palettes/object_kind_parts.h"
#include "palettes/object_kinds.h"
#include "palettes/object_looks.h"
#include "palettes/palette_repaint.h"
#include "palettes/pics.h"
#include "palettes/soft_shadows.h"
#include "shell/rects.h"
#include "shell/settings_dialogs/preference_dialogs.h"
#include "toolbox/quickdraw.h"

namespace {

// Draws and drags a vertical slider with state_count positions. The click procedure dims the
// objects of track_set and the set of the current position, then loops while the button is down.
// Each time the mouse moves vertically, it repaints the hit Rect. That repaint runs
// draw_narrow_slider, which turns the drag into tracked_value, and the loop moves the dimming to
// that position's set. On release, a changed value is stored and reported through the control's
// proc. thumb_grab_margin widens the thumb's grab area by 4 pixels on every side.
constexpr int16_t thumb_grab_margin = 4;

// The thumb is slider_rows by slider_cols, pinned to the hit Rect's left edge, with its top offset
// pixels below the hit Rect's top.
Rect thumb_rect(const palette_object* o, int16_t offset) {
  const Rect& r = o->hit_rect;
  return {int16_t(r.top + offset), r.left, int16_t(r.top + offset + button_pieces.slider_rows),
          int16_t(r.left + button_pieces.slider_cols)};
}

// The first tracking entry is nonzero only between the start and the end of click_narrow_slider's
// drag loop.
bool tracked(const palette_object* o) { return o->narrow_slider.tracking[0] != 0; }

// Only passes 1 and 2 draw. While tracked, this also sets tracked_value to the position nearest
// the thumb, rounding half a step up. For example, with step 20 and offset 53, (10 + 53) / 20
// gives 3. The drag loop reads that value after each repaint.
void draw_narrow_slider(palette_object* o, Handle pic, const Rect* clip, int16_t pass) {
  if ((pass != 1 && pass != 2) || !rects_intersect(o->draw_rect, *clip)) return;
  auto& k = o->narrow_slider;
  const int16_t offset = narrow_slider_thumb_offset(o);
  if (tracked(o)) {
    const int16_t step = narrow_slider_step(o);
    if (step > 0) k.tracked_value = int16_t((step / 2 + offset) / step);
  }
  const Rect thumb = thumb_rect(o, offset);
  // Pass 1 gives only the resting thumb a soft shadow, so a dragged thumb has none. Pass 2 places
  // the thumb picture.
  if (pass == 1) {
    if (!tracked(o)) {
      const int16_t* s = palette_interface.shadow[0];
      soft_shadow(&thumb, s[0], s[1], s[2], shadow_strength, pic, clip, 0);
    }
    return;
  }
  if (button_pieces.narrow_slider != nullptr) place_picture(button_pieces.narrow_slider, thumb, pic, clip, placing::copy);
}

// Each position has its own set number, value_set_base plus the position. The middle of the thumb
// column is passed as the split that flat colours in the set use while dimmed.
void disable_value_set(palette_object* o, int16_t cur, bool disable) {
  auto& k = o->narrow_slider;
  const int16_t middle = int16_t(o->hit_rect.left + button_pieces.slider_cols / 2);
  disable_object_set(o->state, int16_t(k.value_set_base + cur), middle, disable, true);
}

// The grab area is the resting thumb at value times step, widened by the margin. A click outside
// it, or a slider whose step is 0, returns false and is not taken.
bool click_narrow_slider(palette_object* o, EventRecord* event) {
  auto& k = o->narrow_slider;
  const int16_t step = narrow_slider_step(o);
  if (step == 0) return false;
  Rect grab = thumb_rect(o, int16_t(k.value * step));
  InsetRect(&grab, -thumb_grab_margin, -thumb_grab_margin);
  if (!PtInRect(event->where, &grab)) return false;
  disable_object_set(o->state, k.track_set, -1, true, true);
  int16_t cur = k.value;
  disable_value_set(o, cur, true);
  // The port is set first so that GetMouse gives coordinates in the palette window, comparable
  // with the press point.
  if (o->palette != nullptr && o->palette->window != nullptr) SetPort(o->palette->window);
  k.tracking[0] = 1;
  k.drag_offset = 0;
  k.tracked_value = k.value;
  repaint_object_rect(o, o->draw_rect);
  while (StillDown()) {
    Point mouse;
    GetMouse(&mouse);
    // The drag offset is the vertical distance from the press point. An unchanged offset skips the
    // repaint.
    const int16_t offset = int16_t(mouse.v - event->where.v);
    if (offset == k.drag_offset) continue;
    k.drag_offset = offset;
    repaint_object_rect(o, o->hit_rect);
    // tracked_value has just been refreshed by the draw pass of the repaint above. The dimming
    // moves only when the position changes.
    if (k.tracked_value == cur) continue;
    disable_value_set(o, cur, false);
    cur = k.tracked_value;
    disable_value_set(o, cur, true);
  }
  k.tracking[0] = 0;
  // The changed proc is called only when the released position differs from the value at the
  // press.
  if (k.value != k.tracked_value) {
    k.value = k.tracked_value;
    if (value_set_proc changed = table_entry(palette_tables.narrow_slider_changed_procs, k.control)) changed(k.value);
  }
  disable_object_set(o->state, k.track_set, -1, false, true);
  disable_value_set(o, cur, false);
  repaint_object_rect(o, o->draw_rect);
  return true;
}

}  // namespace

// The step is the thumb's travel divided among state_count - 1 gaps. For example, a hit Rect 100
// high with slider_rows 20 and 5 states gives a travel of 80 and a step of 20. Truncation leaves
// any spare pixels below the last position. Fewer than two states, or no travel, gives 0.
int16_t narrow_slider_step(const palette_object* object) {
  const auto& k = object->narrow_slider;
  if (k.state_count < 2) return 0;
  const int32_t travel = (object->hit_rect.bottom - object->hit_rect.top) - button_pieces.slider_rows;
  return travel > 0 ? int16_t(travel / (k.state_count - 1)) : int16_t(0);
}

// The offset is value times step, plus the drag offset while tracked, clamped to the travel. For
// example, value 2, step 20 and a drag of +13 give 53, which lies within 0 to 80.
int16_t narrow_slider_thumb_offset(const palette_object* object) {
  const auto& k = object->narrow_slider;
  const int16_t step = narrow_slider_step(object);
  if (step == 0) return 0;
  const int32_t y = int32_t(k.value) * step + (tracked(object) ? k.drag_offset : 0);
  return int16_t(std::clamp<int32_t>(y, 0, int32_t(k.state_count - 1) * step));
}

// Walks the page's object ring from the head sentinel until it comes back around. The draw Rects
// of matches are unioned, with the first match copied, so that a single repaint covers them. The
// repaint happens only when redraw is set, something matched, and the state is the palette's
// current page.
void disable_object_set(state_record* state, int16_t k, int16_t split, bool disable, bool redraw) {
  if (k == -1 || state == nullptr || state->objects.head.next == nullptr) return;
  bool matched = false;
  Rect changed = {0, 0, 0, 0};
  for (ring_node* node = state->objects.head.next; node != &state->objects.head; node = node->next) {
    auto* object = reinterpret_cast<palette_object*>(node);
    if (object->set_number != k) continue;
    if (disable)
      object->flags |= object_disabled;
    else
      object->flags &= ~uint32_t(object_disabled);
    // Only a flat colour keeps a split. It is reset to -1 when re-enabled, so it is then drawn
    // whole.
    if (object->kind == kind_rect_flat_color) object->rect_flat_color.split = disable ? split : int16_t(-1);
    if (matched)
      union_rect_into(object->draw_rect, &changed);
    else
      changed = object->draw_rect;
    matched = true;
  }
  palette_record* palette = state->palette;
  if (redraw && matched && palette != nullptr && palette->current == state) repaint_palette_rect(palette, &changed);
}

// Narrow sliders get both a draw and a click procedure.
void register_narrow_slider_kind() {
  palette_tables.kind_draw_procs[kind_narrow_slider] = draw_narrow_slider;
  palette_tables.kind_track_procs[kind_narrow_slider] = click_narrow_slider;
}
