/*
 * Runs the file formats' part of start-up: it installs every image reader, then points the scene's
 * two image hooks at the functions below. Model files use these hooks to open a texture file with
 * the same readers as File > Open, or to let the user pick one in the standard open dialog.
 */
#include "fileformats/install_fileformats.h"

#include <algorithm>
#include <cstring>

#include "fileformats/document_files.h"
#include "fileformats/image_kinds.h"
#include "imagestore/windows/document_windows.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/scene_record.h"
#include "toolbox/standard_file.h"

namespace {

image_record* open_texture_file(const file_spec_record& spec, bool with_window, bool quiet) {
  image_name_info name{};
  name.volume = spec.volume;
  name.directory = uint32_t(spec.folder);
  // The name is clipped to what image_name_info can hold, and its length byte is set before the
  // copy so the copy moves only the kept characters.
  name.name[0] = uint8_t(std::min<int>(spec.name[0], sizeof name.name - 1));
  std::memcpy(name.name + 1, spec.name + 1, name.name[0]);
  // The global that decides whether an unknown file type is reported is saved here and restored
  // right after the read, so a quiet texture load doesn't change it for later opens.
  const bool reported = report_unknown_file_types;
  report_unknown_file_types = !quiet;
  image_record* image = nullptr;
  int16_t kind = 0;
  const bool read = read_image_by_type(&name, false, true, &image, &kind);
  report_unknown_file_types = reported;
  if (!read) return nullptr;
  // With a window asked for, a window that fails to open makes the whole call answer null.
  if (with_window && !open_image_window(image)) return nullptr;
  return image;
}

bool choose_texture_file(ConstStr255Param prompt, file_spec_record* chosen) {
  SFReply reply{};
  // A type count of -1 makes the Standard File dialog list files of every type.
  SFGetFile(Point{80, 80}, prompt, nullptr, -1, nullptr, nullptr, &reply);
  if (!reply.good) return false;
  chosen->volume = reply.vRefNum;
  // Folder 0 leaves the location to the volume reference the dialog gave back.
  chosen->folder = 0;
  std::memcpy(chosen->name, reply.fName, size_t(reply.fName[0]) + 1);
  return true;
}

}  // namespace

void install_fileformats() {
  install_image_readers();
  scene_hooks.open_image_file = open_texture_file;
  scene_hooks.choose_image_file = choose_texture_file;
}
