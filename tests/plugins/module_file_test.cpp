// Reading a module's file without loading it: the resource directory of its section, and the
// section and exports found in the shared object, with damaged and foreign files refused.
#include "platform/modules/module_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/modules/plugin_resources.h"

namespace {

// Path of the built format module in the build tree; the ModuleFile tests read it both through
// read_module_file and as raw bytes.
const std::string format_module_path = std::string(TARNWICK_BINARY_DIR) + "/tests/plugins/modules/format_module.so";

// Reads the whole file into memory; if the file cannot be opened the stream yields no bytes, so
// the result is an empty vector.
std::vector<uint8_t> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string text(std::span<const uint8_t> data) { return std::string(data.begin(), data.end()); }

// A lookup matches only when the type is equal and the number or the name is equal: a named entry
// is not found by its number, a three-letter type does not match, and an empty name finds nothing.
TEST(PluginResources, ResourcesAreFoundByTypeAndNumberOrName) {
  const std::vector<uint8_t> section = write_plugin_resources(
      {{"PIPL", 16000, "", {'a', 'b', 'c'}}, {"rsrc", 1985, "", {'x'}}, {"PIPL", 5, "Second", {'d', 'e'}}});
  std::span<const uint8_t> data;
  ASSERT_TRUE(find_plugin_resource(section, "PIPL", 16000, &data));
  EXPECT_EQ(text(data), "abc");
  ASSERT_TRUE(find_plugin_resource(section, "rsrc", 1985, &data));
  EXPECT_EQ(text(data), "x");
  ASSERT_TRUE(find_named_plugin_resource(section, "PIPL", "Second", &data));
  EXPECT_EQ(text(data), "de");
  EXPECT_FALSE(find_plugin_resource(section, "PIPL", 5, &data)) << "a named resource is not found by number";
  EXPECT_FALSE(find_plugin_resource(section, "PIP", 16000, &data));
  EXPECT_FALSE(find_plugin_resource(section, "rsrc", 16000, &data));
  EXPECT_FALSE(find_named_plugin_resource(section, "PIPL", "", &data));
}

TEST(PluginResources, ADamagedDirectoryGivesNothing) {
  const std::vector<uint8_t> good = write_plugin_resources({{"PIPL", 16000, "", {'a', 'b', 'c', 'd'}}});
  std::span<const uint8_t> data;
  struct damage {
    const char* what;
    size_t at;
    uint8_t value;
  };
  // Each entry changes one byte of the good one-resource directory; the label names the damage
  // that byte makes.
  const damage damages[] = {
      {"another tag", 0, 'X'},          {"a count past the end", 4, 2},     {"a huge count", 7, 0xFF},
      {"an offset past the end", 47, 1}, {"a length past the end", 48, 0x7F}, {"a length over the end", 51, 0x80},
  };
  for (const damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::vector<uint8_t> bytes = good;
    bytes[d.at] = d.value;
    EXPECT_FALSE(find_plugin_resource(bytes, "PIPL", 16000, &data));
    // After each refusal the output span is also expected to be empty.
    EXPECT_TRUE(data.empty());
  }
  // Every prefix shorter than the full directory, the empty one included, must be refused.
  for (size_t cut = 0; cut < good.size(); ++cut)
    EXPECT_FALSE(find_plugin_resource(std::span(good).first(cut), "PIPL", 16000, &data)) << cut;
}

TEST(ModuleFile, ABuiltModuleShowsItsResourcesAndEntryPoint) {
  module_image image;
  ASSERT_TRUE(read_module_file(format_module_path, &image));
  // Only test_module_main is exported: log_line is static in the module and host_open_file is a
  // symbol the module imports.
  EXPECT_TRUE(module_exports(image, "test_module_main"));
  EXPECT_FALSE(module_exports(image, "log_line")) << "a function the module keeps to itself";
  EXPECT_FALSE(module_exports(image, "host_open_file")) << "a host call the module only uses";
  std::span<const uint8_t> pipl;
  EXPECT_TRUE(find_plugin_resource(image.resources, "PIPL", 16000, &pipl));
  // The module's PIPL resource must be found and be more than 8 bytes long.
  EXPECT_GT(pipl.size(), 8u);
}

// Files cut short, damaged in their tables or not shared objects of this machine are refused
// without reading past their bytes.
TEST(ModuleFile, DamagedAndForeignFilesAreRefused) {
  const std::vector<uint8_t> good = file_bytes(format_module_path);
  // The file must be longer than 64 bytes, so that the cuts at 63 and 64 both fall inside it.
  ASSERT_GT(good.size(), 64u);
  module_image image;
  // The cuts are empty, inside the identification bytes, one byte either side of 64, half the file
  // and one byte short of the whole file; each of them must be refused.
  for (size_t cut : {size_t(0), size_t(4), size_t(63), size_t(64), good.size() / 2, good.size() - 1}) {
    EXPECT_FALSE(parse_module_image(std::span(good).first(cut), &image)) << cut;
  }
  struct damage {
    const char* what;
    size_t at;
    uint8_t value;
  };
  // Standard ELF64 header fields: the magic, EI_CLASS, EI_DATA, e_type, e_machine, a high byte of
  // e_shoff, e_shentsize and e_shstrndx.
  const damage damages[] = {
      {"not ELF", 1, 'X'},
      {"32-bit", 4, 1},
      {"big-endian", 5, 2},
      {"not a shared object", 16, 1},
      {"another machine", 18, 0x28},
      {"section headers past the end", 0x28 + 5, 0x7F},
      {"a wrong section header size", 0x3A, 0x10},
      {"a name table index past the count", 0x3E, 0xFF},
  };
  for (const damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::vector<uint8_t> bytes = good;
    bytes[d.at] = d.value;
    EXPECT_FALSE(parse_module_image(bytes, &image));
  }
  // An existing file that is not a module and a path that does not exist are both refused.
  EXPECT_FALSE(read_module_file(std::string(TARNWICK_BINARY_DIR) + "/TARNWICK.RSR", &image));
  EXPECT_FALSE(read_module_file("/nonexistent/module.so", &image));
}

}  // namespace
