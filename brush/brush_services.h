// What the brush settings and the dab builders ask of parts of the program that are built on
// top of the brush engine or beside it: the palette's build button, the method's procedure
// selection, the image store's wet-paint curve, and the captured and point-pattern dabs. Each
// owner installs its procedures at start-up (the captured dab's three together, the point
// pattern's three together); an empty slot means that part is not in the program, and the
// caller does without it as described at each slot.
#pragma once

#include <cstdint>

#include "shell/procedure_tables.h"
#include "toolbox/types.h"

struct pen_record;

struct brush_service_procs {
  // Push button 1 of the brush palette. Empty: there is no button to show the state.
  void (*set_build_button_enabled)(bool enabled) = does_nothing;
  // The brush method's procedure selection (it also remaps old method codes and sets
  // wet_method). Empty: no method procedures exist to select.
  void (*select_span_procs)() = does_nothing;
  // The image store's wet-paint exponent, set from a wet brush, with the redraw of the current
  // document's wet paint. Empty: there is no wet layer to draw.
  void (*set_wet_curve_exponent)(Fixed exponent) = does_nothing;

  // The captured dab: whether one exists, its size, and its coverage at a Fixed position in
  // captured-pixel units. Empty: there is never a captured dab.
  bool (*captured_dab_exists)() = answers<false>;
  void (*captured_dab_size)(int16_t* width, int16_t* height) = [](int16_t* width, int16_t* height) {
    *width = *height = 0;
  };
  uint8_t (*sample_captured_dab)(Fixed x, Fixed y) = answers<uint8_t{0}>;

  // The point pattern, loaded for one table build: load (false leaves an empty pattern), the
  // mask of one size and phase, and the release. Empty: no point-pattern mask can be made.
  bool (*load_point_pattern)() = answers<false>;
  Handle (*make_pattern_dab)(Fixed size, Fixed x_offset, Fixed y_offset, const pen_record& pen,
                             Fixed pattern_scale) = answers<Handle{}>;
  void (*free_point_pattern)() = does_nothing;
};

extern brush_service_procs brush_services;

// Whether a captured dab exists: never while no captured dab can be made.
bool captured_dab_exists();
