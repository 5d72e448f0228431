/*
 * Saves, loads, removes and previews named lighting sets kept as resources of the preferences
 * file. encode_lighting_set and apply_lighting_set convert between a scene's lights, ambient,
 * scale and shading table and a little-endian block. read_header checks the counts against the
 * block size before any read. All resource work runs inside with_preferences_file.
 * render_lit_sphere shades a disc from any table, both for the palette and for a stored set's
 * preview.
 */
#include "scene3d/render/lighting_sets.h"

#include <algorithm>
#include <cstring>

#include "scene3d/render/render_hooks.h"
#include "shell/pixel_maps.h"
#include "toolbox/cursors.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

// The header holds two counts, three ambient values and the scale at two bytes each, then 8 zero
// bytes. A light takes 2 + 2 + 4 + 12 + 12 bytes. So set_bytes(33, 2) is 20 + 64 + 8 x 1089 =
// 8796.
constexpr Size header_bytes = 20;
constexpr Size light_bytes = 32;
constexpr Size entry_bytes = 8;

Size set_bytes(int32_t n, int32_t lights) { return header_bytes + light_bytes * lights + entry_bytes * Size(n) * n; }

// Little-endian fields of a byte block.
struct writer {
  uint8_t* at;
  // Bytes go low first whatever the host. A float is written as its raw bits, low half first.
  void u16(uint32_t v) {
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
    at += 2;
  }
  void f32(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    u16(v & 0xFFFF);
    u16(v >> 16);
  }
};
struct reader {
  const uint8_t* at;
  uint16_t u16() {
    const uint16_t v = uint16_t(at[0] | at[1] << 8);
    at += 2;
    return v;
  }
  float f32() {
    const uint32_t low = u16();
    const uint32_t v = low | uint32_t(u16()) << 16;
    float f;
    std::memcpy(&f, &v, 4);
    return f;
  }
};

// The header of a set whose size agrees with its counts; false for damaged data.
struct set_header {
  int16_t n, lights;
};
bool read_header(Handle set, set_header& header) {
  if (!set || !*set || GetHandleSize(set) < Size(header_bytes)) return false;
  reader r{reinterpret_cast<const uint8_t*>(*set)};
  const uint16_t n = r.u16(), lights = r.u16();
  // The table side must be at least 2, and the light count may not exceed the scene's slots. The
  // block may be longer than the counts need, but not shorter.
  if (n < 2 || n > INT16_MAX || lights > scene_light_capacity) return false;
  if (GetHandleSize(set) < set_bytes(n, lights)) return false;
  header = {int16_t(n), int16_t(lights)};
  return true;
}

void read_table(const uint8_t* bytes, Size entries, shading_entry* table) {
  reader r{bytes};
  for (Size i = 0; i < entries; ++i)
    table[i] = {int16_t(r.u16()), int16_t(r.u16()), int16_t(r.u16()), int16_t(r.u16())};
}

// Runs body with the preferences file as the current resource file; false when it is not open.
template <typename Body>
bool with_preferences_file(Body body) {
  const int16_t file = render_hooks.preferences_file();
  if (file < 0) return false;
  const int16_t previous = CurResFile();
  UseResFile(file);
  // The previous resource file is put back whatever body returns.
  const bool done = body(file);
  UseResFile(previous);
  return done;
}

void cut_name(ConstStr255Param name, Str255 cut) {
  const uint8_t length = std::min<uint8_t>(name[0], lighting_set_name_limit);
  cut[0] = length;
  std::memcpy(cut + 1, name + 1, length);
}

}  // namespace

