// make_density_tables RESOURCE_FILE: adds the density tables made from the density law to a
// resource file: "DTAB" 1, the 256 densities as 16-bit big-endian values, and "DTAB" 2, the
// inverse table, one byte an entry. The program's byte-order table turns "DTAB" 1 into its own
// order when it is loaded; "DTAB" 2 is bytes and stays as it is.
#include <cstdio>
#include <string>

#include "imagestore/density_tables.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

constexpr ResType density_table_type = four_cc("DTAB");
constexpr short density_table_id = 1, inverse_table_id = 2;

bool fail(const char* what) {
  std::fprintf(stderr, "make_density_tables: %s\n", what);
  return false;
}

Handle density_resource() {
  int16_t density[256];
  make_density_table(density);
  Handle resource = NewHandle(sizeof density);
  if (resource == nullptr) return nullptr;
  uint8_t* bytes = reinterpret_cast<uint8_t*>(*resource);
  for (int value = 0; value < 256; ++value) {
    bytes[2 * value] = uint8_t(uint16_t(density[value]) >> 8);
    bytes[2 * value + 1] = uint8_t(density[value]);
  }
  return resource;
}

Handle inverse_resource() {
  const int32_t count = generated_inverse_count();
  Handle resource = NewHandle(count);
  if (resource != nullptr) make_inverse_density_table(reinterpret_cast<uint8_t*>(*resource), count);
  return resource;
}

bool add_table(Handle table, short id) {
  if (table == nullptr) return fail("out of memory");
  if (Get1Resource(density_table_type, id) != nullptr) return fail("the file already holds density tables");
  const Str255 no_name = {0};
  AddResource(table, density_table_type, id, no_name);
  if (ResError() != noErr) return fail("cannot add a density table");
  WriteResource(table);
  return true;
}

bool add_density_tables(const std::string& path) {
  const short file = open_resource_file_at(path, fsRdWrPerm);
  if (file == -1) return fail("cannot open the resource file");
  if (!add_table(density_resource(), density_table_id) || !add_table(inverse_resource(), inverse_table_id)) return false;
  CloseResFile(file);
  if (ResError() != noErr) return fail("cannot write the resource file");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_density_tables RESOURCE_FILE\n");
    return 2;
  }
  return add_density_tables(argv[1]) ? 0 : 1;
}
