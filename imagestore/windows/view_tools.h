// The view tools: the magnifier (zooms by clicks or a dragged rectangle) and the rotation tool
// (turns the view about the image centre), each tracking the mouse with an XOR figure; the
// rotation read-out and the zoom pop-up.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "toolbox/events/events.h"
#include "toolbox/types.h"

// String list 1: the read-out's label, then its degrees through the angle read-outs' format with
// no document, the degree sliders' format with one.
enum : int16_t { rotation_readout_none_text = 372, degrees_format_text = 373, rotation_readout_label = 382 };
// A drag shorter than this on both axes is a click.
constexpr int16_t magnifier_click_slop = 10;

// Registers the magnifier, grabber and rotation tools' letters and their work in documents.
void install_view_tools();

void zoom_tool_click(EventRecord* event);
void rotate_tool_click(EventRecord* event);

// The zoom level at which an image rectangle of this size fits the view, from 8 down; false
// when none does.
bool zoom_level_fitting(int32_t width, int32_t height, int32_t view_width, int32_t view_height, int16_t* level);
// A drag's angle snapped so that view_angle less it lies on a quarter turn.
double snap_to_quarter_turn(double angle);
// Sets the view's angle (radians, 0..2 pi), its tangents and rotation, and refreshes the view.
void set_view_angle(image_record* image, double angle);
// Points of the rotation figure turned about image_center by the drag angle.
void rotate_about_image_centre(const image_record* image, const Fixed* in, Fixed* out);

// Read-out 50: the view's angle in whole degrees, as a length-prefixed string.
void format_rotation_readout(Str255 text);
extern Fixed rotation_drag_angle;
// The zoom pop-up's value, zoom_index + 9.
extern int16_t zoom_popup_value;
struct dialog_popup;
// Points a zoom pop-up at the value and puts its check mark there.
void bind_zoom_popup(dialog_popup* popup);
void zoom_popup_changed();
