// The handle drags of a reference floater.
#include "floaters/reference/reference_drags.h"

#include <cstdlib>

#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/reference/reference_commands.h"
#include "floaters/reference/reference_handles.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_transform.h"
#include "toolbox/cursors.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw/ports.h"

namespace {

// track_drag tells a scale drag by its undo name: only the rotation and skew drags turn the
// floater's mask on at the end.
constexpr int16_t undo_name_scale = 180, undo_name_rotation = 181, undo_name_skew = 182;
constexpr int16_t rotate_cursor = 217;

// Integer to 16.16, as in whole(3) == 0x30000.
Fixed whole(int32_t value) { return Fixed(value << 16); }

void show_cursor(int16_t id) {
  if (CursHandle cursor = GetCursor(id)) SetCursor(*cursor);
}

// What a drag knows from its mouse-down.
struct drag_start {
  image_record* document;
  image_record* floater;
  reference_matrix kept;
  int16_t height, width;
  fixed_point down;  // document point
};

using step_procedure = bool (*)(const drag_start& start, int16_t handle, bool modifier, fixed_point mouse, Fixed* next);

// The next transform is taken only when its box can be had as a floater.
bool fits(const drag_start& start, const Fixed* next) {
  fixed_box box;
  // reference_bounds gives the 16.16 box of the source rectangle through next; whole_pixel_box
  // fails when that box cannot be made a whole-pixel Rect.
  reference_bounds(start.height, start.width, next, &box);
  Rect whole_box;
  return whole_pixel_box(box, &whole_box);
}

fixed_point document_point(image_record* document, Point window_point) {
  Fixed at[2];
  window_to_image_point(document, &window_point, at);
  return {at[0], at[1]};
}

// Every step starts again from the transform at the mouse-down (kept), so rounding does not pile
// up over the drag. The handles are drawn in exclusive-or: the old ones are erased by drawing them
// again before the new transform is stored. The floater is rendered once, after the release.
void track_drag(EventRecord* event, int16_t handle, int16_t undo_name, bool snaps, step_procedure step) {
  drag_start start = {};
  start.document = current_document;
  start.floater = current_reference_floater();
  if (start.floater == nullptr || start.document->window == nullptr) return;
  if (!reference_source_size(start.floater, &start.height, &start.width)) return;
  // kept is a copy, so the floater's own words can change during the drag while every step still
  // reads the mouse-down transform.
  BlockMoveData(start.floater->reference_transform, start.kept, sizeof(start.kept));
  start.down = document_point(start.document, event->where);
  const bool modifier = (event->modifiers & shiftKey) != 0;
  GrafPtr saved = nullptr;
  GetPort(&saved);
  SetPort(static_cast<GrafPtr>(start.document->window));
  Point last = event->where;
  bool changed = false, drawn = false;
  while (StillDown()) {
    Point mouse;
    GetMouse(&mouse);
    // Snapping comes before the comparison with last, so moves that snap to the same point make no
    // step.
    if (snaps && floater_hooks.guides_snap(start.document)) floater_hooks.snap_to_guides(&mouse);
    if (mouse.h == last.h && mouse.v == last.v) continue;
    last = mouse;
    reference_matrix next;
    // next starts as kept, so words a step leaves alone (the dest words on skew handles 5 and 7)
    // keep their mouse-down values.
    BlockMoveData(start.kept, next, sizeof(next));
    // A skipped or oversized step leaves the floater at the last accepted transform.
    if (!step(start, handle, modifier, document_point(start.document, mouse), next) || !fits(start, next)) continue;
    // The undo record is begun only at the first accepted change; the transform is noted only when
    // begin_document_undo succeeds.
    if (!changed && begin_document_undo(undo_name)) note_floater_transform(&start.floater->header);
    changed = true;
    if (drawn) draw_reference_handles();
    BlockMoveData(next, start.floater->reference_transform, sizeof(next));
    draw_reference_handles();
    drawn = true;
  }
  if (drawn) draw_reference_handles();
  if (changed) {
    // Rotation and skew set mask_on; a scale drag leaves it as it was.
    if (undo_name != undo_name_scale) mask_on_of(start.floater) = 1;
    rerender_reference_floater(start.document, start.floater, start.kept);
  }
  SetPort(saved);
}

bool scale_drag_step(const drag_start& start, int16_t handle, bool shift, fixed_point mouse, Fixed* next) {
  fixed_point grab = start.down;
  // The grab point is taken into source coordinates, where scale_step compares it with the
  // handle's fixed point.
  unmap_reference_point(start.kept, &grab);
  return scale_step(start.kept, start.height, start.width, handle, shift, grab, mouse, next);
}

bool rotation_drag_step(const drag_start& start, int16_t, bool, fixed_point mouse, Fixed* next) {
  const Rect& r = start.document->header.bounds;
  // The pivot is the centre of the document's header bounds in 16.16: left 10 and right 30 give
  // whole(40) / 2 = 20.0.
  const fixed_point pivot = {whole(r.left + r.right) / 2, whole(r.top + r.bottom) / 2};
  return rotation_step(start.kept, pivot, start.down, mouse, next);
}

bool skew_drag_step(const drag_start& start, int16_t handle, bool, fixed_point mouse, Fixed* next) {
  return skew_step(start.kept, start.height, start.width, handle, start.down, mouse, next);
}

}  // namespace

