// Resource files: the map and every resource in it through the program's byte-order table, then
// each reader of the program's own resource files over the same bytes: the preferences file, a
// paper library, a gradation library, an interface file and a folder's preview file.
#include <cstdint>

#include "fileformats/preview_pictures.h"
#include "materials/gradations/grad_fill.h"
#include "materials/gradations/grad_library.h"
#include "materials/gradations/grad_ramp.h"
#include "materials/gradations/gradation.h"
#include "materials/paper.h"
#include "materials/paper_library.h"
#include "shell/preferences.h"
#include "shell/saved_folders.h"
#include "shell/settings_dialogs/preference_dialogs.h"
#include "tests/fuzz/fuzz_support.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"

namespace {

// The string list, and the item in it, that GetIndString reads to name the preview file.
constexpr short file_names_list = 3, preview_file_item = 13;

// A 48 x 64, 32-bit off-screen world made once in LLVMFuzzerInitialize; the previews are drawn
// into it.
GWorldPtr world = nullptr;

// Reads the whole map: every type, and every resource of each type by its 1-based index, with its
// info, attributes and size.
void walk_every_resource(const std::string& name) {
  const short file = open_resource_file_at(fuzz_folder() + name, fsRdPerm);
  if (file < 0) return;
  // Making the file current limits the Count1 and Get1 calls to this file alone, not the program's
  // files below it.
  UseResFile(file);
  for (short t = 1; t <= Count1Types(); ++t) {
    ResType type = 0;
    Get1IndType(&type, t);
    for (short i = 1; i <= Count1Resources(type); ++i) {
      if (Handle h = Get1IndResource(type, i)) {
        short id;
        ResType its_type;
        Str255 its_name;
        GetResInfo(h, &id, &its_type, its_name);
        GetResAttrs(h);
        SizeResource(h);
      }
    }
  }
  CloseResFile(file);
}

// The file is opened with read-write permission, and the same reference is handed to the three
// readers in turn.
void read_as_preferences(const std::string& name) {
  const short file = open_resource_file_at(fuzz_folder() + name, fsRdWrPerm);
  if (file < 0) return;
  load_preferences(file, fuzz_program_resources());
  load_shape_preferences(file);
  read_saved_folders(file, folder_ref{0, 0});
  CloseResFile(file);
}

void read_as_paper_library(const std::string& name) {
  Str255 pname;
  fuzz_pname(name, pname);
  if (!open_paper_library(pname, 0)) return;
  const short saved = CurResFile();
  UseResFile(current_paper.library_ref);
  // The flat flag chooses which of the two resource types holds the papers.
  const ResType type = current_paper.flat ? flat_paper_type : grain_paper_type;
  const short count = Count1Resources(type);
  Str255 paper_names[4];
  short names = 0;
  // At most four names are taken, so a map with many entries costs bounded time.
  for (short i = 1; i <= count && names < 4; ++i) {
    // Loading is off only around this call, so only the map entry is read for the name and later
    // loads read their data again.
    SetResLoad(false);
    Handle h = Get1IndResource(type, i);
    SetResLoad(true);
    if (h == nullptr) continue;
    short id;
    ResType its_type;
    GetResInfo(h, &id, &its_type, paper_names[names++]);
  }
  // Restores the previous current file before the papers are loaded by name.
  UseResFile(saved);
  for (short i = 0; i < names; ++i) {
    if (!load_paper(paper_names[i])) continue;
    uint8_t row[64];
    // The row buffer holds 64 bytes, matching the width of 64 passed here.
    paper_grain_row(3, 5, 64, row);
  }
  // The reference and the grain are closed and cleared, so that the next input's open starts
  // without stale state and fuzz_run finds no block left.
  CloseResFile(current_paper.library_ref);
  current_paper.library_ref = -1;
  if (current_paper.grain) DisposeHandle(current_paper.grain);
  current_paper.grain = nullptr;
}

// Every gradation made current by its name, its ramp built and a row filled in each kind.
void read_as_gradation_library(const std::string& name) {
  Str255 pname;
  fuzz_pname(name, pname);
  if (!open_grad_library(pname, 0)) return;
  const short saved = CurResFile();
  UseResFile(grad_library.ref);
  const short count = Count1Resources(gradation_type);
  Str255 names[4];
  short found = 0;
  for (short i = 1; i <= count && found < 4; ++i) {
    SetResLoad(false);
    Handle h = Get1IndResource(gradation_type, i);
    SetResLoad(true);
    if (h == nullptr) continue;
    short id;
    ResType its_type;
    GetResInfo(h, &id, &its_type, names[found++]);
  }
  UseResFile(saved);
  uint32_t row[48];
  for (short i = 0; i < found; ++i) {
    // A gradation is skipped when selecting it by name or building its ramp fails.
    if (!select_gradation_named(names[i]) || !build_grad_ramp()) continue;
    grad_fill_area area;
    // The fill area is 9 by 48, and row holds 48 entries, matching the width handed to
    // fill_grad_row.
    area.bounds = {0, 0, 9, 48};
    area.seed = {20, 4};
    // Each of kinds 0 to 3 runs through both the area fill and the row fill.
    for (int16_t kind = 0; kind < 4; ++kind) {
      current_gradation.kind = kind;
      grad_fill_rect(area);
      fill_grad_row(row, 0, 3, 48);
    }
  }
  CloseResFile(grad_library.ref);
  grad_library.ref = -1;
  if (current_gradation.record) DisposeHandle(current_gradation.record);
  current_gradation = {};
  // The ramp is kept for the run once made; the harness gives it back after each input.
  if (grad_ramp.entries) DisposePtr(reinterpret_cast<Ptr>(grad_ramp.entries));
  grad_ramp = {};
}

void read_as_interface_file(const std::string& name) {
  Str255 pname;
  fuzz_pname(name, pname);
  // Starts from the defaults so that the loader fills in a complete record.
  interface_settings settings = default_interface_settings;
  load_interface_file(pname, 0, -1, &settings);
}

// The preview of the image that the file's first picture is named after, drawn as the open
// dialog draws it.
void read_as_preview_file(const std::string& name) {
  // The length byte stays zero unless a first PICT resource gives its name.
  Str255 image_name = {0};
  const short file = open_resource_file_at(fuzz_folder() + name, fsRdPerm);
  if (file < 0) return;
  UseResFile(file);
  // Loading is off because only the name of the first picture is needed.
  SetResLoad(false);
  if (Handle first = Get1IndResource(four_cc("PICT"), 1)) {
    short id;
    ResType type;
    GetResInfo(first, &id, &type, image_name);
  }
  SetResLoad(true);
  CloseResFile(file);
  // The program's resources are made current again before the preview is read.
  UseResFile(fuzz_program_resources());
  PicHandle picture = read_preview_picture(0, 0, image_name);
  if (picture == nullptr) return;
  CGrafPtr saved_port;
  GDHandle saved_device;
  GetGWorld(&saved_port, &saved_device);
  SetGWorld(world, nullptr);
  const Rect area = {1, 1, 47, 63};
  // Fits the picture's frame into the world less a one-pixel border.
  const Rect fitted = fit_preview((**picture).picFrame, area);
  DrawPicture(picture, &fitted);
  SetGWorld(saved_port, saved_device);
  KillPicture(picture);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_start();
  const Rect bounds = {0, 0, 48, 64};
  if (NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0) != noErr) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Str255 preview_name;
  GetIndString(preview_name, file_names_list, preview_file_item);
  // Converts the Pascal string, a length byte followed by the characters, into a std::string.
  const std::string preview(reinterpret_cast<const char*>(preview_name + 1), preview_name[0]);
  // The same bytes are written under every name, so each reader sees the whole input.
  for (const std::string& name : {std::string("fuzz.rsr"), std::string("fuzz.prf"), std::string("fuzz.pap"),
                                  std::string("fuzz.grd"), std::string("fuzz.ifc"), preview})
    fuzz_put_file(name, data, size);
  // Made after the files are written, so writing them is not counted; its destructor checks the
  // heap after all six readers have run.
  fuzz_run run;
  walk_every_resource("fuzz.rsr");
  read_as_preferences("fuzz.prf");
  read_as_paper_library("fuzz.pap");
  read_as_gradation_library("fuzz.grd");
  read_as_interface_file("fuzz.ifc");
  read_as_preview_file(preview);
  // Leaves the program's resources current for the next input.
  UseResFile(fuzz_program_resources());
  return 0;
}
