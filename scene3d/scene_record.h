// The record of one open model and its tables, the ring of open models and the current model.
//
// A scene owns its tables (arrays inside the record), its view-pixel buffer, triangle store,
// geometry block and edge list; it points at, and does not own, the image records of its
// textures and of its background and reflection images.
#pragma once

#include <cstdint>

#include "scene3d/vector_ops.h"
#include "shell/rings.h"
#include "toolbox/quickdraw.h"
#include "toolbox/types.h"

struct image_record;    // a document of the image store
struct window_object;   // the model window's object of the shell
struct WindowRecord;    // the model window of the toolbox

constexpr int scene_material_capacity = 240;
constexpr int scene_light_capacity = 10;
constexpr int scene_texture_slots = 240;
constexpr int scene_object_capacity = 240;  // entry 0 stands for the background
constexpr int map_channels = 5;             // colour, bump, highlight, reflection, glow
constexpr float empty_depth = 1.0e35f;      // the depth of a view pixel that shows no surface

struct material_record {
  float highlight;     // specular coefficient; the highlight channel modulates it
  float diffuse;
  float reflectivity;
  uint32_t color;      // packed: red bits 16-23, green 8-15, blue 0-7
  int16_t highlight_fixed;     // x 4096
  int16_t diffuse_fixed;
  int16_t reflectivity_fixed;
  int16_t color_fixed[3];      // red, green, blue x 4096, used when the colour channel has no texture
  int16_t in_use;              // work mark of split_shared_materials
  int16_t file_word;           // filled from the model file, not interpreted here
};

struct light_record {
  uint16_t flags;
  uint16_t exponent_steps;  // squarings of the highlight term
  float intensity;
  vec3 direction;           // unit length
  float light_color[3];     // r, g, b in 0..1
};

enum : uint16_t { projection_cylindrical, projection_spherical, projection_planar, projection_box, projection_mesh_uv };

struct texture_slot {
  uint16_t projection;
  uint16_t wireframe_shown;  // the texture's document shows the model's texture wireframe
  image_record* image;       // none: the slot is free
  vec3 origin;
  vec3 axis_u, axis_v, axis_w;
  float u_scale, v_scale;    // texels per unit
  float u_shift, v_shift;    // texel offsets
  int16_t box_sizes[3];
  int16_t amount_fixed;      // amount x 4096
  float amount;              // strength on its channel; negative inverts
};

struct object_record {
  uint8_t selected;
  uint8_t bounds_valid;
  int16_t material;          // index into materials
  float bounds[6];           // min x, y, z, max x, y, z
  int16_t channel_slot[map_channels];    // texture slot per map channel, -1 none
  int16_t channel_uv_set[map_channels];  // UV set per map channel, -1 none
  uint8_t channel_enabled[map_channels];
  Str255 object_name;
};

// The parallel camera: a view plane through eye, view rows along -true_up, columns along right.
struct camera_record {
  vec3 eye;
  vec3 up;          // as given to set_camera
  vec3 right;       // unit up x view_dir
  vec3 true_up;     // unit view_dir x right
  vec3 view_dir;    // unit, from the eye toward the target
  float centre_x, centre_y;  // pixel_width x 0.5, pixel_height x 0.5
  float pixels_per_unit;     // pixel_width / view_width
  float eye_distance;        // eye to target at the last set_camera
  vec3 row_step;             // world displacement of one pixel row down
  vec3 column_step;          // of one pixel column right
  vec3 pixel_origin;         // world point of view pixel (0, 0)
  float pick_epsilon;        // a hundredth of a pixel in world units
};

// One triangle of a scene's triangle store (112 bytes).
struct triangle_record {
  uint8_t object;
  uint8_t edge_bits;         // 1: edge corner 0-1 drawn in wireframes, 2: 1-2, 4: 2-0
  vec3 position[3];
  vec3 face_normal;          // zero as stored; set when the triangle is projected
  vec3 vertex_normal[3];
  float uv[3][2];            // fractions of the texture
};
static_assert(sizeof(triangle_record) == 112);