bool scale_step(const Fixed* kept, int16_t height, int16_t width, int16_t handle, bool proportional, fixed_point grab,
                fixed_point mouse, Fixed* next) {
  // The fixed point of each handle is the opposite one: handle 0 at (0, H) is held at (W, H)'s
  // mirror (W, 0), and handle 5 at (W, H/2) is held at (0, H/2).
  const Fixed w = whole(width), h = whole(height);
  // The fixed point of each handle, and the axes it changes.
  const fixed_point fixed_points[8] = {{w, 0}, {w, h / 2}, {w, h}, {w / 2, h}, {0, h}, {0, h / 2}, {0, 0}, {w / 2, 0}};
  // Corners change both axes; midpoints 1 and 5 change only x, and midpoints 3 and 7 change only
  // y.
  const bool corner = handle % 2 == 0;
  const bool changes_x = corner || handle == 1 || handle == 5;
  const bool changes_y = corner || handle == 3 || handle == 7;
  const fixed_point f = fixed_points[handle];
  unmap_reference_point(kept, &mouse);
  // A grab on the fixed point itself gives no ratio on either axis.
  if (grab.x == f.x && grab.y == f.y) return false;
  // A ratio over a zero divisor has no meaning: the step waits for the mouse to move on.
  if ((changes_x && grab.x == f.x) || (changes_y && grab.y == f.y)) return false;
  // Each ratio is the mouse's distance from the fixed point over the grab's distance. For example,
  // with handle 5 and W = 100, the fixed x is 0, so a grab at x 100 and a mouse at x 150 give sx =
  // 1.5.
  Fixed sx = changes_x ? FixDiv(mouse.x - f.x, grab.x - f.x) : fixed_unit;
  Fixed sy = changes_y ? FixDiv(mouse.y - f.y, grab.y - f.y) : fixed_unit;
  if (proportional && corner) {
    // The ratio of the longer source side drives both: a square or taller source takes |sy| for x
    // and a wider one takes |sx| for y. Each axis keeps its own sign, so a flip stays a flip.
    if (width <= height) sx = sx < 0 ? -std::abs(sy) : std::abs(sy);
    else sy = sy < 0 ? -std::abs(sx) : std::abs(sx);
  }
  // A zero ratio would collapse an axis and make the transform singular.
  if (sx == 0 || sy == 0) return false;
  // The origin words, read as a source point, are scaled about the fixed point on the changed axes
  // and mapped forward through kept to give the new dest words.
  fixed_point anchor = {kept[origin_x], kept[origin_y]};
  if (changes_x) anchor.x = f.x + FixMul(anchor.x - f.x, sx);
  if (changes_y) anchor.y = f.y + FixMul(anchor.y - f.y, sy);
  map_reference_point(kept, &anchor);
  next[dest_x] = anchor.x;
  next[dest_y] = anchor.y;
  if (changes_x) {
    // Only the forward column of each changed axis is scaled: xx and yx for source x, xy and yy
    // for source y.
    next[xx] = FixMul(kept[xx], sx);
    next[yx] = FixMul(kept[yx], sx);
  }
  if (changes_y) {
    next[xy] = FixMul(kept[xy], sy);
    next[yy] = FixMul(kept[yy], sy);
  }
  // False when the scaled transform has no inverse.
  return recompute_reference_inverse(next);
}

