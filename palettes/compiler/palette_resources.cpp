// Replacing background and button-piece resources. A new resource is added before the old one
// is removed, so a failed add keeps what the file had.
#include "palettes/compiler/palette_resources.h"

#include <cstdio>
#include <cstring>

#include "imagestore/tiles/tile_store.h"
#include "palettes/button_pieces.h"
#include "palettes/palette_backgrounds.h"
#include "palettes/pics.h"
#include "shell/library_files.h"
#include "shell/messages.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

// Background resources are written with this zero-length name.
const unsigned char no_name[1] = {0};

// Runs after each replacement, so the file's changes are written out before the caller continues.
void update_program_file() {
  UpdateResFile(CurResFile());
  flush_volume(0);
}

void save_background(const background_picture& background, int16_t id) {
  if (background.picture == nullptr) return;
  Rect header;
  get_pic_rect(background.picture, &header);
  // Pixel bytes are bottom rows times right columns, 1 byte a pixel for grey and 4 for colour: a
  // 20 by 30 colour picture gives 2400, stored after background_header_size bytes of header.
  const Size n = Size(header.bottom) * header.right * (background.grey ? 1 : 4);
  Handle stored = NewHandle(n + background_header_size);
  // With no memory nothing is written, and the old resource stays.
  if (stored == nullptr) return;
  uint8_t* bytes = reinterpret_cast<uint8_t*>(*stored);
  // The two flag bytes are opposites: 1,0 for grey and 0,1 for colour.
  bytes[0] = background.grey ? 1 : 0;
  bytes[1] = background.grey ? 0 : 1;
  // In memory order: the byte-order conversion of "R5BP" turns them big-endian when written.
  std::memcpy(bytes + 2, &background.colour1, 4);
  std::memcpy(bytes + 6, &background.colour2, 4);
  std::memcpy(bytes + 10, &header.bottom, 2);
  std::memcpy(bytes + 12, &header.right, 2);
  // The pixels start after the picture's own header.
  std::memcpy(bytes + background_header_size, *background.picture + pic_header_size, size_t(n));
  replace_resource_checked(stored, background_resource_type, id, no_name);
  // replace_resource_checked detaches the handle, so it is still this function's to dispose.
  DisposeHandle(stored);
  update_program_file();
}

bool restore_background(int16_t default_id, int16_t id) {
  Handle copy = get_resource_with_memory(background_resource_type, default_id);
  if (copy == nullptr) return false;
  // Detaching turns the loaded default into a free handle that can be added under the other id
  // while the default resource stays as it was.
  DetachResource(copy);
  replace_resource_checked(copy, background_resource_type, id, no_name);
  DisposeHandle(copy);
  update_program_file();
  return true;
}

}  // namespace

bool add_resource_checked(Handle handle, ResType type, int16_t id, ConstStr255Param name) {
  // The add is tried first with the name and then with none; the message shows the type as four
  // characters, high byte first.
  AddResource(handle, type, id, name);
  if (ResError() == noErr) return true;
  AddResource(handle, type, id, nullptr);
  const OSErr error = ResError();
  if (error == noErr) return true;
  char text[96];
  std::snprintf(text, sizeof text, "AddResource error %d\n type '%c%c%c%c', id %d", error, char(type >> 24),
                char(type >> 16), char(type >> 8), char(type), id);
  debug_message(text);
  return false;
}

bool replace_resource_checked(Handle handle, ResType type, int16_t id, ConstStr255Param name) {
  // Resource loading is off so Get1Resource finds the old resource without reading its data, and
  // it is turned back on at once for later calls.
  SetResLoad(false);
  Handle old = Get1Resource(type, id);
  SetResLoad(true);
  if (!add_resource_checked(handle, type, id, name)) {
    // On a failed add the old resource is only released, so it stays in the file.
    if (old != nullptr) ReleaseResource(old);
    return false;
  }
  // The old resource is removed only after the new one has been added, then disposed because it is
  // no longer a resource.
  if (old != nullptr) {
    RemoveResource(old);
    DisposeHandle(old);
  }
  WriteResource(handle);
  DetachResource(handle);
  return true;
}

void save_palette_background() { save_background(palette_background, palette_background_id); }

void save_rect_program_background() { save_background(rect_program_background, rect_program_background_id); }

bool restore_palette_background() { return restore_background(default_palette_background_id, palette_background_id); }

bool restore_rect_program_background() {
  return restore_background(default_rect_program_background_id, rect_program_background_id);
}

void write_std_button_pieces() {
  // Nothing is written unless every entry in button_piece_table holds a piece.
  for (const button_piece_entry& entry : button_piece_table)
    if (button_pieces.*entry.piece == nullptr) return;
  for (const button_piece_entry& entry : button_piece_table) {
    Str255 name;
    // Each C name becomes a Pascal string: a length byte, then the characters.
    name[0] = uint8_t(std::strlen(entry.name));
    std::memcpy(name + 1, entry.name, name[0]);
    replace_resource_checked(button_pieces.*entry.piece, entry.type, entry.id, name);
  }
  update_program_file();
}
