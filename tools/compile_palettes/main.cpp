// compile_palettes PROGRAM_FOLDER LIST RESOURCE_FILE: compiles the artwork documents that the list
// names (one a line, "document name:file name" or a file name, relative to the list's folder)
// into the palette resources of the resource file, which is made when missing. The program's
// resource file in PROGRAM_FOLDER gives the menus and texts the palettes use. The resource file
// changes only when every document compiled and every palette packed; the compiler's messages
// go to standard error.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fileformats/install_fileformats.h"
#include "fileformats/file_type_table.h"
#include "fileformats/resource_byte_order.h"
#include "imagestore/tiles/tile_store.h"
#include "palettes/button_pieces.h"
#include "palettes/compiler/palette_rebuild.h"
#include "palettes/control_tables.h"
#include "palettes/palette_windows.h"
#include "shell/main_loop/window_objects.h"
#include "shell/messages.h"
#include "shell/text_file.h"
#include "toolbox/files.h"
#include "toolbox/host/headless.h"
#include "toolbox/host/host.h"
#include "toolbox/menus.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"
#include "toolbox/screen.h"
#include "toolbox/windows.h"

namespace {

const message_presenter to_standard_error = {
    [](int16_t n) -> int16_t {
      std::fprintf(stderr, "compile_palettes: message %d\n", n);
      return 1;
    },
    [](const char* text) { std::fprintf(stderr, "compile_palettes: %s\n", text); },
};

bool start(const std::string& program_folder) {
  init_file_manager(program_folder, std::filesystem::current_path().string());
  set_resource_flip(resource_flip_callback, swap_type_table);
  if (open_resource_file_at(program_folder + "/TARNWICK.RSR", fsRdPerm) == -1) return false;
  if (!screen_open(1024, 768)) return false;
  host_set(headless_host());
  InitGraf();
  InitWindows();
  InitMenus();
  if (!make_window_object_ring()) return false;
  set_message_presenter(&to_standard_error);
  alerts_quiet = true;
  register_program_file_types();
  install_fileformats();
  init_tile_pool();
  register_control_handlers();
  install_palette_window_class();
  return true;
}

bool read_list(const std::string& path, std::vector<listed_document>* documents) {
  short folder = 0;
  OSType type = 0;
  Str255 name;
  if (!file_reference_of_path(path, &folder, &type, name)) return false;
  std::string text_name(reinterpret_cast<const char*>(name + 1), name[0]);
  if (read_named_text_file(text_name.c_str(), folder) != text_loaded) return false;
  *documents = listed_documents(std::filesystem::absolute(path).parent_path().string());
  free_text_file();
  return true;
}

short open_output(const std::string& path) {
  if (!std::filesystem::exists(path) && create_resource_file_at(path) != noErr) return -1;
  return open_resource_file_at(path, fsRdWrPerm);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: compile_palettes PROGRAM_FOLDER LIST RESOURCE_FILE\n");
    return 2;
  }
  if (!start(argv[1])) {
    std::fprintf(stderr, "compile_palettes: the program's resources in %s cannot be used\n", argv[1]);
    return 1;
  }
  std::vector<listed_document> documents;
  if (!read_list(argv[2], &documents)) {
    std::fprintf(stderr, "compile_palettes: the list %s cannot be read\n", argv[2]);
    return 1;
  }
  const short output = open_output(argv[3]);
  if (output == -1) {
    std::fprintf(stderr, "compile_palettes: the resource file %s cannot be opened\n", argv[3]);
    return 1;
  }
  load_standard_button_pieces();
  std::string failed;
  const bool rebuilt = rebuild_palette_resources(documents, false, output, &failed);
  if (!rebuilt) report_rebuild_failure(failed);
  CloseResFile(output);
  return rebuilt ? 0 : 1;
}
