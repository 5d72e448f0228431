// Window definitions: for each kind of frame, where its parts lie, how its regions follow
// from the content rectangle, and how it is drawn. All coordinates here are global.
#pragma once

#include "toolbox/windows.h"

enum class frame_kind : uint8_t { document, modal, plain, shadowed, movable_modal, palette };

frame_kind frame_of(const WindowRecord& w);
bool is_floating(const WindowRecord& w);
bool is_dialog_frame(const WindowRecord& w);
bool has_size_box(const WindowRecord& w);

// The content rectangle: the port rectangle in global coordinates.
Rect content_rect(const WindowRecord& w);
// The outer frame around a content rectangle (the shadow lies outside it).
Rect frame_rect(const WindowRecord& w, const Rect& content);
// Sets the structure and content regions from the content rectangle.
void calc_window_regions(WindowRecord& w);

Rect go_away_box(const WindowRecord& w);
Rect zoom_box(const WindowRecord& w);
Rect size_box(const WindowRecord& w);

// The part at a global point inside the structure: inContent, inDrag, inGrow, inGoAway,
// inZoomIn or inZoomOut. The boxes answer only while the window is highlighted.
int16_t frame_hit(const WindowRecord& w, Point where);

// Draws the whole frame into the current port (the Window Manager's, clipped by the caller).
void draw_frame(const WindowRecord& w);
// Shows a close or zoom box pressed or released.
void draw_box_pressed(const WindowRecord& w, int16_t part, bool pressed);
// The outline GrowWindow drags for a content rectangle, drawn with the current pen.
void draw_grow_outline(const WindowRecord& w, const Rect& content);
