// make_default_papers FOLDER: makes the default paper library in the program's folder, under the
// name that TARNWICK.RSR (in the same folder) gives it, from papers of the paper generator.
#include <cstdio>
#include <filesystem>
#include <string>

#include "materials/paper.h"
#include "materials/paper_generator.h"
#include "shell/pstrings.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

// Each entry makes one paper resource, named by name and rendered from spacing, angle and surface.
struct default_paper {
  const char* name;
  int16_t surface;
  float spacing;
  float angle;
};

// This is π/4, the angle of two of the papers.
constexpr float quarter_pi = 0.785398163f;

// Each paper is added in this order, and each gets the id that Unique1ID picks when it is added.
constexpr default_paper default_papers[] = {
    {"Basic Paper", 1, 6.0f, 0.5f},
    {"Fine Dots", 6, 4.0f, quarter_pi},
    {"Laid Lines", 3, 6.0f, 0.0f},
    {"Diamond Screen", 4, 8.0f, quarter_pi},
    {"Coarse Weave", 5, 12.0f, 0.3f},
    {"Ripple Board", 7, 10.0f, 0.2f},
};

// These are the string list and the item in it that GetIndString reads to get the library's file
// name.
constexpr short default_names_list = 3, default_paper_library_item = 4;

bool fail(const char* what) {
  std::fprintf(stderr, "make_default_papers: %s\n", what);
  return false;
}

// TARNWICK.RSR is opened first so that GetIndString can find the name in it. The library is opened
// after it, so AddResource then puts the papers into the library.
bool make_library(const std::string& folder) {
  const short program_resources = open_resource_file_at(folder + "/TARNWICK.RSR", fsRdPerm);
  if (program_resources == -1) return fail("cannot open TARNWICK.RSR");
  Str255 name;
  GetIndString(name, default_names_list, default_paper_library_item);
  if (name[0] == 0) return fail("TARNWICK.RSR names no default paper library");
  // name is a Pascal string: its first byte is the length and the characters follow it.
  std::string file_name(reinterpret_cast<const char*>(name + 1), name[0]);
  const std::string path = folder + "/" + file_name;
  // Any library left by an earlier run is deleted first; remove returns false without throwing
  // when there is no file.
  std::filesystem::remove(path);
  if (create_resource_file_at(path) != noErr) return fail("cannot create the library");
  const short library = open_resource_file_at(path, fsRdWrPerm);
  if (library == -1) return fail("cannot open the new library");
  use_paper_byte_order();
  for (const default_paper& paper : default_papers) {
    Handle grain = render_generated_paper(paper.spacing, paper.angle, paper.surface);
    if (grain == nullptr) return fail("the generator ran out of memory");
    Str255 paper_name;
    // snprintf cuts the name to fit the buffer, and c_to_pstr then turns it in place into a
    // length-prefixed string.
    std::snprintf(reinterpret_cast<char*>(paper_name), sizeof paper_name, "%s", paper.name);
    c_to_pstr(reinterpret_cast<char*>(paper_name));
    AddResource(grain, grain_paper_type, Unique1ID(grain_paper_type), paper_name);
    if (ResError() != noErr) return fail("cannot add a paper");
    WriteResource(grain);
  }
  CloseResFile(library);
  // The file is only written out when it is closed, so the write error shows up here.
  if (ResError() != noErr) return fail("cannot write the library");
  CloseResFile(program_resources);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_default_papers FOLDER\n");
    return 2;
  }
  // The exit code is 0 on success, 1 when the library fails and 2 for a wrong argument count.
  return make_library(argv[1]) ? 0 : 1;
}
