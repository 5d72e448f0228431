/*
 * Builds path shapes one at a time from drawing calls. new_path_shape makes a pending shape, and
 * moves, lines and curves add anchors to it through append_point. close_pending_outline closes the
 * shape, closepath hands it out selected, bounded and named, and append_and_nest places it in a
 * ring. These calls share pending_path and builder_error: a failed resize sets builder_error, and
 * until the next new_path_shape every later append to that path does nothing.
 */
#include "masks/text/glyph_paths.h"

#include "masks/shape_geometry/shape_bounds.h"
#include "masks/shape_geometry/stroke_outline.h"
#include "materials/current_colours.h"
#include "shell/messages.h"
#include "toolbox/memory.h"

uint32_t current_character_code = 0;

namespace {

shape_item* pending_path = nullptr;
bool builder_error = false;

enum class append_kind { move, line, curve };

const char* const locked_after[] = {"control points locked after add_moveto",
                                    "control points locked after add_lineto",
                                    "control points locked after add_curveto"};

void append_point(append_kind kind, frisket_point c1, frisket_point c2, frisket_point p) {
  shape_item* s = pending_path;
  if (s == nullptr || builder_error) return;
  s->header.flags |= shape_open;
  const int16_t n = int16_t(s->point_count);
  const bool in_use = (s->header.flags & shape_points_in_use) != 0;
  // The in-use flag is lifted for the resize and then put back; when it was set, the debug message
  // at the end names the kind of append.
  s->header.flags &= ~shape_points_in_use;
  // The handle gets room for n + 2 points: the new anchor, plus a spare slot that
  // close_pending_outline fills with a copy of the first anchor.
  const Size wanted = Size(n + 2) * Size(sizeof(shape_point));
  if (s->points == nullptr) {
    s->points = NewHandle(wanted);
  } else {
    SetHandleSize(s->points, wanted);
    // A failed resize drops every point, and builder_error then stops later appends.
    if (MemError() != noErr) {
      DisposeHandle(s->points);
      s->points = nullptr;
      s->point_count = 0;
    }
  }
  if (in_use) s->header.flags |= shape_points_in_use;
  if (s->points == nullptr) {
    builder_error = true;
    return;
  }
  shape_point* points = shape_points(s);
  // The segment that ends at p is kept on the previous point: a line puts its arriving handle at
  // p, and a curve sets leaving to c1 and arriving to c2. A move joins nothing.
  if (n > 0 && kind != append_kind::move) {
    shape_point& previous = points[n - 1];
    previous.flags = (previous.flags & ~point_segment_mask) | point_segment;
    if (kind == append_kind::line) {
      previous.arriving = p;
    } else {
      previous.leaving = c1;
      previous.arriving = c2;
    }
  }
  points[n] = shape_point{};
  // A new anchor's handles start on the anchor itself.
  points[n].anchor = points[n].leaving = points[n].arriving = p;
  s->point_count = uint16_t(n + 1);
  if (s->header.flags & shape_points_in_use) debug_message(locked_after[int(kind)]);
}

// The character's name: two characters (high byte, low byte) above 255, else one.
void name_after_character(shape_item* s, uint32_t code) {
  // Only the low 16 bits give the name: 0x4E2D gives the bytes 0x4E and 0x2D, while 65 gives the
  // single byte 65.
  if (code > 255) {
    s->header.name[0] = 2;
    s->header.name[1] = uint8_t(code >> 8);
    s->header.name[2] = uint8_t(code);
  } else {
    s->header.name[0] = 1;
    s->header.name[1] = uint8_t(code);
  }
}


}  // namespace

void new_path_shape() {
  discard_pending_path();
  shape_item* s = new_shape_item();
  // The error is reset even when no shape was made; with pending_path null, the appends do
  // nothing.
  builder_error = false;
  if (s == nullptr) return;
  *s = shape_template;
  ring_init(&s->header.links);
  ring_init(&s->header.children);
  ring_init(&s->sub_shapes);
  make_shape_name(s, shape_path);
  s->header.kind = cruiser_shape;
  s->shape_type = shape_path;
  s->header.flags = shape_open | shape_filled;
  s->fill_colour = current_colors.primary;
  s->point_count = 0;
  s->points = nullptr;
  s->header.depth = 1;
  pending_path = s;
}

