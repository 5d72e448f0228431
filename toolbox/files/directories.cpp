/*
 * Keeps one process-wide table that maps classic volume reference numbers, directory ids and
 * working-directory numbers onto POSIX folders. The table is built on the first query by
 * ensure_file_manager through init_file_manager. Directory ids are issued the first time a path is
 * seen and are kept until the table is rebuilt, so an id stays tied to one path for the run.
 * Working directories are slots numbered from a fixed negative base; closing one zeroes its slot,
 * and the zeroed slot is reused later. find_directory turns a (reference, id) pair into a volume,
 * id and path, with 0 meaning the default, and the working-directory and default-directory calls
 * all go through it; the path helpers at the end touch no table state.
 */
#include "toolbox/files/directories.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "toolbox/files/names.h"
#include "toolbox/files.h"

namespace files {

namespace {

// A working-directory number is this base plus its slot index, so slot 0 is -32000 and slot 5 is
// -31995. With at most 400 slots the highest number is -31601, still far below the small negative
// volume refs.
constexpr short kFirstWorkingDirectoryRef = -32000;
constexpr long kFirstDirectoryId = 16;  // ids below are the toolbox's reserved ones
constexpr size_t kMaxWorkingDirectories = 400;

struct Table {
  // Set only by init_file_manager; ensure_file_manager tests it so the table is built once.
  bool ready = false;
  std::vector<Volume> volumes;
  std::vector<std::string> directory_paths;  // by id - kFirstDirectoryId
  // The reverse of directory_paths, so a path asked for twice keeps its first id.
  std::unordered_map<std::string, long> directory_ids;
  std::vector<WorkingDirectory> working_directories;
  // The root volume's root folder until init_file_manager sets the real default.
  DefaultDirectory default_dir{kRootVolumeRef, fsRtDirID};
};

// A function-local static, so the table exists on first use whatever the order of static
// initialisation.
Table& table() {
  static Table t;
  return t;
}

// The folder of a directory id on a volume, or nothing when the id is unknown, lies
// outside the volume or no longer names a folder.
bool directory_path(const Volume& volume, long dir_id, std::string* path) {
  // A root never gets an entry in directory_paths because directory_id answers fsRtDirID for it,
  // so the root is resolved here without a lookup.
  if (dir_id == fsRtDirID) {
    *path = volume.root;
    return true;
  }
  const Table& t = table();
  // Only issued ids pass: with three paths issued, ids 16 to 18 are known and 19 is not.
  if (dir_id < kFirstDirectoryId || dir_id - kFirstDirectoryId >= long(t.directory_paths.size())) return false;
  const std::string& p = t.directory_paths[dir_id - kFirstDirectoryId];
  // Ids are shared by all volumes, so an id whose path lies outside this volume's root is refused
  // here. A folder removed since its id was issued is refused too.
  if (!path_is_under(p, volume.root) || !is_directory(p)) return false;
  *path = p;
  return true;
}

}  // namespace

// Root "/a/b" accepts "/a/b" and "/a/b/c" but not "/a/bc". Root "/" accepts any path that begins
// with '/'.
bool path_is_under(const std::string& path, const std::string& root) {
  if (root == "/") return !path.empty() && path[0] == '/';
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

// If current_path fails it returns an empty path, and init_file_manager then starts the default at
// "/".
void ensure_file_manager() {
  if (table().ready) return;
  const char* home = std::getenv("TARNWICK_HOME");
  std::error_code ec;
  init_file_manager(home != nullptr ? home : "", std::filesystem::current_path(ec).string());
}

// Volumes keep their insertion order: index 0 is the root volume, and index 1 is the home volume
// when it exists.
const Volume* volume_at(int index) {
  ensure_file_manager();
  const auto& v = table().volumes;
  return index >= 0 && index < int(v.size()) ? &v[index] : nullptr;
}

const Volume* volume_by_ref(short ref) {
  ensure_file_manager();
  for (const Volume& v : table().volumes) {
    if (v.ref == ref) return &v;
  }
  return nullptr;
}

const Volume* volume_by_name(std::string_view name) {
  ensure_file_manager();
  for (const Volume& v : table().volumes) {
    if (same_mac_name(v.name, name)) return &v;
  }
  return nullptr;
}

// Innermost wins: with roots "/" and "/home/u/x", a path under the second picks it because its
// root is longer. A relative path matches no root and gives nullptr.
const Volume* volume_of_path(const std::string& path) {
  ensure_file_manager();
  const Volume* best = nullptr;
  for (const Volume& v : table().volumes) {
    if (path_is_under(path, v.root) && (best == nullptr || v.root.size() > best->root.size())) best = &v;
  }
  return best;
}

// Ids are keyed by the path alone, so one folder reached through two volumes gets a single id. The
// volume only decides whether the path is its root.
long directory_id(const Volume& volume, const std::string& path) {
  if (path == volume.root) return fsRtDirID;
  Table& t = table();
  auto found = t.directory_ids.find(path);
  if (found != t.directory_ids.end()) return found->second;
  // The next id is 16 plus the count already issued: the fourth new path gets 19, which is also
  // its index 3 in directory_paths once it is pushed.
  long id = kFirstDirectoryId + long(t.directory_paths.size());
  t.directory_paths.push_back(path);
  t.directory_ids.emplace(path, id);
  return id;
}

OSErr find_directory(short vRefNum, long dirID, Directory* out) {
  ensure_file_manager();
  short ref = vRefNum;
  long id = dirID;
  // vRefNum 0 takes the default's reference. The default's dir id is used only when the caller's
  // dirID is also 0, so a non-zero dirID applies on the default volume.
  if (ref == 0) {
    ref = table().default_dir.ref;
    if (id == 0) id = table().default_dir.dir_id;
  }
  const Volume* volume = nullptr;
  // The default ref may itself be a working directory, so this test comes after that substitution.
  // A working directory supplies its volume, and also its folder unless a dirID was given.
  if (const WorkingDirectory* wd = working_directory(ref)) {
    volume = volume_by_ref(wd->volume_ref);
    if (id == 0) id = wd->dir_id;
  } else {
    volume = volume_by_ref(ref);
  }
  if (volume == nullptr) return nsvErr;
  // A plain volume reference with no dirID names that volume's root.
  if (id == 0) id = fsRtDirID;
  std::string path;
  if (!directory_path(*volume, id, &path)) return dirNFErr;
  *out = Directory{volume, id, path};
  return noErr;
}

OSErr open_working_directory(short vRefNum, long dirID, long owner, short* wd_ref) {
  Directory dir;
  OSErr err = find_directory(vRefNum, dirID, &dir);
  if (err != noErr) return err;
  auto& wds = table().working_directories;
  // The same volume, folder and owner give back the existing number, so repeated opens do not use
  // up slots.
  for (size_t i = 0; i < wds.size(); ++i) {
    if (wds[i].volume_ref == dir.volume->ref && wds[i].dir_id == dir.id && wds[i].owner == owner) {
      *wd_ref = short(kFirstWorkingDirectoryRef + int(i));
      return noErr;
    }
  }
  for (size_t i = 0; i < wds.size(); ++i) {  // reuse a closed slot
    // Volume refs are negative, so a zero volume_ref marks only a slot that
    // close_working_directory cleared.
    if (wds[i].volume_ref == 0) {
      wds[i] = WorkingDirectory{dir.volume->ref, dir.id, owner};
      *wd_ref = short(kFirstWorkingDirectoryRef + int(i));
      return noErr;
    }
  }
  // Checked only when no slot is free: opening a 401st live working directory gives tmwdoErr.
  if (wds.size() >= kMaxWorkingDirectories) return tmwdoErr;
  wds.push_back(WorkingDirectory{dir.volume->ref, dir.id, owner});
  *wd_ref = short(kFirstWorkingDirectoryRef + int(wds.size()) - 1);
  return noErr;
}

// Unknown, out-of-range and already closed numbers all fail the lookup, so a second close of the
// same number gives nsvErr.
OSErr close_working_directory(short wd_ref) {
  if (working_directory(wd_ref) == nullptr) return nsvErr;
  table().working_directories[wd_ref - kFirstWorkingDirectoryRef] = WorkingDirectory{};
  return noErr;
}

bool is_working_directory_ref(short ref) { return working_directory(ref) != nullptr; }

const WorkingDirectory* working_directory(short wd_ref) {
  ensure_file_manager();
  int index = wd_ref - kFirstWorkingDirectoryRef;
  const auto& wds = table().working_directories;
  // A volume ref lands far out of range (-1 gives index 31999), so volume refs never read as
  // working directories.
  if (index < 0 || index >= int(wds.size()) || wds[index].volume_ref == 0) return nullptr;
  return &wds[index];
}

short nth_working_directory(int n) {
  ensure_file_manager();
  const auto& wds = table().working_directories;
  int seen = 0;
  for (size_t i = 0; i < wds.size(); ++i) {
    // Counts only open slots, from 1: with slots open, closed, open, n=2 gives slot 2, which is
    // -31998. An n of zero or less never matches and gives 0.
    if (wds[i].volume_ref != 0 && ++seen == n) return short(kFirstWorkingDirectoryRef + int(i));
  }
  return 0;
}

DefaultDirectory default_directory() {
  ensure_file_manager();
  return table().default_dir;
}

OSErr set_default_directory(short vRefNum, long dirID) {
  Directory dir;
  OSErr err = find_directory(vRefNum, dirID, &dir);
  if (err != noErr) return err;
  // A working directory is kept as itself, so that GetVol gives it back.
  if (vRefNum != 0 && dirID == 0 && is_working_directory_ref(vRefNum)) {
    table().default_dir = DefaultDirectory{vRefNum, 0};
  } else {
    // Otherwise the resolved pair is stored, so a working directory given with an explicit dirID
    // is kept as its volume and folder.
    table().default_dir = DefaultDirectory{dir.volume->ref, dir.id};
  }
  return noErr;
}

std::string normalised_path(const std::string& path) {
  std::error_code ec;
  // weakly_canonical resolves symbolic links in the part that exists and keeps the rest as
  // written.
  std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

std::string parent_path(const std::string& path) {
  size_t slash = path.rfind('/');
  // The parent of "/a" is "/", and so is the parent of "/" or of a path with no slash.
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

std::string leaf_name(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string join_path(const std::string& folder, std::string_view disk_name) {
  std::string out = folder;
  // Joining "/" with "x" gives "/x", with no doubled slash.
  if (out.empty() || out.back() != '/') out += '/';
  out += disk_name;
  return out;
}

bool is_directory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace files

void init_file_manager(const std::string& home, const std::string& default_directory) {
  using namespace files;
  // A write past the process's file-size limit is a full disk to the caller (EFBIG), not the
  // end of the program.
  std::signal(SIGXFSZ, SIG_IGN);
  Table& t = table();
  // Replacing the whole table drops every directory id and working-directory number issued before.
  t = Table{};
  t.ready = true;
  t.volumes.push_back(Volume{kRootVolumeRef, "Root", "/"});
  // The home volume is added only when its folder exists, so an unset or missing home leaves the
  // root volume alone.
  if (!home.empty() && is_directory(home)) t.volumes.push_back(Volume{kHomeVolumeRef, "Tarnwick", normalised_path(home)});
  std::string start = default_directory.empty() ? "/" : normalised_path(default_directory);
  // Any start beginning with '/' lies under the root volume. The home volume wins when start lies
  // inside its folder.
  const Volume* volume = volume_of_path(start);
  // directory_id answers fsRtDirID when start is the volume's root itself.
  t.default_dir = DefaultDirectory{volume->ref, directory_id(*volume, start)};
}