Handle encode_lighting_set(const scene_record* scene) {
  // Without a shading table the side is written as 0 and no entries follow.
  const int32_t n = scene->shading_table ? scene->shading_size : 0;
  const int32_t lights = scene->light_count;
  Handle set = NewHandleClear(set_bytes(n, lights));
  if (!set) return nullptr;
  writer w{reinterpret_cast<uint8_t*>(*set)};
  w.u16(uint16_t(n));
  w.u16(uint16_t(lights));
  // The stored ambient and scale come from the 4096-scaled fields, not the floats. The 8 bytes
  // after them stay zero because NewHandleClear cleared them.
  for (int16_t a : scene->ambient_fixed) w.u16(uint16_t(a));
  w.u16(uint16_t(scene->lighting_scale_fixed));
  w.at += 8;
  for (int32_t i = 0; i < lights; ++i) {
    const light_record& light = scene->lights[i];
    w.u16(0);
    w.u16(light.exponent_steps);
    w.f32(light.intensity);
    for (float d : {light.direction.x, light.direction.y, light.direction.z}) w.f32(d);
    for (float c : light.light_color) w.f32(c);
  }
  const auto* table = reinterpret_cast<const shading_entry*>(scene->shading_table);
  for (Size i = 0; i < Size(n) * n; ++i)
    for (int16_t v : {table[i].specular, table[i].red, table[i].green, table[i].blue}) w.u16(uint16_t(v));
  return set;
}

bool apply_lighting_set(Handle set) {
  scene_record* scene = current_scene();
  set_header header;
  if (!scene || !read_header(set, header)) return false;
  const Size entries = Size(header.n) * header.n;
  Ptr table = scene->shading_table;
  // The table is reused only when its size matches exactly. A new one is made before the old one
  // is freed, so a failed allocation leaves the scene unchanged.
  if (!table || GetPtrSize(table) != entries * Size(sizeof(shading_entry))) {
    table = NewPtr(entries * Size(sizeof(shading_entry)));
    if (!table) return false;
    if (scene->shading_table) DisposePtr(scene->shading_table);
    scene->shading_table = table;
  }
  // Reading starts past the two counts that read_header already took.
  reader r{reinterpret_cast<const uint8_t*>(*set) + 4};
  scene->shading_size = header.n;
  // The half side is (N - 1) / 2, so N = 33 gives 16.
  scene->shading_half = int16_t((header.n - 1) / 2);
  scene->light_count = header.lights;
  for (int c = 0; c < 3; ++c) {
    scene->ambient_fixed[c] = int16_t(r.u16());
    // The floats follow from the stored values at 4096 per unit, so 2048 becomes 0.5.
    scene->ambient[c] = scene->ambient_fixed[c] / 4096.0f;
  }
  scene->lighting_scale_fixed = int16_t(r.u16());
  scene->lighting_scale = scene->lighting_scale_fixed / 4096.0f;
  r.at += 8;
  for (int16_t i = 0; i < header.lights; ++i) {
    light_record& light = scene->lights[i];
    light.flags = r.u16();
    light.exponent_steps = r.u16();
    light.intensity = r.f32();
    light.direction.x = r.f32();
    light.direction.y = r.f32();
    light.direction.z = r.f32();
    for (float& c : light.light_color) c = r.f32();
  }
  read_table(r.at, entries, reinterpret_cast<shading_entry*>(table));
  return true;
}

bool store_lighting_set(ConstStr255Param name) {
  scene_record* scene = current_scene();
  if (!scene) return false;
  Str255 cut;
  cut_name(name, cut);
  Handle set = encode_lighting_set(scene);
  if (!set) return false;
  const bool stored = with_preferences_file([&](int16_t file) {
    // A set already stored under the name is removed first, so the name stays unique.
    if (Handle old = GetNamedResource(lighting_set_type, cut)) {
      RemoveResource(old);
      DisposeHandle(old);
    }
    AddResource(set, lighting_set_type, UniqueID(lighting_set_type), cut);
    if (ResError() != noErr) return false;
    WriteResource(set);
    // Detaching keeps the handle out of the resource map, so the DisposeHandle below frees it once
    // the file has been written.
    DetachResource(set);
    UpdateResFile(file);
    return true;
  });
  DisposeHandle(set);
  return stored;
}

void save_lighting_set() {
  if (!current_scene() || still_default(render_hooks, &render_hooks_table::ask_lighting_set_name)) return;
  Str255 name;
  GetIndString(name, 1, 6);
  if (render_hooks.ask_lighting_set_name(name)) store_lighting_set(name);
}

