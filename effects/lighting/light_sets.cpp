/*
 * Stores the lighting state as resources in the lighting library and reads it back.
 * encode_light_set packs the exposure, the ambient light and each light into one block made of a
 * header and fixed-size entries. decode_light_set reads such a block back, holding every value to
 * the sliders' ranges, and rebuilds the lights through new_light. Every resource access runs
 * inside in_library, which makes the library the current resource file for the call and then
 * restores the previous one. A save writes the set block and a picture, each replacing any
 * resource of the same type and name, and update_lighting_library writes the map.
 */
#include "effects/lighting/light_sets.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "effects/lighting/lighting_shading.h"
#include "effects/lighting/spot_lights.h"
#include "shell/library_files.h"
#include "shell/messages.h"
#include "shell/pixel_maps.h"
#include "shell/program_state.h"
#include "shell/pstrings.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw/devices.h"
#include "toolbox/quickdraw/pictures/pictures.h"
#include "toolbox/resources.h"

// The library's file reference, the current set's name and its list position. Each entry point
// below first tests ref against -1.
lighting_library_state lighting_library;

namespace {

constexpr int16_t cannot_open_message = 312, message_no_memory = 11;
constexpr int16_t replace_set_alert = 89;
constexpr int16_t sample_picture_id = 128;
constexpr ResType picture_type = four_cc("PICT");
// The lowest elevation the slider offers, one degree: a light in the image's plane has no
// falloff.
const float least_direction_z = std::sin(3.1415927f / 180.0f);

// Runs work with the library as the current resource file, restores the previous file and returns
// work's result. Because the result is held in an auto variable, work must return a value, so
// callers with nothing to report return 0.
template <typename work_fn>
auto in_library(work_fn work) {
  const short saved = CurResFile();
  UseResFile(lighting_library.ref);
  auto result = work();
  UseResFile(saved);
  return result;
}

// Values are copied byte for byte in the machine's order, so a block reads back the same way it
// was written.
void put_f32(uint8_t* at, float value) { std::memcpy(at, &value, 4); }
void put_u32(uint8_t* at, uint32_t value) { std::memcpy(at, &value, 4); }
// A stored NaN or infinity reads as 0, so held() and the direction arithmetic always get a finite
// number.
float get_f32(const uint8_t* at) {
  float value;
  std::memcpy(&value, at, 4);
  return std::isfinite(value) ? value : 0.0f;
}
uint32_t get_u32(const uint8_t* at) {
  uint32_t value;
  std::memcpy(&value, at, 4);
  return value;
}

float held(float value, float least, float most) { return std::clamp(value, least, most); }

// A stored light made again with its values held to the sliders' ranges: the elevation at
// least one degree, keeping the light's heading.
void make_stored_light(const uint8_t* entry) {
  // Entry layout: x at 4, y at 8, distance at 12, direction at 16, 20 and 24, spread at 28,
  // intensity at 32 and colour at 36. Position and colour are taken as stored.
  float dx = get_f32(entry + 16), dy = get_f32(entry + 20), dz = get_f32(entry + 24);
  const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
  // A zero direction, or one below the least elevation, is raised to exactly that elevation with
  // the same heading. Example: (1, 0, 0) has flat length 1 and heading (1, 0), and becomes about
  // (0.99985, 0, 0.01745). A vertical or zero vector has no heading and gets (1, 0).
  if (length == 0.0f || dz / length < least_direction_z) {
    const float flat = std::sqrt(dx * dx + dy * dy);
    const float heading_x = flat == 0.0f ? 1.0f : dx / flat, heading_y = flat == 0.0f ? 0.0f : dy / flat;
    const float horizontal = std::sqrt(1.0f - least_direction_z * least_direction_z);
    dx = heading_x * horizontal;
    dy = heading_y * horizontal;
    dz = least_direction_z;
  }
  new_light(get_f32(entry + 4), get_f32(entry + 8), held(get_f32(entry + 12), least_distance, most_distance), dx, dy,
            dz, held(get_f32(entry + 28), least_spread, most_spread), held(get_f32(entry + 32), 0.0f, most_intensity),
            get_u32(entry + 36));
}

// The sample picture drawn on white into pixels of its frame's size; false when memory is short.
bool draw_sample_picture(PicHandle picture, uint32_t* pixels, int16_t height, int16_t width) {
  // The frame is {top 0, left 0, bottom height, right width}. When NewGWorld fails, nothing has
  // been switched yet, so returning is enough.
  const Rect frame = {0, 0, height, width};
  GWorldPtr world = nullptr;
  if (NewGWorld(&world, 32, &frame, nullptr, nullptr, 0) != noErr) return false;
  CGrafPtr saved_port;
  GDHandle saved_device;
  GetGWorld(&saved_port, &saved_device);
  SetGWorld(world, nullptr);
  ClipRect(&frame);
  PixMapHandle pm = GetGWorldPixMap(world);
  // The top two bits of rowBytes are flags, so they are masked off. Rows may be padded, which is
  // why row_longs can exceed width.
  const int32_t row_longs = ((*pm)->rowBytes & 0x3FFF) / 4;
  auto* base = reinterpret_cast<uint32_t*>((*pm)->baseAddr);
  // Rows are filled white first, so whatever the picture leaves uncovered comes out white.
  for (int32_t y = 0; y < height; ++y) std::fill_n(base + y * row_longs, width, 0xFFFFFFFFu);
  DrawPicture(picture, &frame);
  // Rows are copied into a tightly packed buffer of width pixels each, dropping the padding. The
  // saved port is restored before the world is disposed.
  for (int32_t y = 0; y < height; ++y) std::copy_n(base + y * row_longs, width, pixels + y * width);
  SetGWorld(saved_port, saved_device);
  DisposeGWorld(world);
  return true;
}

// Works in the current resource file. The old resource is disposed only when its removal
// succeeded. The new one gets an ID not yet used for that type. If adding fails, data is disposed,
// so the caller never owns data after this call. save_light_set reads ResError right after this
// returns, so it sees the result of the last call made here.
void replace_named(ResType type, ConstStr255Param name, Handle data) {
  if (Handle old = Get1NamedResource(type, name)) {
    RemoveResource(old);
    if (ResError() == noErr) DisposeHandle(old);
  }
  AddResource(data, type, Unique1ID(type), name);
  if (ResError() != noErr) {
    DisposeHandle(data);
    return;
  }
  WriteResource(data);
  ReleaseResource(data);
}

}  // namespace

