// The view tools on a model window: zooming (a click or a dragged marquee), panning and the
// virtual trackball, which change the current scene's camera while the mouse is down; the object
// selection click; and the registration of these tools and the light tool with their cursors.
#pragma once

#include <cstdint>

#include "scene3d/scene_record.h"
#include "toolbox/events/events.h"

// A zoom drag shorter than this on both axes is a click.
constexpr int16_t marquee_threshold = 4;
// The trackball's radius as a fraction of view_width.
constexpr float trackball_radius = 0.45f;

// The world point of view pixel (h, v).
vec3 view_pixel_world_point(const scene_record* scene, float h, float v);

// The zoom click on a model (Option zooms out) or a dragged marquee, then the view redrawn.
void model_zoom_click(EventRecord* event);
// Halves view_width (doubles it when out) so that the world point under the pixel stays put.
void zoom_model_camera_at(scene_record* scene, Point where, bool out);
// Centres the camera on the marquee's corners and scales view_width to it.
void zoom_model_camera_to(scene_record* scene, const Rect& marquee);
// Rebuilds the view pixels for the camera as it is and shows the view.
void redraw_model_view(scene_record* scene);

// Moves the model with the mouse until the button is released.
void pan_tool_drag(EventRecord* event);
// Moves the camera so that the model follows the mouse by (dh, dv) pixels.
void pan_model_camera(scene_record* scene, int16_t dh, int16_t dv);

// Turns the model with the mouse until the button is released; Shift turns the lights with it.
void trackball_rotate(EventRecord* event);
// The unit vector from eye to the trackball sphere's point under the view point; outside the
// sphere's silhouette it lies in the view plane.
vec3 trackball_vector(const scene_record* scene, Point where);
// Turns the camera axes (and with lights the light directions) by the rotation that takes from
// to to. False, with nothing changed, when the two are parallel: they give no axis.
bool trackball_turn(scene_record* scene, const vec3& from, const vec3& to, bool lights);

// Selects the object under the click (Shift adds it or takes it out) and shows the outline.
void object_select_click(EventRecord* event);

// Registers the zoom, pan, trackball, object selection and light tools on model windows, and
// the letters of the object selection and light tools.
void install_model_view_tools();