bool rotation_step(const Fixed* kept, fixed_point pivot, fixed_point grab, fixed_point mouse, Fixed* next) {
  // On the pivot the angle is undefined: the step waits for the mouse to move on.
  if (mouse.x == pivot.x && mouse.y == pivot.y) return false;
  // The turn is the difference between the angles of mouse and grab as seen from the pivot.
  const Fixed angle = FixATan2(mouse.x - pivot.x, mouse.y - pivot.y) - FixATan2(grab.x - pivot.x, grab.y - pivot.y);
  // The cosine and sine are Fract values, applied with FracMul to the 16.16 words.
  const Fract c = FracCos(angle), s = FracSin(angle);
  // The dest point is rotated about the pivot, and each forward column is rotated about the
  // origin.
  const Fixed dx = kept[dest_x] - pivot.x, dy = kept[dest_y] - pivot.y;
  next[dest_x] = pivot.x + FracMul(c, dx) - FracMul(s, dy);
  next[dest_y] = pivot.y + FracMul(s, dx) + FracMul(c, dy);
  next[xx] = FracMul(c, kept[xx]) - FracMul(s, kept[yx]);
  next[yx] = FracMul(s, kept[xx]) + FracMul(c, kept[yx]);
  next[xy] = FracMul(c, kept[xy]) - FracMul(s, kept[yy]);
  next[yy] = FracMul(s, kept[xy]) + FracMul(c, kept[yy]);
  return recompute_reference_inverse(next);
}

bool skew_step(const Fixed* kept, int16_t height, int16_t width, int16_t handle, fixed_point grab, fixed_point mouse,
               Fixed* next) {
  const fixed_point d = {mouse.x - grab.x, mouse.y - grab.y};
  // The left and right midpoints (1 and 5) spread the move over the width, and the top and bottom
  // ones (3 and 7) spread it over the height.
  const int32_t n = handle == 1 || handle == 5 ? width : height;
  if (n <= 0) return false;
  // e is the change per source pixel. For example, with handle 5, width 100 and d.x = 50.0, e.x is
  // 0.5 and is added to xx, so the edge at source x = 100 moves by 50.0.
  const fixed_point e = {Fixed(d.x / n), Fixed(d.y / n)};
  switch (handle) {
    case 1:
      // The near edge (1 or 3) moves the dest point by d, and the column shrinks by e so that the
      // opposite edge stays put: dest + W * (xx - e) is unchanged.
      next[dest_x] = kept[dest_x] + d.x;
      next[dest_y] = kept[dest_y] + d.y;
      next[xx] = kept[xx] - e.x;
      next[yx] = kept[yx] - e.y;
      break;
    case 3:
      next[dest_x] = kept[dest_x] + d.x;
      next[dest_y] = kept[dest_y] + d.y;
      next[xy] = kept[xy] - e.x;
      next[yy] = kept[yy] - e.y;
      break;
    case 5:
      next[xx] = kept[xx] + e.x;
      next[yx] = kept[yx] + e.y;
      break;
    case 7:
      next[xy] = kept[xy] + e.x;
      next[yy] = kept[yy] + e.y;
      break;
    default:
      // Even handles are corners and have no skew.
      return false;
  }
  // A singular step is taken back: the handles stay where the last good step left them.
  return recompute_reference_inverse(next);
}

void track_reference_scale(EventRecord* event, int16_t handle) {
  // Modifiers 0 give the plain scaling cursor of that handle.
  show_cursor(reference_handle_cursor(handle, 0));
  track_drag(event, handle, undo_name_scale, true, scale_drag_step);
}

void track_reference_rotation(EventRecord* event) {
  show_cursor(rotate_cursor);
  // The handle number is unused by the rotation step, and rotation does not snap to guides.
  track_drag(event, 0, undo_name_rotation, false, rotation_drag_step);
}

void track_reference_skew(EventRecord* event, int16_t handle) {
  // The skew drag shows the rotation cursor id while it runs, not the skew cursors of
  // reference_handle_cursor.
  show_cursor(rotate_cursor);
  track_drag(event, handle, undo_name_skew, true, skew_drag_step);
}
