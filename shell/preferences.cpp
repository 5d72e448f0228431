/*
 * Holds the preferences record and the shape defaults as byte images in globals, filled at
 * start-up from the preferences file. load_preferences tries "PTRP" 2, then "PTRP" 1, else
 * defaults, and rewrites id 2 unless id 2 was usable; load_shape_preferences does the same for
 * "SHPF" 1 alone. Both restore the current resource file afterwards.
 */
#include "shell/preferences.h"

#include <cstring>

#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"
#include "toolbox/resources/big_endian.h"

uint8_t preferences[preferences_size];
uint8_t shape_defaults[shape_defaults_size];

namespace {
constexpr ResType preferences_type = four_cc("PTRP");
constexpr short preferences_id = 2, older_preferences_id = 1;
constexpr ResType shape_defaults_type = four_cc("SHPF");
constexpr short shape_defaults_id = 1;

// String list 3: the default names of the libraries and the colour set.
constexpr short default_names_list = 3;
struct default_name {
  int32_t offset;
  short item;
};
constexpr default_name default_names[] = {
    {pref_paper_library, 4},     {pref_brush_library, 2}, {pref_spare_library, 6},
    {pref_portfolio_library, 27}, {pref_colour_set, 29},
};

const unsigned char no_name[1] = {0};

// Reads from the program's resources. The field is zeroed whole and at most 63 characters copied,
// so it stays zero-terminated; a 70-character name keeps its first 63.
void put_default_name(int32_t offset, short item, short app_resource_file) {
  const short saved = CurResFile();
  UseResFile(app_resource_file);
  Str255 text;
  GetIndString(text, default_names_list, item);
  UseResFile(saved);
  char* field = reinterpret_cast<char*>(preferences + offset);
  const size_t length = std::min<size_t>(text[0], preferences_name_size - 1);
  std::memset(field, 0, preferences_name_size);
  std::memcpy(field, text + 1, length);
}

// Sets only the listed fields; other bytes keep what they held, such as a rejected record copied
// in before. memory_flags is ORed, so only bits 1 and 2 are added and bits already set survive.
void make_default_preferences(short app_resource_file) {
  preferences[pref_version] = preferences_version;
  store_be16(preferences + pref_brush_cursor, 1);
  set_pref_u16_le(pref_memory_flags, pref_u16_le(pref_memory_flags) | 0x06);
  preferences[pref_flags] = 1;
  for (const default_name& name : default_names) put_default_name(name.offset, name.item, app_resource_file);
  // A length byte and at most 31 characters; the field stays empty when PBGetVol fails.
  std::memset(preferences + pref_scratch_volume, 0, 32);
  Str255 volume = {0};
  ParamBlockRec pb{};
  pb.volumeParam.ioNamePtr = volume;
  if (PBGetVol(&pb, false) == noErr) {
    const uint8_t length = std::min<uint8_t>(volume[0], 31);
    preferences[pref_scratch_volume] = length;
    std::memcpy(preferences + pref_scratch_volume + 1, volume + 1, length);
  }
  // 0x100000 in 16.16 is 16.0.
  set_pref_u32_le(pref_edge_margin, 0x100000);
  set_pref_u16_le(pref_default_units, 1);
  set_pref_u16_le(pref_last_setting, 1);
}

// A version below 4 or flag bit 2 set refuses the record even when its size is right.
bool stored_record_usable() {
  return preferences[pref_version] >= preferences_version && !(preferences[pref_flags] & preferences_reset_flag);
}

void copy_from_resource(Handle resource) {
  // At most 428 bytes; a shorter handle fills only the front of the image.
  const long size = std::min<long>(GetHandleSize(resource), preferences_size);
  std::memcpy(preferences, *resource, size_t(size));
}

// rejected: an id 2 existed and was removed, so id 1 is not tried; missing lets load_preferences
// look for id 1.
enum class stored_record { usable, rejected, missing };

// "PTRP" 2 of exactly 428 bytes, current and not marked for reset. Anything else there goes.
stored_record read_current_record() {
  Handle stored = Get1Resource(preferences_type, preferences_id);
  if (stored == nullptr) return stored_record::missing;
  if (GetMaxResourceSize(stored) == preferences_size) {
    copy_from_resource(stored);
    if (stored_record_usable()) {
      if (pref_u16_le(pref_last_setting) == 0) set_pref_u16_le(pref_last_setting, 1);
      ReleaseResource(stored);
      return stored_record::usable;
    }
  }
  RemoveResource(stored);
  DisposeHandle(stored);
  return stored_record::rejected;
}

// The older number: a current "PTRP" 1 moves to id 2. An old one stays where it is.
bool take_over_older_record() {
  Handle older = Get1Resource(preferences_type, older_preferences_id);
  if (older == nullptr) return false;
  // The image is overwritten even when the record proves old; make_default_preferences then writes
  // its fields over it.
  copy_from_resource(older);
  if (preferences[pref_version] < preferences_version) {
    ReleaseResource(older);
    return false;
  }
  // A current id 1 is removed so that only id 2 is left once load_preferences writes the image
  // back.
  RemoveResource(older);
  DisposeHandle(older);
  return true;
}
}  // namespace

