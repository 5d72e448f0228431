// Damaged resource files are refused with an error, never read outside the file.
#include <fstream>
#include <iterator>

#include "tests/toolbox/resources_fixture.h"
#include "toolbox/resources/big_endian.h"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The value is stored big-endian, like the resource file's own fields.
void patch32(std::string& file, size_t at, uint32_t value) { store_be32(reinterpret_cast<uint8_t*>(&file[at]), value); }
// The high byte is written first, matching the file's big-endian fields.
void patch16(std::string& file, size_t at, uint16_t value) {
  file[at] = char(value >> 8);
  file[at + 1] = char(value);
}

struct Damage {
  const char* what;
  // apply damages a copy of the good file in place and receives the map's offset for the damages
  // placed relative to the map.
  void (*apply)(std::string& file, size_t map);
  OSErr expected;
};

// The fixture file has one type with one named resource; the map starts at `map`.
const Damage kDamages[] = {
    {"empty file", [](std::string& f, size_t) { f.clear(); }, eofErr},
    {"shorter than a header", [](std::string& f, size_t) { f.resize(10); }, mapReadErr},
    {"truncated map", [](std::string& f, size_t) { f.resize(f.size() - 3); }, mapReadErr},
    {"map offset past the end", [](std::string& f, size_t) { patch32(f, 4, 0xFFFFFFF0); }, mapReadErr},
    {"data length past the end", [](std::string& f, size_t) { patch32(f, 8, 0x10000000); }, mapReadErr},
    {"map length too small", [](std::string& f, size_t) { patch32(f, 12, 20); }, mapReadErr},
    {"type list past the map", [](std::string& f, size_t m) { patch16(f, m + 24, 0xFFF0); }, mapReadErr},
    {"too many types", [](std::string& f, size_t m) { patch16(f, m + 28, 500); }, mapReadErr},
    {"too many resources", [](std::string& f, size_t m) { patch16(f, m + 34, 900); }, mapReadErr},
    {"reference list past the map", [](std::string& f, size_t m) { patch16(f, m + 36, 0x7000); }, mapReadErr},
    {"name past the map", [](std::string& f, size_t m) { patch16(f, m + 40, 0x7000); }, mapReadErr},
    {"name length past the map", [](std::string& f, size_t m) { f[f.size() - 5] = char(200); (void)m; }, mapReadErr},
    {"data offset past the data", [](std::string& f, size_t m) { f[m + 43] = char(0x40); }, mapReadErr},
    {"data length past the data", [](std::string& f, size_t) { patch32(f, 256, 0x00FFFFFF); }, mapReadErr},
};

TEST_F(ResourceFolder, DamagedFilesAreRefused) {
  make_file("good", {{four_cc("DATA"), 1, "Name", 0, "payload"}});
  const std::string good = read_file(path("good"));
  // The map offset is the big-endian 32-bit field at byte 4 of the header.
  const size_t map = read_be32(reinterpret_cast<const uint8_t*>(good.data()) + 4);
  // The undamaged file must open, so any later refusal comes from the damage alone.
  ASSERT_GT(open("good", fsRdPerm), 0);

  for (const Damage& damage : kDamages) {
    std::string file = good;
    damage.apply(file, map);
    // Each damaged copy overwrites the same file, truncating any earlier longer copy.
    write_file(path("bad"), file);
    // A refused open returns -1 and leaves the reason in ResError; an empty file gives eofErr
    // while every other damage gives mapReadErr.
    EXPECT_EQ(open_resource_file_at(path("bad"), fsRdPerm), -1) << damage.what;
    EXPECT_EQ(ResError(), damage.expected) << damage.what;
  }
}

}  // namespace
