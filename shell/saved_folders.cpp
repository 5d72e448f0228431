/*
 * Saves and restores the file dialogs' remembered folders and the undo depth in the preferences
 * file. folder_to_path turns each folder into a POSIX path in its fixed slot of one tagged
 * resource. path_to_folder turns it back by looking the path up again through the catalog. Both
 * read and write switch to the preferences file and restore the current resource file afterwards.
 */
#include "shell/saved_folders.h"

#include <cstring>
#include <string>

#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

folder_ref saved_folders[saved_folder_count];
int8_t undo_depth = default_undo_depth;

namespace {
constexpr ResType saved_folders_type = four_cc("SVSF");
constexpr ResType undo_depth_type = four_cc("UNPR");
constexpr OSType saved_folders_tag = four_cc("WWWW");
const unsigned char saved_folders_name[] = "\016Saved SF State";
const unsigned char undo_depth_name[] = "\016Undo Max Level";
// The slot of each folder in the resource, after the 4-byte tag.
constexpr int32_t folder_slot_offsets[saved_folder_count] = {4, 132, 772, 900, 388, 516, 644};
// In a 128-byte slot this leaves at least one zero byte after the path.
constexpr int32_t longest_saved_path = 126;

bool has_tag(const uint8_t* bytes) {
  return ((uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3]) ==
         saved_folders_tag;
}

// The Mac full pathname of a POSIX folder: the root volume, then each name (":" in a name
// stands for "/" on disk and back).
bool mac_full_path(const std::string& posix, Str255 mac) {
  // Example: "/Users/a:b/" becomes "Root:Users:a/b:". Empty names from doubled or trailing slashes
  // are skipped.
  std::string text = "Root";
  size_t start = 1;
  while (start < posix.size()) {
    size_t end = posix.find('/', start);
    if (end == std::string::npos) end = posix.size();
    std::string name = posix.substr(start, end - start);
    if (!name.empty()) {
      for (char& c : name)
        if (c == ':') c = '/';
      text += ":" + name;
    }
    start = end + 1;
  }
  text += ":";
  // A path longer than a length byte can count is refused.
  if (text.size() > 255) return false;
  mac[0] = uint8_t(text.size());
  std::memcpy(mac + 1, text.data(), text.size());
  return true;
}
}  // namespace

void path_to_folder(folder_ref* folder, const uint8_t* slot) {
  *folder = folder_ref{};
  const uint8_t length = slot[0];
  // Every early return leaves the zeroed folder, which means none; the path must also be absolute.
  if (length == 0 || length > longest_saved_path || slot[1] != '/') return;
  const std::string posix(reinterpret_cast<const char*>(slot + 1), length);
  Str255 mac;
  if (!mac_full_path(posix, mac)) return;
  CInfoPBRec pb{};
  pb.dirInfo.ioNamePtr = mac;
  pb.dirInfo.ioFDirIndex = 0;
  // ioFDirIndex 0 makes the call look up ioNamePtr, and a file found at the path is refused.
  if (PBGetCatInfo(&pb, false) != noErr || !(pb.dirInfo.ioFlAttrib & kioFlAttribDirMask)) return;
  short volume = pb.dirInfo.ioVRefNum;
  if (volume == 0) {
    // The call named the folder by full path: its volume is the root volume.
    HParamBlockRec vol{};
    Str255 root = "\005Root:";
    vol.volumeParam.ioNamePtr = root;
    if (PBHGetVInfo(&vol, false) != noErr) return;
    volume = vol.volumeParam.ioVRefNum;
  }
  folder->directory = uint32_t(pb.dirInfo.ioDrDirID);
  // The volume is stored negated, the form folder_ref keeps.
  folder->volume = int16_t(-volume);
}

