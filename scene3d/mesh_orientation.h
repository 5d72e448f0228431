// Consistent orientation of one object's triangles: its corners welded by exact position, each
// triangle's neighbours found across shared edges, every connected piece flood-filled from a
// seed, and the normals written back so that all faces of a piece point the same way.
#pragma once

#include <cstdint>

#include "scene3d/scene_record.h"
#include "toolbox/types.h"

enum : uint16_t { mesh_done = 1, mesh_queued = 2, mesh_flipped = 4 };

struct mesh_triangle {
  uint16_t flags;
  uint16_t component;     // the connected piece, from 0
  uint32_t source;        // the triangle's place in the scene's walk (a face of the geometry block)
  int32_t positions[3];   // mesh position indexes
  int32_t neighbours[3];  // across edge k (corner k to k + 1 mod 3), -1 none
  int32_t normals[3];     // mesh normal indexes
  vec3 face_normal;       // from the positions; negated when the triangle is flipped
};

// A mesh block: this header, then the triangles, the positions and the normals.
struct mesh_block_header {
  int32_t triangle_count;
  int32_t position_count;
  int32_t normal_count;
};
mesh_triangle* mesh_triangles(Handle mesh);
vec3* mesh_positions(Handle mesh);
vec3* mesh_normals(Handle mesh);

// The whole command on the current scene's object: orients it, writes the normals back, marks
// the scene modified and renders the view again. A beep when memory is short; a diagnostic when
// the neighbour data does not hold together (nothing is written back then).
void orient_mesh(scene_record* scene, int16_t object);

// The object's triangles without the degenerate ones (two equal corners), welded and indexed;
// none when memory is short.
Handle build_mesh(scene_record* scene, int16_t object);
// Fills the neighbour fields; an edge of three or more triangles links the first two in sorted
// order. False on failure.
bool build_edge_table(Handle mesh);

enum : int16_t { mesh_oriented = 0, mesh_no_memory = 1, mesh_inconsistent = 2 };
// Computes the face normals and flood-fills every piece from its first unreached triangle: the
// seed is flipped when its first vertex normal disagrees with its face, each neighbour when it
// runs along the shared edge the same way as the triangle that reached it. Flipped triangles'
// face normals end negated. mesh_inconsistent (after a diagnostic) when the neighbours do not
// hold together.
int16_t orient_mesh_block(Handle mesh);

// Calls visit with a copy of each of the scene's triangles, in walk order.
void for_each_scene_triangle(scene_record* scene, void* context,
                             void (*visit)(void* context, const triangle_record& triangle));
