// The lighting palette's controls (the lighting page of the tool options palette): the preview
// sphere with a marker for every light (masked object 7), which a drag turns and a click beside
// adds to; sliders for the preview's brightness (59), the current light's intensity (60, 68)
// and highlight size (61, 69), the lighting scale (62) and the ambient level (63); check boxes
// for unlit rendering (22) and the markers (23); and the lighting commands (push buttons 57-60).
#pragma once

#include "palettes/palette_records.h"
#include "toolbox/events/events.h"

// Enters the procedures in the control tables and the scene's calls to the palette.
void register_lighting_controls();

// Brings every control up to date from the current scene.
void update_lighting_controls();
// Renders the preview sphere again when the scene's lighting changed, and repaints it.
void refresh_lighting_preview();
// Repaints the preview without rendering it.
void repaint_lighting_preview();

// The preview object's procedures.
bool lighting_preview_click(palette_object* object, EventRecord* event);
void draw_light_markers(palette_object* object);
