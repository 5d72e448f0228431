/*
 * load_density_tables reads two DTAB resources from the current resource file into density_tables:
 * id 1 holds the 256 16-bit densities and id 2 the inverse table with its entry count. The fixture
 * saves the program's tables before each test and restores them after. One test loads generated
 * tables and checks that each value comes back through the inverse table. The other checks that a
 * missing table, or one of the wrong size, ends the program with exit code 0 and message 11.
 */
#include <gtest/gtest.h>

#include "imagestore/density_tables.h"
#include "imagestore/pixel_math.h"
#include "tests/toolbox/resources_fixture.h"

namespace {

constexpr ResType dtab = four_cc("DTAB");

// The generated table as raw bytes: 256 entries of two bytes each.
std::string density_resource() {
  int16_t density[256];
  make_density_table(density);
  return std::string(reinterpret_cast<const char*>(density), sizeof density);
}

// The first count bytes of the generated inverse table.
std::string inverse_resource(int32_t count) {
  std::string inverse(size_t(count), '\0');
  make_inverse_density_table(reinterpret_cast<uint8_t*>(inverse.data()), count);
  return inverse;
}

class load_density_tables_test : public ResourceFolder {
 protected:
  void SetUp() override {
    ResourceFolder::SetUp();
    // Tests replace the global tables, so the program's own are kept here and put back in
    // TearDown.
    saved_ = density_tables;
  }
  void TearDown() override {
    density_tables = saved_;
    ResourceFolder::TearDown();
  }
  // Opens a resource file of the given tables as the current file.
  void open_tables(const std::vector<ResourceSpec>& tables) {
    make_file("tables.rsrc", tables);
    ASSERT_GT(open("tables.rsrc"), 0);
  }

 private:
  density_tables_record saved_{};
};

TEST_F(load_density_tables_test, TablesComeFromTheResources) {
  const int32_t count = generated_inverse_count();
  open_tables({{dtab, 1, "", 0, density_resource()}, {dtab, 2, "", 0, inverse_resource(count)}});
  load_density_tables();
  ASSERT_EQ(density_tables.inverse_count, count);
  for (int v = 0; v < 256; ++v) {
    EXPECT_EQ(density_tables.density[v], density_of_value(uint8_t(v)));
    // Each value's density indexes back to that same value in the inverse table.
    EXPECT_EQ(density_tables.inverse[density_tables.density[v]], v);
  }
  EXPECT_EQ(buildup_pixels_fine(0xFFFFFF, 0x804020, 8192), 0x804020u);
}

TEST_F(load_density_tables_test, MissingOrMisSizedTablesEndTheProgramWithMessage11) {
  // In order, the cases are: the inverse table alone, the density table alone, a density table two
  // bytes short, an empty inverse table, and an inverse table one entry over capacity.
  const std::vector<std::vector<ResourceSpec>> damaged = {
      {{dtab, 2, "", 0, inverse_resource(2000)}},
      {{dtab, 1, "", 0, density_resource()}},
      {{dtab, 1, "", 0, density_resource().substr(2)}, {dtab, 2, "", 0, inverse_resource(2000)}},
      {{dtab, 1, "", 0, density_resource()}, {dtab, 2, "", 0, ""}},
      {{dtab, 1, "", 0, density_resource()},
       {dtab, 2, "", 0, inverse_resource(inverse_density_capacity + 1)}},
  };
  for (size_t i = 0; i < damaged.size(); ++i) {
    open_tables(damaged[i]);
    // EXPECT_EXIT runs the load in a child process and looks for message 11 in its error output.
    // The index i names the failing case.
    EXPECT_EXIT(load_density_tables(), ::testing::ExitedWithCode(0), "message 11") << i;
    // The file is closed and deleted so that the next case builds its own.
    close(CurResFile());
    std::filesystem::remove(path("tables.rsrc"));
  }
}

}  // namespace
