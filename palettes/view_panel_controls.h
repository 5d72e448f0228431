// The 3D view panel (the 3D view page of the tool options palette): the selected object's five
// map channels as a list (quickdraw rect 6), the buttons of a channel's texture, placement and
// projection (push buttons 53, 55, 56), the material sliders (56-58), the bump amount (slider
// 64, check box 24), the object's extent and triangle count (read-outs 74-80) and the camera's
// three angles (sliders 65-67).
#pragma once

#include "palettes/palette_records.h"
#include "toolbox/events/events.h"

// Enters the procedures in the control tables and the scene's calls to the panel.
void register_view_panel_controls();

// Brings every control up to date from the current scene.
void update_3d_view_controls();
// The camera-angle sliders take the current camera's angles.
void sync_camera_angle_sliders();

void draw_channel_list(palette_object* object, const Rect* clip);
bool channel_list_click(palette_object* object, EventRecord* event);