bool open_lighting_library(ConstStr255Param name, short volume) {
  return open_library_file(lighting_library, name, volume, cannot_open_message);
}

// Header: the count as int16 at 2, exposure at 4, then ambient red, green and blue at 8, 12 and
// 16. NewHandleClear zero-fills every byte not written. Example: 3 lights make a block of 60 + 3 ×
// 80 = 300 bytes. Entries follow in ring order, one per light reached by next_light.
Handle encode_light_set() {
  const int16_t count = light_count();
  Handle set = NewHandleClear(light_set_header_size + Size(count) * light_entry_size);
  if (set == nullptr) return nullptr;
  auto* bytes = reinterpret_cast<uint8_t*>(*set);
  std::memcpy(bytes + 2, &count, 2);
  put_f32(bytes + 4, lighting.exposure);
  put_f32(bytes + 8, lighting.ambient_red);
  put_f32(bytes + 12, lighting.ambient_green);
  put_f32(bytes + 16, lighting.ambient_blue);
  uint8_t* entry = bytes + light_set_header_size;
  for (spot_light* light = first_light(); light != nullptr; light = next_light(light), entry += light_entry_size) {
    put_f32(entry + 4, light->x);
    put_f32(entry + 8, light->y);
    put_f32(entry + 12, light->distance);
    put_f32(entry + 16, light->direction_x);
    put_f32(entry + 20, light->direction_y);
    put_f32(entry + 24, light->direction_z);
    put_f32(entry + 28, light->spread);
    put_f32(entry + 32, light->intensity);
    put_u32(entry + 36, light->colour);
  }
  return set;
}

void decode_light_set(Handle set) {
  const Size size = GetHandleSize(set);
  // A block shorter than the header leaves the current lights untouched. The lights are disposed
  // only after this check.
  if (size < light_set_header_size) return;
  const auto* bytes = reinterpret_cast<const uint8_t*>(*set);
  int16_t count;
  std::memcpy(&count, bytes + 2, 2);
  // A negative count reads no entries, and the count never exceeds the entries that fit. Example:
  // a 220-byte block holds (220 − 60) / 80 = 2 entries, so a stored count of 5 reads only 2.
  const int32_t held_count = std::clamp<int32_t>(count, 0, int32_t((size - light_set_header_size) / light_entry_size));
  dispose_lights();
  lighting.exposure = held(get_f32(bytes + 4), 0.0f, 2.0f);
  lighting.ambient_red = held(get_f32(bytes + 8), 0.0f, 1.0f);
  lighting.ambient_green = held(get_f32(bytes + 12), 0.0f, 1.0f);
  lighting.ambient_blue = held(get_f32(bytes + 16), 0.0f, 1.0f);
  for (int32_t i = 0; i < held_count; ++i) make_stored_light(bytes + light_set_header_size + i * light_entry_size);
}

