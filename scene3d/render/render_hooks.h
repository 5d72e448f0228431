// What the renderer calls in subsystems that are built after it. Each owner installs its
// procedure when it exists; an entry left at its default ("empty") means that service is not
// there yet, and the renderer does without it as noted.
#pragma once

#include "scene3d/render/texel_source.h"
#include "scene3d/scene_record.h"
#include "shell/procedure_tables.h"
#include "toolbox/quickdraw.h"

struct render_hooks_table {
  // The texel source of an image record (install_renderer: the image store's). Empty: no
  // texture can be read, so every channel with a texture is left out.
  bool (*texel_source_of)(image_record* image, texel_source& source) = answers<false>;
  // Image store: the image's bilinear sample as three 12-bit values (no layer items, no wet
  // paint). Empty: the reflection strength channel reads the environment like plain reflection
  // (the renderer asks still_default, since it holds the texel source for that).
  void (*sample_bilinear_rgb16)(image_record* image, int32_t u, int32_t v, uint16_t rgb[3]) = does_nothing;
  // Patterns: the current pattern's image, the environment of a scene without a reflection
  // image. Empty: none.
  image_record* (*current_pattern_image)() = answers_none<image_record>;

  // Windows: the model window's port. Empty: the scene has no window and nothing is drawn.
  GrafPtr (*model_window_port)(scene_record* scene) = answers_none<GrafPort>;
  // Windows: told after the whole window was redrawn, so that no second redraw follows; and
  // asked to redraw it all at the next update. Empty: nothing to tell.
  void (*window_redrawn)(scene_record* scene) = does_nothing;
  void (*invalidate_window)(scene_record* scene) = does_nothing;

  // Dialogs: dialog 59 asks for a lighting set's name (preset, true on OK); dialog 601 runs the
  // lighting sets; the colour picker (true on OK). Empty: the command cannot run (it is dimmed).
  bool (*ask_lighting_set_name)(Str255 name) = answers<false>;
  void (*run_lighting_set_dialog)() = does_nothing;
  bool (*pick_color)(ConstStr255Param prompt, const RGBColor& preset, RGBColor& chosen) = answers<false>;
  // A palette is being clicked from inside a modal dialog. Empty: never.
  bool (*palette_click_in_modal)() = answers<false>;
  // Preferences: the preferences file's resource reference, -1 when it is not open. Empty: -1.
  int16_t (*preferences_file)() = answers<int16_t{-1}>;

  // Lighting palette: after a change of lights, its markers, its intensity and highlight
  // sliders and its preview sphere. Empty: no palette.
  void (*lighting_controls_changed)(scene_record* scene) = does_nothing;
};

extern render_hooks_table render_hooks;

// Gives the scene code its renderer (the rasteriser, the full view repaint, the band marking
// and the shading rebuild) and the renderer its textures from the image store.
void install_renderer();
