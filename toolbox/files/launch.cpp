// The program's launch parameters: its name and the files it was started with.
#include <filesystem>
#include <system_error>
#include <vector>

#include "toolbox/files.h"
#include "toolbox/files/directories.h"
#include "toolbox/files/file_types.h"
#include "toolbox/files/names.h"
#include "toolbox/files/paths.h"
#include "toolbox/memory.h"

namespace {

// Filled by set_launch_files and read by GetAppParms; the paths are kept as given.
struct LaunchFiles {
  short message = 0;
  std::vector<std::string> paths;
};

LaunchFiles& launch_files() {
  static LaunchFiles files;
  return files;
}

void append(std::vector<char>* bytes, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  bytes->insert(bytes->end(), p, p + size);
}

}  // namespace

bool file_reference_of_path(const std::string& path, short* working_directory, OSType* type, StringPtr name) {
  using namespace files;
  Directory folder;
  // A relative path is taken from the default directory. An empty path, or a default that no
  // longer resolves, fails.
  if (path.empty() || find_directory(0, 0, &folder) != noErr) return false;
  const std::string full = normalised_path(path[0] == '/' ? path : join_path(folder.path, path));
  std::error_code error;
  if (!std::filesystem::is_regular_file(full, error)) return false;
  Location where = location_of_path(full, nullptr);
  if (where.path == where.volume->root) return false;
  // Owner 0 and the same folder reuse one number, so launch files in one folder share a working
  // directory.
  if (open_working_directory(where.volume->ref, where.parent_id, 0, working_directory) != noErr) return false;
  *type = file_type_of(where.path).type;
  to_pascal(where.mac_name, name);
  return true;
}

void set_launch_files(short message, const std::vector<std::string>& paths) {
  launch_files() = LaunchFiles{message, paths};
}

// The block holds the message and the count as shorts, then for each file its working-directory
// number, type, a zero version and its length-prefixed name. All values are in the host's byte
// order.
void GetAppParms(StringPtr apName, short* apRefNum, Handle* apParam) {
  using namespace files;
  if (apName != nullptr) to_pascal("Tarnwick", apName);
  if (apRefNum != nullptr) *apRefNum = 0;
  if (apParam == nullptr) return;

  // Files that cannot be reached (gone, or their folder unknown) are left out.
  std::vector<char> entries;
  short count = 0;
  for (const std::string& path : launch_files().paths) {
    short wd = 0;
    OSType type = 0;
    Str255 name;
    if (!file_reference_of_path(path, &wd, &type, name)) continue;
    short version = 0;
    append(&entries, &wd, sizeof wd);
    append(&entries, &type, sizeof type);
    append(&entries, &version, sizeof version);
    append(&entries, name, name[0] + 1);
    // Entries stay at even lengths: a 4-character name takes 5 bytes and gets a zero pad, while a
    // 5-character name takes 6 and gets none.
    if ((name[0] + 1) % 2 != 0) entries.push_back(0);
    ++count;
  }
  std::vector<char> bytes;
  append(&bytes, &launch_files().message, sizeof(short));
  append(&bytes, &count, sizeof count);
  bytes.insert(bytes.end(), entries.begin(), entries.end());
  Handle h = NewHandle(Size(bytes.size()));
  // If NewHandle fails nothing is copied and the caller receives nullptr.
  if (h != nullptr) BlockMove(bytes.data(), *h, Size(bytes.size()));
  *apParam = h;
}