void add_moveto(frisket_point p) { append_point(append_kind::move, p, p, p); }
void add_lineto(frisket_point p) { append_point(append_kind::line, p, p, p); }
void add_curveto(frisket_point c1, frisket_point c2, frisket_point p) { append_point(append_kind::curve, c1, c2, p); }

bool close_pending_outline() {
  shape_item* s = pending_path;
  if (s == nullptr || !shape_is_open(s)) return true;
  if (s->header.flags & shape_points_in_use) return false;
  s->header.flags &= ~shape_open;
  if (s->points == nullptr || s->point_count == 0) return true;
  shape_point* points = shape_points(s);
  int16_t n = int16_t(s->point_count);
  const frisket_point first = points[0].anchor, last = points[n - 1].anchor;
  // A last anchor equal to the first is dropped, and the segment into it serves as the closing
  // one: five anchors with the fifth on the first leave four anchors in five slots.
  if (n > 1 && first.x == last.x && first.y == last.y) {
    --n;
    SetHandleSize(s->points, Size(n + 1) * Size(sizeof(shape_point)));
    points = shape_points(s);
  } else {
    // Otherwise the last anchor gets a straight segment back to the first.
    points[n - 1].flags = (points[n - 1].flags & ~point_segment_mask) | point_segment;
    points[n - 1].arriving = first;
  }
  s->point_count = uint16_t(n);
  // The slot after the last anchor holds a copy of the first.
  points[n] = points[0];
  return true;
}

shape_item* closepath() {
  shape_item* s = pending_path;
  if (s == nullptr) return nullptr;
  if (shape_is_open(s)) close_pending_outline();
  // A shape whose points are in use stays pending, for discard_pending_path to dispose of.
  if (s->header.flags & shape_points_in_use) {
    debug_message("control points locked after closepath");
    return nullptr;
  }
  pending_path = nullptr;
  s->header.selected = 1;
  shape_bounds(s);
  name_after_character(s, current_character_code);
  return s;
}

bool path_pending() { return pending_path != nullptr; }

void discard_pending_path() {
  if (pending_path == nullptr) return;
  dispose_shape_item(&pending_path->header);
  pending_path = nullptr;
}

void append_and_nest(ring_node* ring, ring_node* character_start, shape_item* contour) {
  // The contour first goes to the end of the ring; only its first anchor is tested against the
  // other contours.
  ring_insert_after(ring->prev, &contour->header.links);
  if (contour->point_count == 0) return;
  const frisket_point first = shape_points(contour)[0].anchor;
  // Inside an earlier contour: a hole of it.
  for (ring_node* node = contour->header.links.prev; node != character_start; node = node->prev) {
    // Walking back to character_start tests only this character's contours that are still in the
    // ring; contours already moved into sub_shapes are not tested.
    shape_item* earlier = shape_of_node(node);
    if (point_in_shape(first, earlier)) {
      ring_remove(&contour->header.links);
      ring_insert_after(earlier->sub_shapes.prev, &contour->header.links);
      return;
    }
  }
  // Otherwise every earlier contour that starts inside this one becomes its hole.
  for (ring_node* node = contour->header.links.prev; node != character_start;) {
    // For an O whose inner contour comes first, the outer contour finds no container above and
    // here takes the inner one as its hole.
    shape_item* earlier = shape_of_node(node);
    // The walk steps back before the contour is moved out of the ring.
    node = node->prev;
    if (earlier->point_count == 0 || !point_in_shape(shape_points(earlier)[0].anchor, contour)) continue;
    ring_remove(&earlier->header.links);
    ring_insert_after(contour->sub_shapes.prev, &earlier->header.links);
  }
}