void remove_lighting_set(ConstStr255Param name) {
  with_preferences_file([&](int16_t file) {
    Handle set = GetNamedResource(lighting_set_type, name);
    if (!set) return false;
    RemoveResource(set);
    DisposeHandle(set);
    UpdateResFile(file);
    return true;
  });
  // The arrow cursor is set whether or not a set was found.
  SetCursor(&arrow_cursor);
}

bool with_preferences_file(bool (*body)(int16_t file, void* context), void* context) {
  return with_preferences_file([&](int16_t file) { return body(file, context); });
}

bool load_lighting_set(ConstStr255Param name) {
  if (!current_scene()) return false;
  Handle set = nullptr;
  with_preferences_file([&](int16_t) {
    set = GetNamedResource(lighting_set_type, name);
    return set != nullptr;
  });
  return set && apply_lighting_set(set);
}

void render_lit_sphere(scene_record* scene, const shading_entry* table, int16_t n, int16_t w, int16_t h,
                       uint32_t* pixels, int32_t row_pixels, uint32_t outside) {
  const int32_t cx = (w - 1) / 2, cy = (h - 1) / 2;
  // The scene's shading size and half take the given table's values for the lookups and are
  // restored afterwards.
  const int16_t saved_size = scene->shading_size, saved_half = scene->shading_half;
  scene->shading_size = n;
  scene->shading_half = int16_t((n - 1) / 2);
  const int32_t scale = scene->preview_scale_fixed;
  for (int32_t row = 0; row < h; ++row) {
    uint32_t* out = pixels + row * row_pixels;
    for (int32_t column = 0; column < w; ++column) {
      // A map one pixel wide or high has no centre to measure from: it shows nothing.
      if (cx == 0 || cy == 0) {
        out[column] = outside;
        continue;
      }
      // Offsets from the centre scale to 4096 at the edge: with w = 101, cx = 50 and column 100
      // gives nx = 4096. Points past the unit circle get outside.
      const int32_t ny = (cy - row) * 4096 / cy, nx = (column - cx) * 4096 / cx;
      if (nx * nx + ny * ny > 4096 * 4096) {
        out[column] = outside;
        continue;
      }
      const shading_entry s = lookup_shading(scene, table, nx, ny);
      // Scale 4096 leaves values as they are, and the sum maps 4096 to 255. So red 2048 with no
      // specular gives 2048 x 255 >> 12 = 127. The top byte stays 0.
      const int32_t specular = (s.specular * scale) >> 12;
      const int32_t light[3] = {(s.red * scale) >> 12, (s.green * scale) >> 12, (s.blue * scale) >> 12};
      uint32_t pixel = 0;
      for (int c = 0; c < 3; ++c) pixel = pixel << 8 | uint32_t(std::clamp(((specular + light[c]) * 255) >> 12, 0, 255));
      out[column] = pixel;
    }
  }
  scene->shading_size = saved_size;
  scene->shading_half = saved_half;
}

void draw_lighting_set_preview(GrafPtr port, Handle set, const Rect& rect) {
  scene_record* scene = current_scene();
  set_header header;
  if (!scene || !read_header(set, header)) return;
  const int16_t w = int16_t(rect.right - rect.left), h = int16_t(rect.bottom - rect.top);
  if (w <= 0 || h <= 0) return;
  const Size entries = Size(header.n) * header.n;
  auto* table = reinterpret_cast<shading_entry*>(NewPtr(entries * Size(sizeof(shading_entry))));
  PixMapHandle pixmap = table ? new_pixmap32(h, w) : nullptr;
  if (pixmap) {
    // set_bytes(0, lights) is the offset past the header and the lights, where the table begins.
    read_table(reinterpret_cast<const uint8_t*>(*set) + set_bytes(0, header.lights), entries, table);
    render_lit_sphere(scene, table, header.n, w, h, reinterpret_cast<uint32_t*>((*pixmap)->baseAddr), w);
    SetPort(port);
    const Rect source{0, 0, h, w};
    CopyBits(reinterpret_cast<const BitMap*>(*pixmap), &port->portBits, &source, &rect, 64, nullptr);
    DisposePtr((*pixmap)->baseAddr);
    (*pixmap)->baseAddr = nullptr;
    DisposePixMap(pixmap);
  }
  if (table) DisposePtr(reinterpret_cast<Ptr>(table));
}
