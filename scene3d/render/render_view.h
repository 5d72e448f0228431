// Drawing a scene's view into its model window through the scene's render procedure: the whole
// view, its rows, one rectangle, and the selection outline after the selection changed.
#pragma once

#include "scene3d/scene_record.h"

// The whole view of the current scene: projected texel coordinates, then every row.
void render_view();
// Every row through the render procedure into the model window, row by row.
void render_view_rows(scene_record* scene);
// Every open scene in which some object's material reflects, rendered again: the current pattern is
// the reflection of scenes that have no reflection image of their own, so a new pattern shows there.
void rerender_reflective_scenes();
// One rectangle of the view (rows top to bottom - 1, columns left to right - 1).
void render_view_rect(scene_record* scene, const Rect& rect);
// Repaints the pixels that join or leave the outline ring of the current scene's selection.
void redraw_selection_outline();

// The model window's full repaint (the scene code's draw_view): black, then, when lit, the
// shading rebuilt and the whole view rendered.
void draw_scene_view(scene_record* scene, bool lit);
