/*
 * Keeps the global ring of spotlights and the ambient light and exposure. new_light links each
 * light just after the ring head, so it becomes first_light, and first_light and next_light walk
 * the ring until it returns to the head. Before shading, place_light and then prepare_light must
 * run, because prepare_light reads the aim point and reach that place_light sets.
 */
#include "effects/lighting/spot_lights.h"

#include <cmath>

#include "toolbox/memory.h"

ring_node light_ring{&light_ring, &light_ring};
lighting_values lighting;

void init_lighting() {
  dispose_lights();
  ring_init(&light_ring);
  lighting = {};
}

spot_light* new_light(float x, float y, float distance, float direction_x, float direction_y, float direction_z,
                      float spread, float intensity, uint32_t colour) {
  // Zeroed, so the derived and working fields read 0 until the light is placed and prepared.
  auto* light = reinterpret_cast<spot_light*>(NewPtrClear(sizeof(spot_light)));
  if (light == nullptr) return nullptr;
  ring_insert_after(&light_ring, &light->links);
  light->x = x;
  light->y = y;
  light->distance = distance;
  light->spread = spread;
  light->intensity = intensity;
  light->colour = colour;
  float length = std::sqrt(direction_x * direction_x + direction_y * direction_y + direction_z * direction_z);
  if (length == 0.0f) length = 1.0f;
  light->direction_x = direction_x / length;
  light->direction_y = direction_y / length;
  light->direction_z = direction_z / length;
  return light;
}

// Over an area 400 wide starting at column 0, x = 0.5 aims at column 200 and distance 1 gives a
// reach of 400.
void place_light(spot_light* light, const Rect& area) {
  const float width = float(area.right - area.left);
  light->aim_column = light->x * width + float(area.left);
  light->aim_row = light->y * float(area.bottom - area.top) + float(area.top);
  light->reach = light->distance * width;
}

void prepare_light(spot_light* light) {
  light->source_column = light->aim_column + light->reach * light->direction_x;
  light->source_row = light->aim_row + light->reach * light->direction_y;
  light->source_height = light->reach * light->direction_z;
  light->cos_spread = std::cos(light->spread);
  light->source_height_squared = light->source_height * light->source_height;
  light->height_times_z = light->source_height * light->direction_z;
  // Chosen so that a pixel at the aim point, where c is 1 and the distance is reach, gets weight 1
  // in shade_light_row.
  light->falloff = light->reach * light->reach / (light->source_height / light->reach) / (1.0f - light->cos_spread);
  // A full 255 channel at intensity 1 gives weight 1.0, so the pixel's byte is added once more per
  // unit of light weight.
  light->red_weight = float((light->colour >> 16) & 255) * light->intensity / 255.0f;
  light->green_weight = float((light->colour >> 8) & 255) * light->intensity / 255.0f;
  light->blue_weight = float(light->colour & 255) * light->intensity / 255.0f;
}

void dispose_light(spot_light* light) {
  ring_remove(&light->links);
  DisposePtr(reinterpret_cast<Ptr>(light));
}

void dispose_lights() {
  if (light_ring.next == nullptr) ring_init(&light_ring);
  while (!ring_is_empty(&light_ring)) dispose_light(first_light());
}

spot_light* first_light() {
  return ring_is_empty(&light_ring) ? nullptr : reinterpret_cast<spot_light*>(light_ring.next);
}

// The cast relies on links being the first member of spot_light.
spot_light* next_light(spot_light* light) {
  return light->links.next == &light_ring ? nullptr : reinterpret_cast<spot_light*>(light->links.next);
}

int16_t light_count() { return ring_count(&light_ring); }
