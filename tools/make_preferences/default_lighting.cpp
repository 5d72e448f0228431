/*
 * Builds four lighting sets with Apply Lighting's live lights and saves each one, with its
 * picture, into the preferences file. write_default_lighting points the lighting library at that
 * file and turns on the program's byte-order table. Afterwards it drops the lights, reinitialises
 * lighting, puts back the library state it kept and turns flipping off.
 */
#include "tools/make_preferences/default_lighting.h"

#include <cstring>
#include <initializer_list>
#include <iterator>

#include "effects/lighting/light_sets.h"
#include "effects/lighting/spot_lights.h"
#include "fileformats/resource_byte_order.h"
#include "shell/pstrings.h"
#include "toolbox/resources.h"

namespace {

struct light_spec {
  float x, y, distance, dx, dy, dz, spread, intensity;
  uint32_t colour;
};

struct default_set {
  const char* name;
  float ambient, exposure;
  std::initializer_list<light_spec> lights;
};

// A quarter turn in radians, used as the window light's spread.
constexpr float quarter_turn = 1.5707964f;

const default_set sets[] = {
    {"Window Light", 0.3f, 1.0f, {{0.35f, 0.35f, 2.0f, -1, -1, 1, quarter_turn, 1.0f, 0x00FFF4E0}}},
    {"Spotlight", 0.1f, 1.1f, {{0.5f, 0.5f, 1.5f, 0, -1, 1.5f, 0.45f, 1.6f, 0x00FFFFFF}}},
    {"Warm and Cool",
     0.2f,
     1.0f,
     {{0.3f, 0.5f, 2.0f, -1, 0, 1, 0.9f, 1.0f, 0x00FFC080}, {0.7f, 0.5f, 2.0f, 1, 0, 1, 0.9f, 1.0f, 0x0080B0FF}}},
    {"Footlights",
     0.15f,
     1.0f,
     {{0.2f, 0.6f, 1.2f, 0, 1, 1, 0.8f, 1.0f, 0x00FFE8C0},
      {0.5f, 0.6f, 1.2f, 0, 1, 1, 0.8f, 1.0f, 0x00FFE8C0},
      {0.8f, 0.6f, 1.2f, 0, 1, 1, 0.8f, 1.0f, 0x00FFE8C0}}},
};

bool add_set(const default_set& set) {
  // The previous set's lights are dropped first, and one ambient value serves all three channels.
  dispose_lights();
  lighting.ambient_red = lighting.ambient_green = lighting.ambient_blue = set.ambient;
  lighting.exposure = set.exposure;
  // The ring holds the newest light first: made in reverse, the set keeps its listed order.
  for (auto light = std::rbegin(set.lights); light != std::rend(set.lights); ++light)
    if (new_light(light->x, light->y, light->distance, light->dx, light->dy, light->dz, light->spread,
                  light->intensity, light->colour) == nullptr)
      return false;
  Str255 name;
  std::strcpy(reinterpret_cast<char*>(name), set.name);
  c_to_pstr(reinterpret_cast<char*>(name));
  // The callback answers true for any name it is given. A failed light or a failed save stops the
  // set before its picture is made.
  if (!save_light_set(name, [](ConstStr255Param) { return true; })) return false;
  make_light_set_picture(name);
  return ResError() == noErr;
}

}  // namespace

bool write_default_lighting(short preferences_file) {
  // The sets are written through the program's byte-order table, as the program writes them.
  set_resource_flip(resource_flip_callback, swap_type_table);
  const lighting_library_state kept = lighting_library;
  lighting_library.ref = preferences_file;
  bool written = true;
  // The call comes before &&, so every set is tried even after one fails.
  for (const default_set& set : sets) written = add_set(set) && written;
  dispose_lights();
  init_lighting();
  lighting_library = kept;
  set_resource_flip(nullptr, nullptr);
  return written;
}
