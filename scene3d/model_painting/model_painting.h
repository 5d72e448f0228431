// Painting on a model: the painting click in a model window, the checks that it lands on the
// selected object and that the object has a texture on the current map channel, and the 3D
// stroke that carries the pen's samples through the view pixels into texture space, where the
// brush engine paints them into the texture image.
#pragma once

#include <cstdint>

#include "brush/stroke_state.h"
#include "shell/procedure_tables.h"
#include "shell/resource_ids.h"
#include "toolbox/events/events.h"

struct image_record;

// Alerts of the painting click on a model, and string list 600's first channel name.
enum : int16_t {
  no_texture_alert = 619,
  use_channel_alert = 623,
  select_object_alert = 624,
  first_channel_name = 33,
};

// The brush engine as the 3D stroke drives it (by default the engine's own procedures).
struct model_stroke_engine {
  void (*start)(stroke_sample* sample, bool on_model, image_record* texture, int16_t slot) = does_nothing;
  void (*to_point)(stroke_sample* sample) = does_nothing;
  void (*flush_damage)() = does_nothing;
  void (*end)() = does_nothing;
};
extern model_stroke_engine model_stroke_procs;

// The texture point last handed to the engine, unwrapped (it may lie outside the image).
extern Fixed last_texture_point[2];

// The painting tool's click in the current model window (event point local to it).
void model_paint_click(EventRecord* event);
// True when the click is on the selected object and that object has a texture on the current
// map channel; otherwise the alert that says why (each may select the object, choose the
// channel or open the map channel dialog).
bool prepare_model_paint_target(EventRecord* event);

// The stroke from mouse-down to mouse-up: the first sample; one more sample a call (false when
// none was queued); the last sample and the engine's stroke ended.
bool stroke_3d_begin(EventRecord* event);
bool stroke_3d_continue();
void stroke_3d_end();
// One texture point to the engine: the stroke started on it when not yet started, otherwise
// unwrapped against the last point so that a jump across the texture's seam continues beyond
// the edge (the damage painted so far is drawn first).
void stroke_3d_seam_step(image_record* image, stroke_sample* point, int16_t slot);

// The painting tool's Shift-click in the current model window: the texel under the click becomes
// the clone source when its image is the current document; otherwise nothing changes.
void set_clone_source_on_model(EventRecord* event);

// Gives the model windows their colour pick: the dropper's click, drag and end on a model.
void install_model_color_pick();

// Gives the model windows their painting tool and the brush engine and image store their
// re-shading of the 3D view.
void install_model_painting();
