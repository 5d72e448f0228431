// make_shape_fixture FOLDER NAME: writes a 200 x 160 white native image NAME in FOLDER (beside
// TARNWICK.RSR) holding shapes: a filled and stroked rectangle with miter joins, an oval with an
// even-odd hole, an oval with a nonzero hole, an open path with square caps, and a half-opaque
// shape under a floater.
#include "fileformats/document_files.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/pixels/pixel_rows.h"
#include "masks/shape_geometry/shape_bounds.h"
#include "masks/shape_install.h"
#include "masks/shape_items.h"
#include "tools/fixture_tool/fixture_tool.h"

namespace {

// Converts pixels to 16.16 Fixed: px(6) is 393216 and px(20) is 1310720.
constexpr Fixed px(double v) { return Fixed(v * 65536); }

// Inserts after the document's last child, so items keep the order in which they are added.
void add_item(image_record* document, cruiser* item) {
  ring_insert_after(document->header.children.prev, &item->links);
}

// Makes a shape of `type` that fits `r`. Its bounds are computed once its flags and colours are
// set, before it joins the document.
shape_item* shape(image_record* document, uint16_t type, const Rect& r, uint32_t flags, uint32_t fill, uint32_t stroke) {
  shape_item* s = create_shape_item(&r, type, 4, 0);
  s->header.flags = flags;
  s->fill_colour = fill;
  s->stroke_colour = stroke;
  shape_bounds(s);
  add_item(document, &s->header);
  return s;
}

// The hole joins the end of the shape's sub-shapes with its flags cleared, and `reversed` turns
// its points the other way round. The outer shape's bounds are then computed again to take the
// hole in.
void add_hole(shape_item* s, const Rect& r, bool reversed) {
  shape_item* hole = create_shape_item(&r, shape_oval, 4, 0);
  hole->header.flags = 0;
  if (reversed) reverse_shape_points(hole);
  ring_insert_after(s->sub_shapes.prev, &hole->header.links);
  shape_bounds(s);
}

shape_item* open_path(image_record* document) {
  shape_item* s = create_shape_item(nullptr, shape_path, 3, shape_open | shape_stroked);
  s->header.flags = shape_open | shape_stroked;
  const frisket_point anchors[3] = {{px(20), px(130)}, {px(60), px(150)}, {px(100), px(125)}};
  shape_point* p = shape_points(s);
  for (int i = 0; i < 3; ++i) {
    // The first two points begin segments. Each point's arriving position is set to the next
    // anchor, so point 0 is at (20, 130) with arriving at (60, 150), while the last point arrives
    // at itself.
    p[i].flags = i < 2 ? point_segment | point_corner : point_corner;
    p[i].anchor = p[i].leaving = anchors[i];
    p[i].arriving = anchors[i < 2 ? i + 1 : i];
  }
  p[3] = p[0];
  s->stroke_colour = 0x008000;
  s->stroke_width = px(6);
  s->stroke_style = 0x02;  // miter join, square cap
  shape_bounds(s);
  add_item(document, &s->header);
  return s;
}

bool write_fixture(const image_name_info& spec) {
  install_shapes();
  image_record* document = new_image(160, 200, nullptr);
  if (document == nullptr) return false;
  current_document = document;
  fill_image_rect(document, {0, 0, 160, 200}, 0xFFFFFFFF, true, false);

  shape_item* rect = shape(document, shape_rectangle, {15, 15, 55, 85}, shape_filled | shape_stroked, 0x2050E0, 0x101010);
  rect->stroke_width = px(4);
  rect->stroke_style = 0x00;
  // Bounds are computed again after the stroke width and style change.
  shape_bounds(rect);
  add_hole(shape(document, shape_oval, {15, 105, 65, 185}, shape_filled | shape_even_odd, 0xE08020, 0), {25, 125, 55, 165},
           false);
  add_hole(shape(document, shape_oval, {75, 105, 115, 185}, shape_filled, 0x20A040, 0), {85, 125, 105, 165}, true);
  open_path(document);
  shape_item* faint = shape(document, shape_rectangle, {70, 20, 110, 90}, shape_filled, 0xC02020, 0);
  // 32768 is half of the 65535 used for full opacity elsewhere in this file.
  faint->fill_opacity = 32768;
  image_record* floater = new_image(20, 30, nullptr);
  floater->zoom_index = floater_zoom_mark;
  // The floater's 20 x 30 rectangle lies inside the faint rectangle {70, 20, 110, 90} and is added
  // after it.
  floater->header.bounds = {80, 40, 100, 70};
  floater->opacity = 65535;
  floater->floating_flags[2] = 1;
  fill_image_rect(floater, {0, 0, 20, 30}, 0x00404040, true, false);
  add_item(document, &floater->header);

  // Only a failed new_image returns false early; otherwise the result is the save's.
  return save_document_as_native(document, &spec);
}

}  // namespace

int main(int argc, char** argv) { return run_fixture_tool(argc, argv, write_fixture); }
