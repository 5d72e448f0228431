/* "AI 3D File Format Suite": how a file-format module builds a model in the program (an
 * importer) or reads the current model back (an exporter). It sits beside plugin_interface.h,
 * whose basic suite hands the table out (acquire_suite with this name and a version below 2).
 *
 * Every function answers a signed 32-bit result: 0 done; -1 no current model; -2 an index
 * outside its range; 1, 2, 3, 4, 12 the refusals that each function names; '!MEM', 'DOC?' and
 * 'CANT' as in plugin_interface.h. Records travel by pointer and are little-endian; objects are
 * numbered from 1, materials, lights and texture slots from 0. Paths are NUL-terminated; a path
 * that the host writes fits in AI_3D_PATH_SIZE bytes (a longer one gives 1 and an empty string).
 *
 * An import: begin_new_scene, optionally set_new_scene_placement, new_scene_with_camera, the
 * setters, the geometry in one of three forms (a geometry block filled by index, triangle
 * records filled by index, or appended triangles), then finish_import, or close_import to
 * abandon it. A module that called set_importer_values with a first value other than 0 gets
 * "AI File Close Hook" when the model is closed, with the second value at +12 of the message
 * and the first at +16 (ai_3d_close_hook_message). */
#ifndef TARNWICK_MODEL_PLUGIN_INTERFACE_H
#define TARNWICK_MODEL_PLUGIN_INTERFACE_H

#include <stdint.h>

#include "plugins/plugin_interface.h"

