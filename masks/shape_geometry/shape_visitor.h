// The one walker of shape outlines. A visitor record of flags and procedures says what is done
// with each shape, each point and each flattened point; the walk visits a shape, then its
// sub-shapes depth first.
#pragma once

#include <cstdint>

#include "masks/shape_geometry/cubic_flattening.h"
#include "masks/shape_items.h"

enum : uint16_t {
  visit_stop = 0x1,         // a nonzero procedure result ends the whole walk
  visit_invert = 0x2,       // the walk's result is inverted
  visit_points = 0x4,       // the point procedure for every point instead of segments
  visit_flatten = 0x8,      // segments flattened and handed to the flat-point procedures
  visit_document = 0x10,    // flattened points in document coordinates, not window ones
  visit_no_children = 0x20, // sub-shapes are not walked
  visit_close_open = 0x40,  // an open path's flattening ends with a point at its first anchor
};

struct shape_visitor {
  uint16_t flags;
  void (*before)(shape_visitor* v, shape_item* shape);
  void (*after_child)(shape_visitor* v, shape_item* child, shape_item* parent);
  void (*first_point)(shape_visitor* v, shape_item* shape, shape_point* first);
  int16_t (*end)(shape_visitor* v, shape_item* shape);
  // Every point with the control arriving at it (the previous point's second control), none
  // for the first point of an open path.
  int16_t (*point)(shape_visitor* v, shape_point* p, frisket_point* arriving);
  int16_t (*first_flat_point)(shape_visitor* v, const flat_point& p, shape_point* first);
  // Every further flattened point, with the point that starts its segment.
  int16_t (*flat_point)(shape_visitor* v, const flat_point& p, shape_point* segment_start);
  void (*after_children)(shape_visitor* v, shape_item* shape);
  Fixed tolerance;          // flatness in pixels
  image_record* document;   // whose view maps document points to the window
  shape_item* shape;        // the shape whose outline is being walked
  void* context;            // the caller's own state
};

// Clears the visitor: the flags, tolerance 1.0, the current document.
void init_shape_visitor(shape_visitor* v, uint16_t flags);
// Walks the shape and its sub-shapes; with visit_stop a nonzero outline result ends the walk
// with 1, and visit_invert turns every result of the walk around.
int16_t walk_shape_tree(shape_item* shape, shape_visitor* v);
