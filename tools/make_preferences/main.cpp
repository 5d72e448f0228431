// make_preferences FOLDER: makes the preferences file that ships in the program's folder, under
// the name that TARNWICK.RSR (in the same folder) gives it, holding the settings a first start
// would make: the preferences record, the shape defaults, no saved folders and the undo depth,
// the gradations it holds as the first gradation library, a few stored formulas and the first
// lighting sets.
#include <cstdio>
#include <filesystem>
#include <string>

#include "shell/preferences.h"
#include "shell/saved_folders.h"
#include "tools/make_preferences/default_formulas.h"
#include "tools/make_preferences/default_gradations.h"
#include "tools/make_preferences/default_lighting.h"
#include "toolbox/files.h"
#include "toolbox/resources.h"

namespace {
constexpr short file_names_list = 3, preferences_file_item = 8;

bool fail(const char* what) {
  std::fprintf(stderr, "make_preferences: %s\n", what);
  return false;
}

bool make_preferences(const std::string& folder) {
  const short program_resources = open_resource_file_at(folder + "/TARNWICK.RSR", fsRdPerm);
  if (program_resources == -1) return fail("cannot open TARNWICK.RSR");
  Str255 name;
  GetIndString(name, file_names_list, preferences_file_item);
  if (name[0] == 0) return fail("TARNWICK.RSR names no preferences file");
  const std::string path = folder + "/" + std::string(reinterpret_cast<const char*>(name + 1), name[0]);
  std::filesystem::remove(path);
  if (create_resource_file_at(path) != noErr) return fail("cannot create the preferences file");
  const short preferences_file = open_resource_file_at(path, fsRdWrPerm);
  if (preferences_file == -1) return fail("cannot open the new preferences file");
  set_pref_u16_le(pref_memory_flags, memory_flag_porting_option);
  load_preferences(preferences_file, program_resources);
  load_shape_preferences(preferences_file);
  write_saved_folders(preferences_file);
  if (!write_default_gradations(preferences_file)) return fail("cannot write the default gradations");
  if (!write_default_formulas(preferences_file)) return fail("cannot write the default formulas");
  if (!write_default_lighting(preferences_file)) return fail("cannot write the default lighting sets");
  CloseResFile(preferences_file);
  if (ResError() != noErr) return fail("cannot write the preferences file");
  CloseResFile(program_resources);
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_preferences FOLDER\n");
    return 2;
  }
  return make_preferences(argv[1]) ? 0 : 1;
}