void folder_to_path(const folder_ref& folder, uint8_t* slot) {
  // The slot is zeroed first, so every failure leaves an empty slot.
  std::memset(slot, 0, folder_slot_size);
  if (folder.volume == 0) return;
  std::string path;
  if (resolve_file_path(short(-folder.volume), long(folder.directory), nullptr, &path) != noErr) return;
  // The trailing slash is added before the length test, so it counts toward the 126.
  if (path.empty() || path.back() != '/') path += '/';
  if (path.size() > size_t(longest_saved_path)) return;
  slot[0] = uint8_t(path.size());
  std::memcpy(slot + 1, path.data(), path.size());
}

void read_saved_folders(short preferences_file, const folder_ref& program_folder) {
  const short saved = CurResFile();
  UseResFile(preferences_file);
  // The folders are cleared first, so a missing or refused resource leaves every folder unset.
  for (folder_ref& folder : saved_folders) folder = folder_ref{};
  Handle stored = Get1Resource(saved_folders_type, 0);
  if (stored != nullptr) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*stored);
    // A resource that is too short or carries another tag is removed from the file, and its handle
    // is disposed.
    if (GetHandleSize(stored) >= saved_folders_size && has_tag(bytes)) {
      for (int i = 0; i < saved_folder_count; ++i) path_to_folder(&saved_folders[i], bytes + folder_slot_offsets[i]);
      ReleaseResource(stored);
    } else {
      RemoveResource(stored);
      DisposeHandle(stored);
    }
  }
  Handle depth = Get1Resource(undo_depth_type, 0);
  // The depth is reset before the read, so a missing resource gives 5 and an existing one is
  // replaced by its first byte.
  undo_depth = default_undo_depth;
  if (depth != nullptr) {
    if (GetHandleSize(depth) >= 1) undo_depth = int8_t(**depth);
    ReleaseResource(depth);
  }
  // Folders 4 and 5 fall back to the program's folder only when nothing usable was stored.
  for (int i : {4, 5})
    if (saved_folders[i].volume == 0) saved_folders[i] = program_folder;
  UseResFile(saved);
}

namespace {
// The stored resource, resized to its size, or a new zero-filled one added under the name.
Handle settings_resource(ResType type, Size size, ConstStr255Param name) {
  Handle resource = Get1Resource(type, 0);
  if (resource != nullptr) {
    // A stored resource of another size is resized to the size the caller fills.
    if (GetHandleSize(resource) != size) {
      SetHandleSize(resource, size);
      if (MemError() != noErr) return nullptr;
    }
    return resource;
  }
  resource = NewHandleClear(size);
  if (resource == nullptr) return nullptr;
  // The new block is added under id 0 with its name; if the add fails, the block is disposed and
  // the caller writes nothing.
  AddResource(resource, type, 0, name);
  if (ResError() != noErr) {
    DisposeHandle(resource);
    return nullptr;
  }
  return resource;
}

void write_and_free(Handle resource) {
  ChangedResource(resource);
  WriteResource(resource);
  // The handle is detached after writing, so disposing it frees the memory without touching the
  // file's copy.
  DetachResource(resource);
  DisposeHandle(resource);
}
}  // namespace

void write_saved_folders(short preferences_file) {
  const short saved = CurResFile();
  UseResFile(preferences_file);
  Handle folders = settings_resource(saved_folders_type, saved_folders_size, saved_folders_name);
  if (folders != nullptr) {
    uint8_t* bytes = reinterpret_cast<uint8_t*>(*folders);
    // Every byte is cleared before the tag and slots go in, so unused slots and the tails of paths
    // stay zero.
    std::memset(bytes, 0, saved_folders_size);
    std::memcpy(bytes, "WWWW", 4);
    for (int i = 0; i < saved_folder_count; ++i) folder_to_path(saved_folders[i], bytes + folder_slot_offsets[i]);
    write_and_free(folders);
    // The undo depth is written only after the folders' resource could be had.
    Handle depth = settings_resource(undo_depth_type, 1, undo_depth_name);
    if (depth != nullptr) {
      **depth = char(undo_depth);
      write_and_free(depth);
    }
  }
  // This runs even when nothing was written.
  UpdateResFile(preferences_file);
  UseResFile(saved);
}
