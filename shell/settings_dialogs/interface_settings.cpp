// The palettes' interface settings ("R5IN" 0) and interface files, which carry them with the
// two palette background pictures ("R5BP" 0 and 7).
#include <cstring>

#include "shell/library_files.h"
#include "shell/preferences.h"
#include "shell/settings_dialogs/preference_dialogs.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

// These are the live settings: they hold the defaults until a load or the dialog replaces them.
interface_settings palette_interface = default_interface_settings;
interface_dialog_hooks_table interface_dialog_hooks;

namespace {

constexpr ResType settings_type = four_cc("R5IN");
constexpr ResType background_type = four_cc("R5BP");
constexpr short palette_background_id = 0, rect_program_background_id = 7;

bool shadow_value_in_range(int16_t index, int32_t value) {
  // Remainder 2 is each shadow's softness, which runs 0..largest_shadow_softness; the other two
  // entries are offsets within ±largest_shadow_offset.
  return index % 3 == 2 ? value >= 0 && value <= largest_shadow_softness
                        : value >= -largest_shadow_offset && value <= largest_shadow_offset;
}

// Replaces the resource of the current file by the handle's bytes and writes it; the handle
// stays the caller's.
bool replace_in_current_file(Handle bytes, ResType type, short id) {
  // The whole handle size is written; the resource goes to whichever file is current.
  return replace_settings_resource(CurResFile(), type, id, *bytes, GetHandleSize(bytes));
}

// A detached copy of the current file's resource, or none.
Handle detached_resource(ResType type, short id) {
  Handle resource = Get1Resource(type, id);
  if (!resource) return nullptr;
  // Detaching makes the handle independent of its file, so it outlives CloseResFile and the caller
  // must dispose it.
  DetachResource(resource);
  return resource;
}

}  // namespace

bool store_shadow_value(interface_settings* settings, int16_t index, int32_t value) {
  if (index < 0 || index > 5 || !shadow_value_in_range(index, value)) return false;
  // A softness of 0 is stored as 1 (for example, index 2 with value 0 stores 1), which matches the
  // load's rule that softness be above zero.
  if (index % 3 == 2 && value == 0) value = 1;
  settings->shadow[index / 3][index % 3] = int16_t(value);
  return true;
}

bool load_palette_settings(interface_settings* settings) {
  // Get1Resource searches only the current file, so callers choose the file with UseResFile first.
  Handle record = Get1Resource(settings_type, 0);
  if (!record) return false;
  interface_settings read{};
  // The layout is 12 bytes for six shadow values, then 4 for the highlight and 4 for the window
  // background; the size must match exactly.
  bool usable = GetHandleSize(record) == interface_settings_size;
  if (usable) {
    // The resource is in the program's byte order once loaded.
    std::memcpy(read.shadow, *record, 12);
    std::memcpy(&read.highlight_colour, *record + 12, 4);
    std::memcpy(&read.window_background, *record + 16, 4);
    for (int16_t i = 0; i < 6 && usable; ++i)
      usable = shadow_value_in_range(i, read.shadow[i / 3][i % 3]) && (i % 3 != 2 || read.shadow[i / 3][i % 3] > 0);
  }
  ReleaseResource(record);
  // A rejected record leaves *settings untouched.
  if (!usable) return false;
  read.highlight_colour &= 0xFFFFFF;
  read.window_background &= 0xFFFFFF;
  *settings = read;
  return true;
}

bool save_palette_settings(const interface_settings& settings) {
  Handle record = NewHandle(interface_settings_size);
  if (!record) return false;
  // This is the same 20-byte layout that load_palette_settings reads.
  std::memcpy(*record, settings.shadow, 12);
  std::memcpy(*record + 12, &settings.highlight_colour, 4);
  std::memcpy(*record + 16, &settings.window_background, 4);
  const bool written = replace_in_current_file(record, settings_type, 0);
  DisposeHandle(record);
  return written;
}

bool load_interface_file(ConstStr255Param name, short volume, short app_file, interface_settings* settings) {
  const short saved = CurResFile();
  const short file = HOpenResFile(volume, 0, name, fsRdPerm);
  // The open failed before any UseResFile, so the current file is still the caller's.
  if (file == -1) return false;
  UseResFile(file);
  const bool read = load_palette_settings(settings);
  Handle backgrounds[2] = {detached_resource(background_type, palette_background_id),
                           detached_resource(background_type, rect_program_background_id)};
  // The pictures were detached before closing, so they survive the close.
  CloseResFile(file);
  // The pictures are copied into the program file only when the settings were read and both
  // pictures exist; otherwise the program file keeps its own, although settings read from the file
  // are still returned.
  if (read && backgrounds[0] && backgrounds[1] && app_file >= 0) {
    UseResFile(app_file);
    replace_in_current_file(backgrounds[0], background_type, palette_background_id);
    replace_in_current_file(backgrounds[1], background_type, rect_program_background_id);
  }
  for (Handle background : backgrounds)
    if (background) DisposeHandle(background);
  UseResFile(saved);
  return read;
}

bool save_interface_file(ConstStr255Param name, short volume, short app_file, const interface_settings& settings) {
  const short saved = CurResFile();
  Handle backgrounds[2] = {nullptr, nullptr};
  if (app_file >= 0) {
    UseResFile(app_file);
    backgrounds[0] = detached_resource(background_type, palette_background_id);
    backgrounds[1] = detached_resource(background_type, rect_program_background_id);
  }
  // Deleting first means the new file holds only what is written below; the delete's result is not
  // checked, so a missing file does not stop the save.
  FSDelete(name, volume);
  create_typed_file(name, volume, interface_file_type, interface_file_creator);
  const short file = HOpenResFile(volume, 0, name, fsRdWrPerm);
  bool written = file != -1;
  if (written) {
    UseResFile(file);
    written = save_palette_settings(settings);
    // The pictures go with the settings when the program has both.
    if (written && backgrounds[0] && backgrounds[1])
      written = replace_in_current_file(backgrounds[0], background_type, palette_background_id) &&
                replace_in_current_file(backgrounds[1], background_type, rect_program_background_id);
    CloseResFile(file);
    // The volume is flushed after the close, so the written file is pushed to disk.
    flush_volume(volume);
  }
  for (Handle background : backgrounds)
    if (background) DisposeHandle(background);
  UseResFile(saved);
  return written;
}
