// Mac names and pathnames resolved to POSIX paths.
#include "toolbox/files/paths.h"

#include <cctype>
#include <cerrno>
#include <string_view>
#include <vector>

#include "toolbox/files.h"
#include "toolbox/files/directories.h"
#include "toolbox/files/names.h"

namespace files {
namespace {

// "C:\dir\file" or "C:/dir/file": a drive letter, a colon and a Windows separator.
bool is_windows_path(std::string_view name) {
  return name.size() >= 3 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':' &&
         (name[2] == '\\' || name[2] == '/');
}

// Walks the steps of a path from a folder: a name goes into that entry, an empty step goes
// up one folder (never above the volume's root). Every folder passed through must exist.
OSErr walk(const std::string& volume_root, std::string path, const std::vector<std::string>& steps,
           std::string* out) {
  for (size_t i = 0; i < steps.size(); ++i) {
    if (i > 0 && !is_directory(path)) return dirNFErr;
    if (steps[i].empty()) {
      if (path == volume_root) return dirNFErr;
      path = parent_path(path);
    } else {
      path = join_path(path, steps[i]);
    }
  }
  *out = path;
  return noErr;
}

OSErr resolve_windows_path(std::string_view name, std::string* out) {
  std::vector<std::string> steps;
  size_t start = 3;
  while (start <= name.size()) {
    size_t end = name.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.find('\0') != std::string_view::npos) return bdNamErr;
    if (part == "..") {
      steps.emplace_back();
    } else if (!part.empty() && part != ".") {
      steps.emplace_back(part);
    }
    start = end + 1;
  }
  return walk("/", "/", steps, out);
}

// The steps of a Mac pathname after its volume or its leading colon: "a:b" goes into a then
// b, each further colon goes up one folder, and one colon at the end only marks a folder.
OSErr mac_steps(std::string_view rest, std::vector<std::string>* steps) {
  if (rest.empty()) return noErr;
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t colon = rest.find(':', start);
    parts.push_back(rest.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  if (parts.back().empty()) parts.pop_back();
  for (std::string_view part : parts) {
    if (part.empty()) {
      steps->emplace_back();
    } else if (!valid_mac_name(part)) {
      return bdNamErr;
    } else {
      steps->push_back(mac_to_disk_name(part));
    }
  }
  return noErr;
}

}  // namespace
}  // namespace files

namespace files {

// As resolve_file_path, and the volume the name was resolved on.
OSErr resolve_on_volume(short vRefNum, long dirID, ConstStr255Param name, std::string* path, const Volume** volume) {
  std::string text = from_pascal(name);
  if (is_windows_path(text)) {
    *volume = volume_by_ref(kRootVolumeRef);
    return resolve_windows_path(text, path);
  }

  size_t colon = text.find(':');
  std::vector<std::string> steps;
  if (colon != std::string::npos && colon > 0) {  // a full pathname: "Volume:a:b"
    *volume = volume_by_name(std::string_view(text).substr(0, colon));
    if (*volume == nullptr) return nsvErr;
    OSErr err = mac_steps(std::string_view(text).substr(colon + 1), &steps);
    if (err != noErr) return err;
    return walk((*volume)->root, (*volume)->root, steps, path);
  }

  Directory dir;
  OSErr err = find_directory(vRefNum, dirID, &dir);
  if (err != noErr) return err;
  *volume = dir.volume;
  if (colon == 0) {
    err = mac_steps(std::string_view(text).substr(1), &steps);
  } else if (!text.empty()) {
    if (!valid_mac_name(text)) return bdNamErr;
    steps.push_back(mac_to_disk_name(text));
  }
  if (err != noErr) return err;
  return walk(dir.volume->root, dir.path, steps, path);
}

}  // namespace files

OSErr resolve_file_path(short vRefNum, long dirID, ConstStr255Param name, std::string* path) {
  const files::Volume* volume = nullptr;
  return files::resolve_on_volume(vRefNum, dirID, name, path, &volume);
}

namespace files {

Location location_of_path(const std::string& path, const Volume* on) {
  const Volume* volume = on != nullptr && path_is_under(path, on->root) ? on : volume_of_path(path);
  if (path == volume->root) return Location{path, volume, fsRtParID, volume->name};
  return Location{path, volume, directory_id(*volume, parent_path(path)), disk_to_mac_name(leaf_name(path))};
}

OSErr locate(short vRefNum, long dirID, ConstStr255Param name, Location* out) {
  std::string path;
  const Volume* volume = nullptr;
  OSErr err = resolve_on_volume(vRefNum, dirID, name, &path, &volume);
  if (err != noErr) return err;
  *out = location_of_path(path, volume);
  return noErr;
}

OSErr locate_directory(short vRefNum, long dirID, ConstStr255Param name, Directory* out) {
  if (name == nullptr || name[0] == 0) return find_directory(vRefNum, dirID, out);
  Location where;
  OSErr err = locate(vRefNum, dirID, name, &where);
  if (err != noErr) return err;
  if (!is_directory(where.path)) return dirNFErr;
  *out = Directory{where.volume, directory_id(*where.volume, where.path), where.path};
  return noErr;
}

OSErr posix_error(int error) {
  switch (error) {
    case ENOENT:
      return fnfErr;
    case ENOTDIR:
      return dirNFErr;
    case EACCES:
    case EPERM:
      return permErr;
    case EROFS:
      return wPrErr;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return dskFulErr;
    case EMFILE:
    case ENFILE:
      return tmfoErr;
    case EEXIST:
      return dupFNErr;
    case ENAMETOOLONG:
      return bdNamErr;
    case EBUSY:
    case ENOTEMPTY:
      return fBsyErr;
    default:
      return ioErr;
  }
}

}  // namespace files
