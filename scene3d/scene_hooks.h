// What the scene code calls in subsystems that are built after it: each owner installs its
// procedure here when it exists. An entry left empty means that service is not there yet, and
// the scene code does without it as noted; nothing here pretends the service ran.
#pragma once

#include "shell/procedure_tables.h"
#include "toolbox/types.h"

struct file_spec_record;
struct image_record;
struct scene_record;
struct triangle_record;

struct scene_hooks_table {
  // Tile store: page tiles out until bytes (+ its reserve) are free; false when it cannot.
  // Empty: no tiles hold memory, so none can be given back and the allocation decides.
  bool (*ensure_memory)(Size bytes) = answers<true>;

  // The system beep. Empty: silent.
  void (*beep)() = does_nothing;

  // Model windows. open: makes the scene's model window and window object (content corner at
  // (v, h) of the frame's client area when keep is 1), stores them in the scene and makes the
  // window the current port; false when it cannot. close: detaches and frees the window object, disposes of the window and clears
  // the globals that point at it. Empty: scenes have no window (headless use and
  // tests), which is no failure.
  bool (*open_model_window)(scene_record* scene, uint8_t keep, int16_t v, int16_t h) = answers<true>;
  void (*close_model_window)(scene_record* scene) = does_nothing;
  Point (*window_content_origin)(scene_record* scene) = answers<Point{0, 0}>;  // relative to the frame's client area
  void (*set_model_window_title)(scene_record* scene) = does_nothing;  // from the file-spec name
  // Makes the front window's document or model current (the first scene of the list when no
  // window is a model's) and updates the tool palette and the menus. Empty: no windows, so
  // nothing is made current.
  void (*select_front_window)() = does_nothing;
  // Tells the plug-in that made the scene that it is closing, while the scene is still whole.
  // Empty: no plug-in host, so no scene has a plug-in to tell.
  void (*notify_file_close)(scene_record* scene) = does_nothing;

  // Renderer. rasterize_triangle: one view-space triangle into the current scene's view pixels.
  // draw_view: erases the model window to black and, when lit, rebuilds the shading and shades
  // every view pixel into the window. mark_visible_texture_bands: band tables for one slot.
  // rebuild_shading: the shading tables from the lights. Empty: the view pixels are not filled,
  // nothing is drawn.
  void (*rasterize_triangle)(const triangle_record& view_triangle) = does_nothing;
  // begin_triangle_batch and draw_triangle_batch bracket a whole view's triangles: between them
  // the renderer may gather what rasterize_triangle is handed and draw it all at the end (on
  // several threads). Empty: each triangle is drawn as it is handed over. clear_in_triangle_batch:
  // right after begin_triangle_batch, asks the batch to clear the view pixels itself, each band
  // just before its triangles are drawn; false when it will not (the caller clears them).
  // Empty: false.
  void (*begin_triangle_batch)() = does_nothing;
  bool (*clear_in_triangle_batch)() = answers<false>;
  void (*draw_triangle_batch)() = does_nothing;
  void (*draw_view)(scene_record* scene, bool lit) = does_nothing;
  void (*mark_visible_texture_bands)(int16_t slot) = does_nothing;
  void (*rebuild_shading)() = does_nothing;

  // Panels that show the current scene: the camera-angle sliders, the 3D view panel, the
  // lighting palette (its controls and its preview). Empty: no panel to refresh.
  void (*update_camera_angle_sliders)() = does_nothing;
  void (*update_3d_view_controls)() = does_nothing;
  void (*update_lighting_controls)() = does_nothing;

  // 3D preferences: the background colour of a new scene. Empty: the preference's default, 0.
  uint32_t (*new_scene_background)() = answers<uint32_t{0}>;
  // 3D preferences: how far the generated meshes blend the normals at edges and rims (-1..1).
  // Empty: the preference's default, 0.3.
  float (*normal_blend)() = [] { return 0.3f; };  // clang 14 takes no float template argument

  // Background image: rebuilds the scene's view-sized background buffer from its background
  // image; drops the image (no message) when the buffer cannot be had. Empty: no image store,
  // so no scene has a background image.
  void (*rebuild_background_buffer)(scene_record* scene) = does_nothing;

  // Model files. open_image_file: reads the image file as a document with its window
  // (with_window) or as an image record at the end of the document ring; quiet: no message for a
  // file type that no reader handles; none when it was not opened. choose_image_file: the open
  // dialog for an image with the prompt; false when cancelled. set_texture_window_title: a texture
  // document's window takes its texture title. select_model: brings the scene's window to the
  // front and refreshes the panels. Empty: no image readers (textures are not found), no
  // windows.
  image_record* (*open_image_file)(const file_spec_record& spec, bool with_window, bool quiet) =
      answers_none<image_record>;
  bool (*choose_image_file)(ConstStr255Param prompt, file_spec_record* chosen) = answers<false>;
  void (*set_texture_window_title)(image_record* image) = does_nothing;
  void (*select_model)(scene_record* scene) = does_nothing;

  // What a new texture can be made from. document_with_window: the n-th document (from 0) that
  // has a window, in the order of opening; none past the last. pattern_size and pattern_row: the
  // current pattern's size (0 x 0 without one) and its rows repeated by its wrap setting.
  // paper_size and paper_row: the current paper's grain size and its rows as grey pixels,
  // repeated without seams. Empty: that kind of texture is not offered.
  image_record* (*document_with_window)(int16_t n) = answers_none<image_record>;
  void (*pattern_size)(int16_t* height, int16_t* width) = [](int16_t* height, int16_t* width) { *height = *width = 0; };
  void (*pattern_row)(int16_t row, int16_t column, int16_t count, uint32_t* pixels) = does_nothing;
  void (*paper_size)(int16_t* height, int16_t* width) = [](int16_t* height, int16_t* width) { *height = *width = 0; };
  void (*paper_row)(int16_t row, int16_t column, int16_t count, uint32_t* pixels) = does_nothing;

  // Texture queries: the 16.16 texel extent (min u, min v, max u, max v) that the visible view
  // pixels show through a slot on a channel, after re-projecting the slot's texel coordinates
  // (reproject) or as they are (visible); the extent is left as the caller set it when no pixel
  // shows the slot. Empty: the texture placement takes scales of 1.0 and keeps its offsets.
  void (*reproject_slot_extent)(int16_t channel, int16_t slot, int32_t extent[4]) = does_nothing;
  void (*visible_texel_extent)(int16_t channel, int16_t slot, int32_t extent[4]) = does_nothing;
};

extern scene_hooks_table scene_hooks;

// Asks the tile store for room before a large block; true when there is no tile store to ask.
bool scene_ensure_memory(Size bytes);
void scene_beep();
