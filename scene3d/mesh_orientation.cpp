/*
 * Makes the triangles of one object wind consistently, piece by piece, and writes the resulting
 * normals back into the scene. orient_mesh runs the steps in order. build_mesh gathers the
 * object's non-degenerate triangles into one handle with a header, triangle records, and the
 * distinct positions and normals they index. build_edge_table links each triangle to the triangles
 * across its edges, and orient_mesh_block flood-fills each connected piece, marking the triangles
 * to flip. write_back_normals then changes the scene's record store or geometry block.
 */
#include "scene3d/mesh_orientation.h"

#include <cstring>
#include <new>

#include "scene3d/render/render_view.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/slot_pool.h"
#include "scene3d/triangle_store.h"
#include "shell/messages.h"
#include "shell/quick_sort.h"
#include "shell/rings.h"
#include "toolbox/memory.h"

namespace {

constexpr uint16_t queue_blocks_per_chunk = 10000;

// A corner's position or vertex normal with the corner's id (3 x triangle + corner).
struct mesh_corner {
  vec3 value;
  uint32_t corner;
};

struct mesh_edge {
  uint32_t lower, higher;  // position indexes
  uint8_t first_of_run;
  uint8_t sides;           // low four bits: edge number in the first triangle; high: in the second
  uint8_t one;
  uint8_t shared;
  uint32_t first, second;  // triangles
};

// Sorts descending on x, then y, then z, so equal values end up adjacent; count_distinct and
// number_corners depend on that.
bool mesh_corner_greater(const void* a, const void* b) {
  const vec3& x = static_cast<const mesh_corner*>(a)->value;
  const vec3& y = static_cast<const mesh_corner*>(b)->value;
  if (x.x != y.x) return x.x > y.x;
  if (x.y != y.y) return x.y > y.y;
  return x.z > y.z;
}

bool mesh_edge_greater(const void* a, const void* b) {
  const auto& x = *static_cast<const mesh_edge*>(a);
  const auto& y = *static_cast<const mesh_edge*>(b);
  if (x.lower != y.lower) return x.lower > y.lower;
  return x.higher > y.higher;
}

bool same_point(const vec3& a, const vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool degenerate(const triangle_record& t) {
  return same_point(t.position[0], t.position[1]) || same_point(t.position[2], t.position[1]) ||
         same_point(t.position[0], t.position[2]);
}

// The same test is used in every walk pass, so all three passes agree on which triangles count and
// in what order.
bool accepted(const triangle_record& t, int16_t object) { return t.object == object && !degenerate(t); }

// The walk passes: counting, collecting corners and numbering sources.
struct mesh_walk {
  int16_t object;
  uint32_t walked = 0;
  uint32_t accepted_count = 0;
  mesh_corner* positions = nullptr;
  mesh_corner* normals = nullptr;
  mesh_triangle* triangles = nullptr;
};

void count_accepted(void* context, const triangle_record& t) {
  auto& walk = *static_cast<mesh_walk*>(context);
  if (accepted(t, walk.object)) ++walk.accepted_count;
}

void collect_corners(void* context, const triangle_record& t) {
  auto& walk = *static_cast<mesh_walk*>(context);
  if (!accepted(t, walk.object)) return;
  for (uint32_t k = 0; k < 3; ++k) {
    // The corner id lets the sorted arrays be traced back: corner 7 is corner 1 of accepted
    // triangle 2.
    const uint32_t corner = 3 * walk.accepted_count + k;
    walk.positions[corner] = {t.position[k], corner};
    walk.normals[corner] = {t.vertex_normal[k], corner};
  }
  ++walk.accepted_count;
}

void number_sources(void* context, const triangle_record& t) {
  auto& walk = *static_cast<mesh_walk*>(context);
  // source is the triangle's place among all the scene's triangles, rejected ones included, which
  // is how write_back_normals finds its record or face.
  if (accepted(t, walk.object)) walk.triangles[walk.accepted_count++].source = walk.walked;
  ++walk.walked;
}

int32_t count_distinct(const mesh_corner* corners, uint32_t count) {
  int32_t distinct = count ? 1 : 0;
  for (uint32_t i = 1; i < count; ++i) distinct += same_point(corners[i].value, corners[i - 1].value) ? 0 : 1;
  return distinct;
}

// Equal values share one index; each corner's field of its triangle receives it.
void number_corners(const mesh_corner* corners, uint32_t count, vec3* values, mesh_triangle* triangles,
                    int32_t (mesh_triangle::*field)[3]) {
  int32_t index = -1;
  for (uint32_t i = 0; i < count; ++i) {
    // index starts at -1, so the first value gets 0 and each change of value takes the next index,
    // in the sorted order that count_distinct counted.
    if (i == 0 || !same_point(corners[i].value, corners[i - 1].value)) values[++index] = corners[i].value;
    (triangles[corners[i].corner / 3].*field)[corners[i].corner % 3] = index;
  }
}

Handle new_work_handle(Size bytes) { return scene_ensure_memory(bytes) ? NewHandle(bytes) : nullptr; }

// The work of one orientation run: the pool, the ring of queued triangles and the piece counter.
struct orientation_run {
  slot_pool* pool = nullptr;
  ring_node ring;
  uint16_t component = 0;
};

// Pool blocks are only 4-byte aligned, so each slot sits at the first pointer-aligned address
// of its block and remembers how far in that is.
struct queue_slot {
  ring_node links;
  mesh_triangle* triangle;
  uint8_t shift;
};
// The largest shift is alignof - 4, for a block that is 4- but not pointer-aligned. With 8-byte
// alignment an address ending in 4 shifts by 4, and one ending in 0 by (8 - 0) % 8 = 0.
constexpr int16_t queue_block_bytes = sizeof(queue_slot) + alignof(queue_slot) - 4;

void enqueue_mesh_triangle(orientation_run& run, mesh_triangle* triangle, ring_node* after) {
  auto* block = static_cast<char*>(pool_alloc(run.pool));
  if (!block) {
    debug_message("Out of memory!");
    return;
  }
  const uintptr_t address = reinterpret_cast<uintptr_t>(block);
  const uint8_t shift = uint8_t((alignof(queue_slot) - address % alignof(queue_slot)) % alignof(queue_slot));
  auto* slot = new (block + shift) queue_slot{{}, triangle, shift};
  ring_insert_after(after, &slot->links);
  // The flags are replaced, not or-ed, so a flip bit must be set after the triangle is queued.
  triangle->flags = mesh_queued;
}

void mark_mesh_triangle_done(const orientation_run& run, mesh_triangle* triangle) {
  triangle->flags |= mesh_done;
  triangle->component = run.component;
  if (triangle->flags & mesh_flipped) triangle->face_normal = -triangle->face_normal;
}

bool neighbours_in_range(const mesh_triangle& t, int32_t count) {
  for (int32_t n : t.neighbours)
    if (n < -1 || n >= count) {
      debug_message("Triangle Pointer Out of Range");
      return false;
    }
  return true;
}

// 1 when n runs along (a, b) the same way, 0 the opposite way, -1 when it lacks the edge.
int same_way(const mesh_triangle& n, int32_t a, int32_t b) {
  for (int j = 0; j < 3; ++j) {
    if (n.positions[j] == a && n.positions[(j + 1) % 3] == b) return 1;
    if (n.positions[j] == b && n.positions[(j + 1) % 3] == a) return 0;
  }
  return -1;
}

// Processes one queued triangle: done, its unqueued neighbours queued before it with their flip
// decided by the edge they share. False when the data does not hold together.
bool visit_queued(orientation_run& run, mesh_triangle* triangles, int32_t count, ring_node* node) {
  mesh_triangle* t = reinterpret_cast<queue_slot*>(node)->triangle;
  if (!neighbours_in_range(*t, count)) return false;
  mark_mesh_triangle_done(run, t);
  const int t_flipped = (t->flags & mesh_flipped) ? 1 : 0;
  for (int k = 0; k < 3; ++k) {
    const int32_t neighbour = t->neighbours[k];
    if (neighbour == -1) continue;
    mesh_triangle* n = &triangles[neighbour];
    if (n->flags & mesh_queued) continue;
    // The neighbour goes on the ring just ahead of the node being visited, so this forward pass
    // does not reach it; the next pass does, which makes the fill breadth first.
    enqueue_mesh_triangle(run, n, node->prev);
    const int way = same_way(*n, t->positions[k], t->positions[(k + 1) % 3]);
    if (way < 0) {
      debug_message("Triangles do not really connect!");
      return false;
    }
    // Two triangles that wind alike cross their shared edge in opposite directions. So n is
    // flipped when it runs the same way as an unflipped t (way 1), or the opposite way of a
    // flipped t (way 0).
    if (t_flipped != way) n->flags |= mesh_flipped;
  }
  return true;
}

// Every piece flood-filled from its first triangle, breadth first by passes over the ring.
bool orient_pieces(orientation_run& run, Handle mesh) {
  const int32_t count = reinterpret_cast<mesh_block_header*>(*mesh)->triangle_count;
  mesh_triangle* triangles = mesh_triangles(mesh);
  const vec3* normals = mesh_normals(mesh);
  ring_init(&run.ring);
  run.component = 0;
  for (int32_t s = 0; s < count; ++s) {
    mesh_triangle* seed = &triangles[s];
    if (seed->flags & mesh_done) continue;
    enqueue_mesh_triangle(run, seed, run.ring.prev);
    // A seed is flipped when its face normal points against the vertex normal at its first corner,
    // so each piece follows its stored normals.
    if (vec3_dot(normals[seed->normals[0]], seed->face_normal) < 0) seed->flags |= mesh_flipped;
    while (!ring_is_empty(&run.ring)) {
      for (ring_node* node = run.ring.next; node != &run.ring;) {
        // next is read first because the visited node is removed and its block goes back to the
        // pool, found by subtracting the recorded shift.
        ring_node* next = node->next;
        if (!visit_queued(run, triangles, count, node)) return false;
        ring_remove(node);
        pool_free(run.pool, reinterpret_cast<char*>(node) - reinterpret_cast<queue_slot*>(node)->shift);
        node = next;
      }
    }
    // component counts the seeds, so every triangle reached from one seed gets the same piece
    // number.
    ++run.component;
  }
  return true;
}

// Flipped triangles of a record store take their face normal at every corner; a geometry
// block's normals are turned to agree with the faces that use them.
void write_back_normals(scene_record* scene, Handle mesh) {
  const int32_t count = reinterpret_cast<mesh_block_header*>(*mesh)->triangle_count;
  const mesh_triangle* triangles = mesh_triangles(mesh);
  // In a record store only flipped triangles are touched; every corner takes the face normal that
  // mark_mesh_triangle_done already turned.
  if (scene->triangles.records) {
    auto* records = reinterpret_cast<triangle_record*>(*scene->triangles.records);
    for (int32_t t = 0; t < count; ++t) {
      if (!(triangles[t].flags & mesh_flipped)) continue;
      for (vec3& normal : records[triangles[t].source].vertex_normal) normal = triangles[t].face_normal;
    }
    return;
  }
  if (!scene->geometry_block) return;
  Handle block = scene->geometry_block;
  const auto* header = reinterpret_cast<const uint32_t*>(*block);
  const uint32_t faces = header[0], positions = header[1];
  auto* face_words = reinterpret_cast<const uint32_t*>(*block + 16);
  // The offsets follow the geometry block layout: 16 header bytes, 40 per face, 12 per position,
  // then the normals. Words 4-6 of a face are its normal indices.
  auto* block_normals = reinterpret_cast<vec3*>(*block + 16 + 40 * Size(faces) + 12 * Size(positions));
  for (int32_t t = 0; t < count; ++t) {
    const uint32_t* words = face_words + 10 * Size(triangles[t].source);
    for (int k = 0; k < 3; ++k) {
      vec3& normal = block_normals[words[4 + k]];
      if (vec3_dot(normal, triangles[t].face_normal) < 0) normal = -normal;
    }
  }
}

}  // namespace

mesh_triangle* mesh_triangles(Handle mesh) {
  return reinterpret_cast<mesh_triangle*>(*mesh + sizeof(mesh_block_header));
}
vec3* mesh_positions(Handle mesh) {
  const auto* header = reinterpret_cast<mesh_block_header*>(*mesh);
  return reinterpret_cast<vec3*>(mesh_triangles(mesh) + header->triangle_count);
}
vec3* mesh_normals(Handle mesh) {
  const auto* header = reinterpret_cast<mesh_block_header*>(*mesh);
  return mesh_positions(mesh) + header->position_count;
}

void for_each_scene_triangle(scene_record* scene, void* context,
                             void (*visit)(void* context, const triangle_record& triangle)) {
  // rewind_triangles and next_triangle read the current scene, so the scene is made current for
  // the walk and the previous one is restored afterwards.
  scene_record* current = current_scene();
  set_current_scene(scene);
  rewind_triangles();
  triangle_record triangle;
  for (int32_t t = 0; t < scene->triangles.count; ++t) {
    next_triangle(triangle);
    visit(context, triangle);
  }
  set_current_scene(current);
}

Handle build_mesh(scene_record* scene, int16_t object) {
  mesh_walk walk{object};
  for_each_scene_triangle(scene, &walk, count_accepted);
  const uint32_t count = walk.accepted_count;
  const Size corner_bytes = Size(3) * count * sizeof(mesh_corner);
  Handle position_work = new_work_handle(corner_bytes);
  // The normal array is requested only when the position array was obtained; on failure both are
  // released and no mesh is returned.
  Handle normal_work = position_work ? new_work_handle(corner_bytes) : nullptr;
  if (!normal_work) {
    if (position_work) DisposeHandle(position_work);
    return nullptr;
  }
  HLock(position_work);
  HLock(normal_work);
  walk.positions = reinterpret_cast<mesh_corner*>(*position_work);
  walk.normals = reinterpret_cast<mesh_corner*>(*normal_work);
  walk.accepted_count = 0;
  for_each_scene_triangle(scene, &walk, collect_corners);
  quick_sort_long(walk.positions, int32_t(3 * count), sizeof(mesh_corner), mesh_corner_greater);
  quick_sort_long(walk.normals, int32_t(3 * count), sizeof(mesh_corner), mesh_corner_greater);
  const int32_t positions = count_distinct(walk.positions, 3 * count);
  const int32_t normals = count_distinct(walk.normals, 3 * count);

  // The mesh is laid out as header, then count triangles, then the distinct positions and then the
  // distinct normals, matching what mesh_positions and mesh_normals compute.
  const Size bytes = sizeof(mesh_block_header) + Size(count) * sizeof(mesh_triangle) +
                     (Size(positions) + Size(normals)) * sizeof(vec3);
  Handle mesh = new_work_handle(bytes);
  if (mesh) {
    HLock(mesh);
    *reinterpret_cast<mesh_block_header*>(*mesh) = {int32_t(count), positions, normals};
    mesh_triangle* triangles = mesh_triangles(mesh);
    for (uint32_t t = 0; t < count; ++t) {
      triangles[t] = {};
      // -1 marks unset indices; a neighbour stays -1 on an edge that no other triangle shares.
      for (int k = 0; k < 3; ++k) triangles[t].positions[k] = triangles[t].neighbours[k] = triangles[t].normals[k] = -1;
    }
    walk.triangles = triangles;
    walk.accepted_count = 0;
    for_each_scene_triangle(scene, &walk, number_sources);
    number_corners(walk.positions, 3 * count, mesh_positions(mesh), triangles, &mesh_triangle::positions);
    number_corners(walk.normals, 3 * count, mesh_normals(mesh), triangles, &mesh_triangle::normals);
    HUnlock(mesh);
  }
  DisposeHandle(position_work);
  DisposeHandle(normal_work);
  return mesh;
}

bool build_edge_table(Handle mesh) {
  const int32_t count = reinterpret_cast<mesh_block_header*>(*mesh)->triangle_count;
  Handle work = new_work_handle(Size(3) * count * sizeof(mesh_edge));
  if (!work) return false;
  HLock(work);
  HLock(mesh);
  auto* edges = reinterpret_cast<mesh_edge*>(*work);
  mesh_triangle* triangles = mesh_triangles(mesh);
  for (int32_t t = 0; t < count; ++t) {
    for (int k = 0; k < 3; ++k) {
      const uint32_t a = uint32_t(triangles[t].positions[k]), b = uint32_t(triangles[t].positions[(k + 1) % 3]);
      // Each entry is the edge of triangle t from corner k to k + 1, with k in the low four bits
      // of sides and no second triangle yet.
      edges[3 * t + k] = {a < b ? a : b, a < b ? b : a, 0, uint8_t(k), 1, 0, uint32_t(t), 0};
    }
  }
  const int32_t entries = 3 * count;
  quick_sort_long(edges, entries, sizeof(mesh_edge), mesh_edge_greater);
  // Run starts are packed to the front as they are found: the table of distinct edges.
  int32_t distinct = 0;
  for (int32_t i = 0; i < entries; ++i) {
    const bool repeat = i > 0 && edges[i].lower == edges[i - 1].lower && edges[i].higher == edges[i - 1].higher;
    if (!repeat) {
      edges[i].first_of_run = 1;
      // Writes go to index distinct, which never exceeds i, so edges[i - 1] still holds its
      // positions for the next comparison.
      edges[distinct++] = edges[i];
      continue;
    }
    if (!edges[i - 1].first_of_run) continue;  // a third triangle on one edge is left out
    mesh_edge& run = edges[distinct - 1];
    run.second = edges[i].first;
    // The second triangle's edge number goes into the high four bits: edge 1 of the first and edge
    // 2 of the second give 0x21.
    run.sides = uint8_t(run.sides | edges[i].sides << 4);
    run.shared = 1;
  }
  for (int32_t e = 0; e < distinct; ++e) {
    if (!edges[e].shared) continue;
    triangles[edges[e].first].neighbours[edges[e].sides & 15] = e;
    triangles[edges[e].second].neighbours[edges[e].sides >> 4] = e;
  }
  bool sound = true;
  for (int32_t t = 0; t < count && sound; ++t) {
    for (int32_t& neighbour : triangles[t].neighbours) {
      if (neighbour == -1) continue;
      if (neighbour < 0 || neighbour >= distinct) {
        debug_message("Edge Number Out of Range!");
        sound = false;
        break;
      }
      const mesh_edge& edge = edges[neighbour];
      // The edge index is replaced by the other triangle on that edge, so neighbours[k] becomes
      // the triangle across edge k.
      neighbour = int32_t(edge.first == uint32_t(t) ? edge.second : edge.first);
    }
  }
  HUnlock(mesh);
  DisposeHandle(work);
  return sound;
}

int16_t orient_mesh_block(Handle mesh) {
  orientation_run run;
  if (!(run.pool = pool_create(queue_block_bytes, queue_blocks_per_chunk))) return mesh_no_memory;
  HLock(mesh);
  const vec3* positions = mesh_positions(mesh);
  const int32_t count = reinterpret_cast<mesh_block_header*>(*mesh)->triangle_count;
  mesh_triangle* triangles = mesh_triangles(mesh);
  bool sound = true;
  for (int32_t t = 0; t < count && sound; ++t) {
    const int32_t* p = triangles[t].positions;
    // The face normal is (p2 - p1) x (p0 - p1), normalized: for p0 = (1,0,0), p1 = (0,0,0), p2 =
    // (0,1,0) it is (0,1,0) x (1,0,0) = (0,0,-1).
    triangles[t].face_normal = vec3_cross(positions[p[2]] - positions[p[1]], positions[p[0]] - positions[p[1]]);
    vec3_normalize(triangles[t].face_normal);
    sound = neighbours_in_range(triangles[t], count);
  }
  // Orientation starts only when every triangle's neighbours are in range; the pool is disposed
  // whatever the outcome.
  if (sound) sound = orient_pieces(run, mesh);
  pool_dispose(run.pool);
  HUnlock(mesh);
  return sound ? mesh_oriented : mesh_inconsistent;
}

void orient_mesh(scene_record* scene, int16_t object) {
  Handle mesh = build_mesh(scene, object);
  if (!mesh) {
    scene_beep();
    return;
  }
  const int16_t result = build_edge_table(mesh) ? orient_mesh_block(mesh) : int16_t(mesh_no_memory);
  // Only a memory failure beeps; a mesh that does not connect is disposed and the scene is left
  // unchanged.
  if (result == mesh_no_memory) scene_beep();
  if (result == mesh_oriented) {
    HLock(mesh);
    write_back_normals(scene, mesh);
  }
  DisposeHandle(mesh);
  if (result != mesh_oriented) return;

  scene->scene_modified = 1;
  scene_record* current = current_scene();
  set_current_scene(scene);
  // The changed normals are rasterized and rendered with this scene as the current one, and then
  // the earlier current scene is restored.
  clear_and_rasterize_scene();
  render_view();
  set_current_scene(current);
}
