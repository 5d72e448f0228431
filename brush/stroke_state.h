// The one stroke in progress: its samples, where it paints, its stepping, its colour carry, its
// damage and redraw batching, and its deferred recording. The values the pen store and span
// procedures read per dab (size, direction, replaying, undo) live in dab_values.
#pragma once

#include <cstdint>

#include "shell/procedure_tables.h"
#include "toolbox/types.h"

struct image_record;

// One point of a stroke.
struct stroke_sample {
  Fixed x;  // pixels of the image painted
  Fixed y;
  int32_t time;    // ticks
  Fixed pressure;  // 0..1.0; 1.0 for the mouse
  Fixed tilt;      // 0..65535, 0 upright
  Fixed bearing;   // 0..65535 a full turn; unwrapped between samples, so it may leave that range
};

struct stroke_state_record {
  image_record* paint_image;  // whose tiles the dabs go into
  image_record* document;     // shown in the window: redraws go there
  int16_t offset_h;           // document to paint-image coordinates
  int16_t offset_v;
  int16_t texture_slot;
  stroke_sample last_point;
  int32_t last_time;
  Fixed speed;  // pixels per tick; 10.0 at the start of a stroke
  Fixed distance_to_next_dab;
  uint8_t step_initialised;
  Fixed dab_transform[4];
  uint16_t carry_weight;  // weight of the reference colour in the next dab
  Fixed travelled;        // for the fade
  uint32_t reference_colour;
  Fixed speed_expression;  // last value of the speed source, for its rate limit
  Rect damage_rect;
  uint8_t damage_empty;
  Rect total_rect;
  uint8_t total_empty;
  Rect bounds_rect;
  uint8_t bounds_empty;
  uint32_t flush_stamp;
  int16_t dabs_since_flush;
  uint8_t timed_flush;
  uint8_t synthetic_stroke;  // a stroke built from points, not the pen: the caller opened its undo step
  uint8_t refused;         // the stroke could not open its undo step: nothing is painted
  uint8_t recording;
  uint8_t deferred_active;
  int16_t recorded_count;
  Rect dot_bounds;
  Fixed copy_offset[2];  // in dab sizes
  uint32_t copy_colour;
  uint32_t clone_colour;
  uint32_t clone_colour_hls;
};
extern stroke_state_record stroke_state;

// What the stroke engine asks of the parts built beside it. Each owner installs its procedures;
// an empty slot means that part is not in the program, and the stroke does without it.
struct stroke_neighbours_record {
  // The current scene: the texture slot (0..239) showing the image, or -1; whether a scene is
  // current; the band tables of a slot; re-shading a texture rectangle; the wireframe of a
  // texture document invalidated over a rectangle.
  int16_t (*scene_texture_slot_of)(const image_record* image) = answers<int16_t{-1}>;
  bool (*scene_current)() = answers<false>;
  void (*mark_visible_texture_bands)(int16_t slot) = does_nothing;
  void (*rerender_texture_rect)(int16_t slot, const Rect& rect) = does_nothing;
  void (*invalidate_texture_document)(image_record* document, const Rect& rect) = does_nothing;
  // Multi-point brushes: the first point and each segment with its direction.
  void (*begin_bristle_stroke)(stroke_sample* sample) = does_nothing;
  void (*bristle_segment)(stroke_sample* sample, Fixed direction) = does_nothing;
  // Image hose: paints an item at a 16.16 position (x, y) with the three selector values; true
  // when it painted, with rect set.
  bool (*paint_hose_item)(image_record* image, const Fixed position[2], Fixed s1, Fixed s2, Fixed s3,
                          Rect* rect) = answers<false>;
  // Wet layer at the end of a wet stroke: diffusion grows the rectangle to the area it worked
  // on, which is then marked as settled.
  void (*diffuse_wet_layer)(image_record* image, Rect* rect, int16_t passes) = does_nothing;
  void (*mark_wet_pixels)(image_record* image, const Rect& rect) = does_nothing;
  void (*clamp_mask_bounds)(image_record* image) = does_nothing;
  // Friskets.
  bool (*any_frisket_active)(image_record* image) = answers<false>;
  void (*deactivate_friskets)(image_record* image) = does_nothing;
  void (*trace_mask)(image_record* image, const Rect& rect) = does_nothing;
  void (*has_friskets)(bool deactivated) = does_nothing;
  bool (*marquee_display_on)() = answers<false>;
  // The clone cursor.
  void (*forget_clone_cursor)() = does_nothing;
  void (*erase_clone_cursor)() = does_nothing;
  void (*draw_clone_cursor)(Point position) = does_nothing;
  // The shell: display preference bits, menus, cursors.
  uint16_t (*display_preferences)() = answers<uint16_t{0}>;
  void (*adjust_menus)() = does_nothing;
  void (*show_busy_cursor)() = does_nothing;
};
extern stroke_neighbours_record stroke_neighbours;

// Display preference bits the stroke reads.
enum : uint16_t { display_clone_cursor = 1, display_frisket_warning = 16 };
