// The indexed form of a model's triangles and what is derived from it.
//
// A geometry block is one handle: four u32 counts (faces F, positions P, normals N, texture
// coordinates U), F faces of ten u32 words, P positions and N normals of three f32, U (u, v)
// pairs of two f32. Face word 0 holds the object number in bits 0-7 and the edge bits in 29-31
// (0 meaning all three edges drawn); words 1-3, 4-6 and 7-9 index the corners' positions,
// normals and texture coordinates. In memory the block is in the machine's byte order.
#pragma once

#include "scene3d/scene_record.h"

// The sizes of the header and of one face; the words of a face where its corners' position,
// normal and (u, v) indices begin.
constexpr Size geometry_header_bytes = 16, geometry_face_bytes = 40;
enum : uint32_t { face_position_word = 1, face_normal_word = 4, face_uv_word = 7 };

struct geometry_counts {
  uint32_t faces, positions, normals, uvs;
};
geometry_counts geometry_block_counts(Handle block);
// The ten words of face f, and where the positions, normals and (u, v) pairs begin; the handle
// stays where it is while the caller uses them.
uint32_t* geometry_face_words(Handle block, uint32_t face);
struct geometry_arrays {
  float* positions;
  float* normals;
  float* uvs;
};
geometry_arrays geometry_arrays_of(Handle block);
// True when the block's size matches its counts and every index names an entry: what a block
// from outside (a file, a plug-in) must pass before a scene takes it.
bool geometry_block_is_sound(Handle block);
// Face f as a triangle record (face normal zero; edge bits 0 read as 7).
void read_geometry_face(Handle block, uint32_t face, triangle_record& triangle);

// The current scene's triangles packed into a new block, equal values merged (exact equality:
// -0.0 and 0.0 are one value); none when the scene has no triangles or memory ran out.
Handle pack_scene_model(scene_record* scene);

// One edge of the scene's edge list, built from its geometry block for wireframes.
struct model_edge_record {
  uint32_t lower_position, higher_position;
  uint8_t drawn;
  uint8_t seam;        // an earlier edge has the same positions and object but other texture coordinates
  uint16_t object;
  uint32_t lower_uv, higher_uv;
};

// Replaces the scene's edge list by one built from its geometry block; no list when memory fails.
void build_model_edges(scene_record* scene);
// Gives every object whose material an earlier object uses a copy of it in a free material record.
void split_shared_materials(scene_record* scene);
