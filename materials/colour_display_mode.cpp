/*
 * Puts the colour display mode into the preferences record's flag byte, then writes a copy of the
 * whole record over the preferences resource. The resource file is updated and its volume flushed,
 * and the caller's current resource file is restored at the end.
 */
#include "materials/colour_display_mode.h"

#include "materials/colour_palette_math.h"
#include "shell/library_files.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {
constexpr ResType preferences_type = four_cc("PTRP");
constexpr short preferences_id = 2;
}  // namespace

void set_color_display_mode(uint8_t* preferences_record, int16_t mode, short preferences_file) {
  uint8_t& flags = preferences_record[preferences_flags_offset];
  flags = colour_display_flags(flags, mode);
  Handle copy = NewHandle(preferences_record_size);
  if (copy == nullptr) return;
  BlockMoveData(preferences_record, *copy, preferences_record_size);
  const short saved = CurResFile();
  UseResFile(preferences_file);
  // With loading off, the old resource is found without reading its data, since it is only
  // removed.
  SetResLoad(false);
  Handle old = Get1Resource(preferences_type, preferences_id);
  SetResLoad(true);
  if (old != nullptr) {
    // It is removed first so the file does not end up holding two resources of the same type and
    // ID.
    RemoveResource(old);
    DisposeHandle(old);
  }
  const unsigned char no_name[1] = {0};
  AddResource(copy, preferences_type, preferences_id, no_name);
  if (ResError() == noErr) {
    WriteResource(copy);
    // Detaching makes the copy a plain handle again. It is then freed by DisposeHandle, which also
    // frees it when AddResource failed.
    DetachResource(copy);
  }
  DisposeHandle(copy);
  UpdateResFile(preferences_file);
  // The mode survives a crash right after the change: the volume's buffers go to the disk.
  FCBPBRec file = {};
  file.ioRefNum = preferences_file;
  if (PBGetFCBInfo(&file, false) == noErr) flush_volume(file.ioFCBVRefNum);
  UseResFile(saved);
}
