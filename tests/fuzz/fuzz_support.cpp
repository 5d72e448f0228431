#include "tests/fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "fileformats/file_type_table.h"
#include "fileformats/image_kinds.h"
#include "fileformats/resource_byte_order.h"
#include "floaters/floater_records.h"
#include "imagestore/layers/layer_neighbours.h"
#include "shell/messages.h"
#include "toolbox/cursors.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"

namespace {

std::string folder;
short system_resources = -1;  // ASIPORT.RSR: the toolbox's cursors, patterns and dialogs
short program_resources = -1;
int32_t shown = 0;

int16_t count_message(int16_t) {
  ++shown;
  return 1;
}
void ignore_diagnostic(const char*) {}
const message_presenter counting_presenter = {count_message, ignore_diagnostic};

// Loads every resource of the program's two files, so a run that finds one purged by an earlier
// run, or that is the first to use one (a reader's watch cursor), does not count its loading
// against itself.
void load_program_resources() {
  const short saved = CurResFile();
  for (const short file : {system_resources, program_resources}) {
    UseResFile(file);
    for (short t = 1; t <= Count1Types(); ++t) {
      ResType type;
      Get1IndType(&type, t);
      for (short i = 1; i <= Count1Resources(type); ++i) Get1IndResource(type, i);
    }
  }
  UseResFile(saved);
}

// Makes the cursor of every CURS resource once: the toolbox keeps each cursor it makes for the
// rest of the program, so a reader's first watch cursor is no block it left behind.
void make_program_cursors() {
  for (short i = 1; i <= CountResources(four_cc("CURS")); ++i) {
    short id = 0;
    ResType type;
    Str255 name;
    GetResInfo(GetIndResource(four_cc("CURS"), i), &id, &type, name);
    GetCursor(id);
  }
}

void remove_folder() { std::filesystem::remove_all(folder); }

}  // namespace

void fuzz_start() {
  if (!folder.empty()) return;
  char pattern[] = "/tmp/tarnwick-fuzz-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    std::perror("fuzz: mkdtemp");
    std::abort();
  }
  folder = std::string(pattern) + "/";
  std::atexit(remove_folder);
  init_file_manager(folder, folder);
  InitGraf();
  set_message_presenter(&counting_presenter);
  set_resource_flip(resource_flip_callback, swap_type_table);
  register_program_file_types();
  install_image_readers();
  // As in the program: a document's reference floaters give back their sources.
  layer_neighbours.release_image_item = release_image_record;
  const char* home = std::getenv("TARNWICK_HOME");
  const std::string program_folder = home != nullptr ? home : TARNWICK_BINARY_DIR;
  // Read-only, both: a run must never change the program's own files.
  system_resources = open_resource_file_at(program_folder + "/ASIPORT.RSR", fsRdPerm);
  if (system_resources < 0 || open_resource_file_at(program_folder + "/TARNWICK.RSR", fsRdPerm) < 0) {
    std::fprintf(stderr, "fuzz: the program's resource files are not in %s\n", program_folder.c_str());
    std::abort();
  }
  program_resources = CurResFile();
  load_program_resources();
  make_program_cursors();
}

const std::string& fuzz_folder() { return folder; }
short fuzz_program_resources() { return program_resources; }
int32_t fuzz_messages_shown() { return shown; }

void fuzz_put_file(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream out(folder + name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

void fuzz_pname(const std::string& name, Str255 out) {
  out[0] = uint8_t(std::min<size_t>(name.size(), 255));
  std::memcpy(out + 1, name.data(), out[0]);
}

fuzz_run::fuzz_run() : saved_budget_(heap_budget()), in_use_(heap_bytes_in_use()) {
  heap_budget_set(in_use_ + fuzz_reader_budget);
}

fuzz_run::~fuzz_run() {
  UseResFile(program_resources);
  load_program_resources();
  const Size left = heap_bytes_in_use() - in_use_ - allowed_;
  heap_budget_set(saved_budget_);
  if (left > 0) {
    std::fprintf(stderr, "fuzz: the reader left %ld bytes of blocks behind\n", long(left));
    std::abort();
  }
}