struct triangle_store {
  int32_t count;
  int32_t capacity;
  Handle records;            // capacity triangle_records, or none
  int32_t cursor;            // next record of the walk
};

// What one view pixel shows.
struct view_pixel_record {
  float depth;               // view-space depth, smaller nearer; empty_depth: no surface
  int16_t normal_x;          // view-space unit normal x 4096, truncated
  int16_t normal_y;
  uint8_t object;            // 0: background
  uint8_t mark;
  uint8_t reserved[2];
  int32_t uv[5][2];          // 16.16 texel per UV set
};
static_assert(sizeof(view_pixel_record) == 52);

// The texel extent of one texture slot that one view row or column shows; min_u of
// texture_band_empty when it shows none.
struct texture_band {
  int32_t min_u, min_v, max_u, max_v;
};
constexpr int32_t texture_band_empty = INT32_MIN;

struct file_spec_record {
  int16_t volume;
  int32_t folder;
  Str255 name;               // also the window title
};

struct scene_record {
  ring_node links;           // on scene_list
  WindowRecord* window;
  struct window_object* window_object;
  float view_width;          // world units
  float view_height;         // view_width x pixel_height / pixel_width
  int16_t pixel_width;
  int16_t pixel_height;
  int16_t object_count;      // objects 1 .. object_count
  int16_t material_count;
  material_record materials[scene_material_capacity];
  float ambient[3];
  int16_t light_count;
  int16_t light_limit;
  light_record lights[scene_light_capacity];
  float lighting_scale;
  Ptr shading_table;         // built by the shading code, none until built
  int16_t ambient_fixed[3];
  int16_t shading_size;
  int16_t shading_half;
  int16_t lighting_scale_fixed;
  Ptr lighting_preview_cache;  // 16 bytes a light slot, scratch of the lighting palette's preview
  int16_t current_light;
  int16_t preview_scale_fixed;
  uint8_t lighting_option;
  uint8_t lighting_changed;
  int16_t default_projection;
  texture_slot texture_slots[scene_texture_slots];
  camera_record camera;
  object_record objects[scene_object_capacity];
  triangle_store triangles;
  Handle geometry_block;     // the packed model, or none
  // The view-pixel buffer and its companions.
  view_pixel_record* view_pixels;
  Size view_pixels_bytes;
  float scan_top;            // view y of buffer row 0
  float scan_bottom;         // only rows with y above it are written
  int16_t scan_width;
  PixMapHandle shade_row_pixmap;  // a 32-bit pixel map the re-shading points at shade_row_buffer
  uint32_t* shade_row_buffer;     // one view row of packed pixels
  texture_band* row_bands;
  texture_band* column_bands;
  int16_t band_slot;         // slot the band tables describe; -1 stale
  int16_t render_mode;       // the render procedure: 0 shading with the selection outline, 1 without, 2 quick
  uint8_t unlit_option;
  uint8_t scene_modified;
  // The plug-in that made the scene and its two values, handed back in its close hook; a first
  // value of 0 asks for no hook.
  uint32_t importer_first;
  struct ai_plug_in_record* importer_plugin;
  uint32_t importer_second;
  file_spec_record file_spec;
  int16_t background_shown;
  int16_t background_values[3];
  uint32_t background_color;
  uint32_t* background_buffer;   // pixel_width x pixel_height packed pixels, or none
  image_record* background_image;
  image_record* reflection_image;
  int32_t edge_count;
  Handle edge_list;          // model_edge_records, or none
  int16_t render_source_width, render_source_height, render_target_height, render_band_row;
};

// All open scenes, oldest first.
extern ring_node scene_list;
// The map channel that painting and the texture queries use, 0..4; -1 none chosen.
extern int16_t current_map_channel;

// The current scene, or none.
scene_record* current_scene();
void set_current_scene(scene_record* scene);
