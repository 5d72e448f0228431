// The extension a file name gets from its type's row of the file-type table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fileformats/file_type_table.h"

namespace {

// One row of the table: the name before the call, the file type as four characters, whether the
// extension is forced, the name expected after and whether the call should report a change.
struct extension_case {
  const char* name;
  const char* type;
  bool force;
  const char* result;
  bool changed;
};

TEST(FileTypeExtension, NamesGetTheirTypesExtension) {
  // "Oils.brs" keeps its name under QJPB, so the extension matches whatever its case; "Oils.zz"
  // gains one only when forced.
  const extension_case cases[] = {
      {"Oils", "QJPB", true, "Oils.BRS", true},
      {"Oils.brs", "QJPB", true, "Oils.brs", false},
      {"Oils.zz", "QJPB", true, "Oils.zz.BRS", true},
      {"Oils.", "QJPB", true, "Oils..BRS", true},
      {"Oils.zz", "QJPB", false, "Oils.zz", false},
      {"Oils.", "QJPB", false, "Oils..BRS", true},
      {"Hoses.nzl", "NOZL", true, "Hoses.nzl", false},
      {"Art", "ART5", true, "Art.AI", true},
      {"Oils", "none", true, "Oils", false},
  };
  for (const extension_case& c : cases) {
    Str255 name;
    // A Pascal string: a length byte, then the characters.
    name[0] = uint8_t(std::strlen(c.name));
    std::memcpy(name + 1, c.name, name[0]);
    OSType type = 0;
    // The first character goes to the high byte, so "QJPB" gives 'Q' << 24 | 'J' << 16 | 'P' << 8
    // | 'B'.
    for (int i = 0; i < 4; ++i) type = (type << 8) | uint8_t(c.type[i]);
    EXPECT_EQ(extension_for_file_type(name, type, c.force), c.changed) << c.name << " " << c.type;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), c.result) << c.name << " " << c.type;
  }
}

}  // namespace
