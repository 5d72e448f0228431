// Guides: vertical and horizontal lines across a document at image positions, each with its
// colour and lock, dragged out of the rulers, moved by their markers, edited in a dialog; the
// points and rectangles that tools drag snap onto them.
#pragma once

#include <cstdint>

#include "imagestore/image/guide_nodes.h"
#include "toolbox/events/events.h"

// Snapping threshold: window pixels for a point, image pixels for a dragged rectangle.
constexpr int32_t guide_snap_distance = 6;

// Whether the document's guides are shown with snapping on.
bool guide_snap_on(const image_record* document);
// A window point of the current document moved onto the first guide (in ascending order of
// position) strictly within 6 window pixels, on each axis.
void snap_to_guides(Point* point);
// A dragged rectangle r given by the window point and the pointer's offsets (dh, dv) from its
// top-left corner: the pointer moves so that the rectangle's left edge, the pointer or its right
// edge (tried in that order for each guide) lands on a guide within 6 image pixels; the same
// for the top edge, the pointer and the bottom edge.
void snap_rect_to_guides(Point* point, const Rect& r, int16_t dh, int16_t dv);

// Drawing in the image's window: every guide's line when they are shown; one line; one marker
// in the ruler strip; and a guide's line and marker in XOR, flipping the shown flag.
void draw_guides(image_record* image);
void draw_guide_line(image_record* image, const guide_node* guide, bool vertical);
void draw_guide_marker(image_record* image, const guide_node* guide, bool vertical, const Rect& strip);
void xor_guide(image_record* image, const guide_node* guide, bool vertical, const Rect& strip);
extern bool guide_xor_shown;

// A new guide dragged out of a ruler from the window coordinate along it, snapped to the ruler
// ticks, put in its ring after the release; none unless the rulers and guides are shown, or
// without memory.
guide_node* new_guide_drag(int16_t coordinate, bool vertical, const Rect& strip);
// The guide at the window point's coordinate along its ruler, snapped to the ticks.
void move_guide_to(guide_node* guide, bool vertical, Point point);
// The guide put back in its place in its ring after its position changed.
void resort_guide(guide_node* guide, bool vertical);
// Whether the guide lies outside the image.
bool guide_outside_image(const image_record* image, const guide_node* guide, bool vertical);
// Every guide of the current document removed; the document changed.
void remove_all_guides();
void set_all_guide_colours(uint32_t colour);
// The guide's position copied into x of a vertical guide, y of a horizontal one.
void take_guide_position(const guide_node* guide, Fixed point[2], bool vertical);

// A click in a ruler strip of the current document window that is not for the units dialog:
// a guide's marker (double click: the dialog; otherwise dragged unless locked) or a new guide.
void guide_ruler_click(EventRecord* event, bool vertical, const Rect& strip, bool double_click);

// Dialog 142 on one guide of the current document.
void guide_dialog(guide_node* guide, bool vertical);