#ifdef __cplusplus
extern "C" {
#endif

#define AI_3D_FILE_FORMAT_SUITE "AI 3D File Format Suite"
#define AI_3D_FILE_FORMAT_SUITE_VERSION 1
#define AI_3D_SLOT_COUNT 81
#define AI_3D_PATH_SIZE 1024
#define AI_3D_NAME_SIZE 256
#define AI_3D_MAP_CHANNELS 5

typedef int32_t ai_3d_result;

#pragma pack(push, 1)

/* The message of "AI File Close Hook". */
typedef struct ai_3d_close_hook_message {
  ai_message_record header;
  uint32_t second_value;
  uint32_t first_value;
} ai_3d_close_hook_message;

typedef struct ai_3d_view_placement {
  int16_t view_height; /* pixels */
  int16_t view_width;
  int16_t window_top;  /* from the top-left corner of the area windows are placed in */
  int16_t window_left;
} ai_3d_view_placement;

typedef struct ai_3d_camera {
  float view_width; /* world units */
  float eye[3];
  float target[3];
  float up[3];
} ai_3d_camera;

typedef struct ai_3d_object_settings {
  uint16_t material; /* 0 to 239 */
  uint8_t selected;
  uint8_t hidden;
  uint32_t values[6];                          /* the object's box, kept as given */
  int16_t channel_slot[AI_3D_MAP_CHANNELS];    /* negative: none */
  int16_t channel_uv_set[AI_3D_MAP_CHANNELS];  /* -1: none */
  uint8_t channel_enabled[AI_3D_MAP_CHANNELS];
  uint8_t reserved[3];
  char name[AI_3D_NAME_SIZE];
} ai_3d_object_settings;

typedef struct ai_3d_material {
  float diffuse;
  float highlight;
  float reflectivity;
  uint32_t color; /* 0x00RRGGBB */
} ai_3d_material;

typedef struct ai_3d_light {
  float intensity;
  float direction[3];
  float color[3];
  uint16_t exponent_steps;
} ai_3d_light;

typedef struct ai_3d_ambient {
  float color[3];
  float lighting_scale;
} ai_3d_ambient;

/* Projection kinds: 0 cylindrical, 1 spherical, 2 planar, 3 box, 4 mesh (u,v). */
typedef struct ai_3d_texture_user {
  int16_t object;
  int16_t map_channel;
  int16_t projection;
} ai_3d_texture_user;

typedef struct ai_3d_background {
  uint32_t color;
  uint16_t image_shown;
  uint16_t settings[3];
} ai_3d_background;

typedef struct ai_3d_geometry_counts {
  uint32_t faces, positions, normals, uvs;
} ai_3d_geometry_counts;

typedef struct ai_3d_face_description {
  int16_t object;
  int16_t edge_flags; /* bits 0 to 2: the edges drawn in wireframes */
  uint32_t position[3];
  uint32_t normal[3];
  uint32_t uv[3];
} ai_3d_face_description;

typedef struct ai_3d_triangle {
  uint16_t object;
  uint16_t edge_flags;
  float position[3][3];
  float normal[3][3];
  float uv[3][2];
} ai_3d_triangle;

#pragma pack(pop)

/* An object as an indexed mesh of its own (get_object_description), made and freed by the host.
 * Each face has three corners; its arrays index the object's positions, normals and (u,v) pairs. */
typedef struct ai_3d_mesh_face {
  uint32_t corner_count;
  uint32_t* position_indexes;
  uint32_t* normal_indexes;
  uint32_t* uv_indexes;
} ai_3d_mesh_face;

typedef struct ai_3d_object_description {
  uint16_t selected;
  uint8_t unwritten_2[2];
  uint16_t material;
  uint8_t unwritten_6[2];
  uint32_t values[6];
  int16_t channel_slot[AI_3D_MAP_CHANNELS];
  int16_t channel_uv_set[AI_3D_MAP_CHANNELS];
  uint32_t one;
  uint8_t object;
  uint8_t unwritten_57[3];
  uint32_t triangle_count;
  uint32_t position_count;
  uint32_t normal_count;
  uint32_t uv_count;
  uint32_t zero_76;
  ai_3d_mesh_face* faces;
  float* positions; /* x, y, z */
  float* normals;   /* x, y, z */
  float* uvs;       /* u, v */
  uint32_t zero_after;
  uint8_t unwritten_end[68];
} ai_3d_object_description;

/* A texture image exchanged as pixels: height rows of row_bytes each, the image's bottom row
 * first. pixel_order 1: each pixel a 32-bit word 0xMMRRGGBB (M the mask byte); 0: each pixel's
 * four bytes in the reverse order. Of a map the module hands in, the host reads width, height,
 * row_bytes, pixel_order, name and pixels. */
typedef struct ai_3d_pixel_map {
  int16_t map_channel;
  uint8_t unwritten_2[2];
  int32_t width;
  int32_t height;
  int32_t row_bytes;
  int32_t bits_per_pixel; /* 32 */
  int32_t zero_20;
  int32_t zero_24;
  int32_t three;
  int32_t zero_32;
  int32_t pixel_order;
  char name[128];
  void* pixels;
} ai_3d_pixel_map;

/* What the module holds of a document: the host's, passed back as it was given. */
typedef struct ai_3d_image ai_3d_image;

typedef ai_3d_result (*ai_3d_unused_slot)(void);

/* The table, in slot order. */
typedef struct ai_3d_file_format_suite {
  ai_3d_result (*get_object_description)(int16_t object, ai_3d_object_description** description);   /* 0 */
  ai_3d_result (*dispose_object_description)(ai_3d_object_description* description);
  ai_3d_result (*get_importer_values)(uint32_t** first, uint32_t** second);
  ai_3d_result (*set_importer_values)(uint32_t first, uint32_t second);
  ai_3d_result (*mark_scene_modified)(void);
  ai_3d_result (*new_document_from_pixel_map)(const ai_3d_pixel_map* map, int32_t unused_1, int32_t unused_2,
                                              ai_3d_image** image);                                     /* 5 */
  ai_3d_result (*get_texture_pixel_map)(ai_3d_pixel_map* map, int32_t object, int16_t map_channel);
  ai_3d_result (*duplicate_image_document)(ai_3d_image* image, ai_3d_image** copy);
  ai_3d_result (*attach_texture_image)(int32_t texture_slot, int32_t object, ai_3d_image* image, int16_t map_channel);
  ai_3d_unused_slot unused_9;
  ai_3d_result (*get_scene_file_path)(char* path);                                                       /* 10 */
  ai_3d_result (*get_view_placement)(ai_3d_view_placement* placement);
  ai_3d_result (*get_camera)(ai_3d_camera* camera);
  ai_3d_result (*get_object_count)(int16_t* count);
  ai_3d_result (*get_object)(int16_t object, ai_3d_object_settings* settings);
  ai_3d_result (*get_max_object_count)(int16_t* count);                                                   /* 15 */
  ai_3d_result (*get_material_count)(int16_t* count);
  ai_3d_result (*get_material)(int16_t material, ai_3d_material* settings);
  ai_3d_result (*find_object_with_material)(int16_t material, int16_t* object);
  ai_3d_result (*get_max_material_count)(int16_t* count);
  ai_3d_result (*get_light_count)(int16_t* count);                                                        /* 20 */
  ai_3d_result (*get_ambient)(ai_3d_ambient* ambient);
  ai_3d_result (*get_light)(int16_t light, ai_3d_light* settings);
  ai_3d_result (*get_max_light_count)(int16_t* count);
  ai_3d_result (*find_texture_user)(int16_t texture_slot, ai_3d_texture_user* user);
  ai_3d_result (*get_texture_file_path)(int16_t texture_slot, char* path);                                /* 25 */
  ai_3d_result (*get_texture_projection)(int16_t texture_slot, uint32_t values[16]);
  ai_3d_result (*get_texture_box_sizes)(int16_t texture_slot, int16_t sizes[3]);
  ai_3d_result (*get_texture_amount)(int16_t texture_slot, float* amount);
  ai_3d_result (*get_max_texture_count)(int16_t* count);
  ai_3d_result (*get_background)(ai_3d_background* background);                                           /* 30 */
  ai_3d_result (*get_background_file_path)(char* path);
  ai_3d_result (*get_reflection_file_path)(char* path);
  ai_3d_result (*get_unlit)(uint8_t* unlit);
  ai_3d_result (*get_map_channel_count)(int16_t* count);
  ai_3d_result (*get_geometry_form)(uint8_t* form);                                                       /* 35 */
  ai_3d_result (*get_geometry_block)(void*** block);
  ai_3d_result (*get_geometry_counts)(ai_3d_geometry_counts* counts);
  ai_3d_result (*get_face)(int32_t face, ai_3d_face_description* description);
  ai_3d_result (*get_position)(int32_t index, float position[3]);
  ai_3d_result (*get_normal)(int32_t index, float normal[3]);                                             /* 40 */
  ai_3d_result (*get_texture_vertex)(int32_t index, float uv[2]);
  ai_3d_result (*get_triangle_count)(uint32_t* count);
  ai_3d_result (*get_triangle)(int32_t triangle, ai_3d_triangle* description);
  ai_3d_unused_slot unused_44;
  ai_3d_result (*begin_new_scene)(void);                                                                  /* 45 */
  ai_3d_unused_slot unused_46;
  ai_3d_result (*set_new_scene_placement)(const ai_3d_view_placement* placement);
  ai_3d_result (*new_scene_with_camera)(const ai_3d_camera* camera);
  ai_3d_result (*set_object_count)(int16_t count);
  ai_3d_result (*set_object)(int16_t object, const ai_3d_object_settings* settings);                     /* 50 */
  ai_3d_result (*set_material_count)(int16_t count);
  ai_3d_result (*set_material)(int16_t material, const ai_3d_material* settings);
  ai_3d_result (*set_light_count)(int16_t count);
  ai_3d_result (*set_ambient)(const ai_3d_ambient* ambient);
  ai_3d_result (*set_light)(int16_t light, const ai_3d_light* settings);                                 /* 55 */
  ai_3d_result (*set_texture_kind)(int16_t texture_slot, const ai_3d_texture_user* user);
  ai_3d_result (*set_texture_file)(int16_t texture_slot, const char* path);
  ai_3d_result (*set_texture_projection)(int16_t texture_slot, const uint32_t values[16]);
  ai_3d_result (*set_texture_box_sizes)(int16_t texture_slot, const int16_t sizes[3]);
  ai_3d_result (*set_texture_amount)(int16_t texture_slot, float amount);                                /* 60 */
  ai_3d_result (*set_background)(const ai_3d_background* background);
  ai_3d_result (*set_background_file)(const char* path);
  ai_3d_result (*set_reflection_file)(const char* path);
  ai_3d_result (*set_unlit)(uint8_t unlit);
  ai_3d_result (*set_geometry_block)(void** block);                                                       /* 65 */
  ai_3d_result (*begin_geometry_block)(const ai_3d_geometry_counts* counts);
  ai_3d_result (*set_face)(int32_t face, const ai_3d_face_description* description);
  ai_3d_result (*set_position)(int32_t index, const float position[3]);
  ai_3d_result (*set_normal)(int32_t index, const float normal[3]);
  ai_3d_result (*set_texture_vertex)(int32_t index, const float uv[2]);                                   /* 70 */
  ai_3d_result (*begin_triangle_records)(int32_t count);
  ai_3d_result (*set_triangle)(int32_t triangle, const ai_3d_triangle* description);
  ai_3d_result (*begin_triangle_append)(void);
  ai_3d_result (*append_triangle)(const ai_3d_triangle* description);
  ai_3d_result (*end_triangle_append)(void);                                                              /* 75 */
  ai_3d_result (*finish_import)(void);
  ai_3d_result (*close_import)(void);
  ai_3d_result (*show_plugin_message)(const char* text);
  ai_3d_result (*dispose_pixel_map)(ai_3d_pixel_map* map);
  ai_3d_result (*ask_view_size)(int16_t* height, int16_t* width, uint8_t* cancelled);                      /* 80 */
} ai_3d_file_format_suite;

#ifdef __cplusplus
}
#endif

#endif