// Only the names of 'LITP' pictures are gathered. SetResLoad(false) fetches each resource's header
// without its data and is switched back on before anything else loads. Each name is copied as a
// Pascal string, length byte included. The list is empty when no library is open.
std::vector<std::vector<unsigned char>> light_set_names() {
  std::vector<std::vector<unsigned char>> names;
  if (lighting_library.ref == -1) return names;
  in_library([&] {
    std::vector<std::pair<short, std::vector<unsigned char>>> found;
    SetResLoad(false);
    const short count = Count1Resources(light_set_picture_type);
    for (short index = 1; index <= count; ++index) {
      Handle picture = Get1IndResource(light_set_picture_type, index);
      if (picture == nullptr) continue;
      short id = 0;
      ResType type = 0;
      Str255 name;
      GetResInfo(picture, &id, &type, name);
      found.emplace_back(id, std::vector<unsigned char>(name, name + name[0] + 1));
    }
    SetResLoad(true);
    // Sorting by ID makes the list order follow resource IDs rather than the file's index order.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& each : found) names.push_back(std::move(each.second));
    return 0;
  });
  return names;
}

// Looks up the 'LITE' block named by current_set. A set that has a picture but no block returns
// false and leaves the lights as they were. The block is released once decode_light_set has copied
// its values out.
bool load_light_set() {
  if (lighting_library.ref == -1) return false;
  return in_library([] {
    Handle set = Get1NamedResource(light_set_type, lighting_library.current_set);
    if (set == nullptr) return false;
    decode_light_set(set);
    ReleaseResource(set);
    return true;
  });
}

// The name fills ^0 of the alert, and only the alert's first button counts as yes.
bool ask_replace_light_set(ConstStr255Param name) {
  ParamText(name, nullptr, nullptr, nullptr);
  return show_caution_alert(replace_set_alert) == 1;
}

// Existence is tested with loading off, so the old block is never read. replace is asked only when
// a set of that name exists, and declining writes nothing. The map reaches the disk only through
// update_lighting_library.
bool save_light_set(ConstStr255Param name, light_set_replace_question replace) {
  if (lighting_library.ref == -1) return false;
  return in_library([&] {
    SetResLoad(false);
    Handle old = Get1NamedResource(light_set_type, name);
    SetResLoad(true);
    if (old != nullptr && !replace(name)) return false;
    Handle set = encode_light_set();
    if (set == nullptr) return false;
    replace_named(light_set_type, name, set);
    return ResError() == noErr;
  });
}

// Picture 128 comes from the resource chain and is fetched before in_library switches files. It is
// drawn plainly, shaded into lit with the mask off and turned into a picture. Both buffers are
// freed whatever happens. Any failed step reports message 11, and a missing picture or closed
// library returns without a message.
void make_light_set_picture(ConstStr255Param name) {
  auto picture = reinterpret_cast<PicHandle>(GetResource(picture_type, sample_picture_id));
  if (picture == nullptr || lighting_library.ref == -1) return;
  const Rect frame = (*picture)->picFrame;
  const int16_t height = int16_t(frame.bottom - frame.top), width = int16_t(frame.right - frame.left);
  if (height <= 0 || width <= 0) return;
  auto* plain = reinterpret_cast<uint32_t*>(NewPtr(Size(height) * width * 4));
  auto* lit = reinterpret_cast<uint32_t*>(NewPtr(Size(height) * width * 4));
  PicHandle made = nullptr;
  if (plain != nullptr && lit != nullptr && draw_sample_picture(picture, plain, height, width) &&
      shade_preview_rows(plain, lit, height, width, false))
    made = picture_of_pixels(lit, height, width);
  if (lit != nullptr) DisposePtr(reinterpret_cast<Ptr>(lit));
  if (plain != nullptr) DisposePtr(reinterpret_cast<Ptr>(plain));
  if (made == nullptr) {
    report_error(message_no_memory);
    return;
  }
  in_library([&] {
    replace_named(light_set_picture_type, name, reinterpret_cast<Handle>(made));
    return 0;
  });
}

// UpdateResFile writes the changed resources and the map, and the volume of program_folder_wd is
// flushed afterwards.
void update_lighting_library() {
  if (lighting_library.ref == -1) return;
  UpdateResFile(lighting_library.ref);
  flush_volume(program_folder_wd);
}