// Low byte first whatever the host's order: bytes 0x34 0x12 read as 0x1234.
uint16_t pref_u16_le(int32_t offset) { return uint16_t(preferences[offset] | (preferences[offset + 1] << 8)); }
void set_pref_u16_le(int32_t offset, uint16_t value) {
  preferences[offset] = uint8_t(value);
  preferences[offset + 1] = uint8_t(value >> 8);
}
uint32_t pref_u32_le(int32_t offset) { return pref_u16_le(offset) | (uint32_t(pref_u16_le(offset + 2)) << 16); }
void set_pref_u32_le(int32_t offset, uint32_t value) {
  set_pref_u16_le(offset, uint16_t(value));
  set_pref_u16_le(offset + 2, uint16_t(value >> 16));
}

// Stops at the first zero or after 63 bytes, so a field without its terminator gives at most 63
// characters.
void pref_name(int32_t offset, Str255 name) {
  const char* field = reinterpret_cast<const char*>(preferences + offset);
  const size_t length = strnlen(field, preferences_name_size - 1);
  name[0] = uint8_t(length);
  std::memcpy(name + 1, field, length);
}

// SetResLoad(false) lets Get1Resource find the old resource without reading its data only to
// discard it. The fresh copy is detached after WriteResource so that disposing it leaves no
// dangling entry in the map, and UpdateResFile then writes the map.
bool replace_settings_resource(short file, ResType type, short id, const void* bytes, Size size) {
  Handle copy = NewHandle(size);
  if (copy == nullptr) return false;
  BlockMoveData(bytes, *copy, size);
  const short saved = CurResFile();
  UseResFile(file);
  SetResLoad(false);
  Handle old = Get1Resource(type, id);
  SetResLoad(true);
  if (old != nullptr) {
    RemoveResource(old);
    DisposeHandle(old);
  }
  AddResource(copy, type, id, no_name);
  bool written = ResError() == noErr;
  if (written) {
    WriteResource(copy);
    written = ResError() == noErr;
    DetachResource(copy);
  }
  DisposeHandle(copy);
  UpdateResFile(file);
  // An UpdateResFile error makes the answer false even when the write succeeded.
  written = written && ResError() == noErr;
  UseResFile(saved);
  return written;
}

// A rejected id 2 goes straight to defaults; a missing one first tries id 1. A failed write is
// ignored.
void load_preferences(short preferences_file, short app_resource_file) {
  const short saved = CurResFile();
  UseResFile(preferences_file);
  const stored_record stored = read_current_record();
  if (stored != stored_record::usable) {
    if (stored == stored_record::rejected || !take_over_older_record()) make_default_preferences(app_resource_file);
    replace_settings_resource(preferences_file, preferences_type, preferences_id, preferences, preferences_size);
  }
  UseResFile(saved);
}

namespace {
void make_default_shape_record() {
  std::memset(shape_defaults, 0, shape_defaults_size);
  store_be32(shape_defaults + 0, 6);
  store_be32(shape_defaults + 4, 0x6060ff);
  store_be32(shape_defaults + 8, 0xff0000);
  store_be32(shape_defaults + 12, 0x6060ff);
  store_be32(shape_defaults + 28, 0xFFFFFFFF);
  store_be32(shape_defaults + 32, 0xFFFFFFFF);
  store_be32(shape_defaults + 36, 0x70000);
  store_be32(shape_defaults + 40, 0x30000);
  store_be16(shape_defaults + 44, 1);
}
}  // namespace

// A wrong-sized record is removed, then defaults are made and written; the answer is false for
// that and when no record was stored.
bool load_shape_preferences(short preferences_file) {
  const short saved = CurResFile();
  UseResFile(preferences_file);
  Handle stored = Get1Resource(shape_defaults_type, shape_defaults_id);
  bool usable = false;
  if (stored != nullptr) {
    usable = GetMaxResourceSize(stored) == shape_defaults_size;
    if (usable) {
      std::memcpy(shape_defaults, *stored, shape_defaults_size);
      ReleaseResource(stored);
    } else {
      RemoveResource(stored);
      DisposeHandle(stored);
    }
  }
  if (!usable) {
    make_default_shape_record();
    save_shape_preferences(preferences_file);
  }
  UseResFile(saved);
  return usable;
}

void save_shape_preferences(short preferences_file) {
  replace_settings_resource(preferences_file, shape_defaults_type, shape_defaults_id, shape_defaults,
                            shape_defaults_size);
}
