// The density tables that the build adds to TARNWICK.RSR: "DTAB" 1 big-endian in the file,
// "DTAB" 2 as bytes, and both accepted by the start-up's loader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "imagestore/density_tables.h"
#include "shell/fixed_math.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

constexpr ResType dtab_type = four_cc("DTAB");

// The "DTAB" case of the program's byte-order table: blocks below 1,000 bytes are 16-bit words.
void flip_density_tables(short, short, long size, void* data) {
  if (size >= 1000) return;
  for (long at = 0; at + 1 < size; at += 2) swap_bytes2(static_cast<uint8_t*>(data) + at);
}

class BuiltDensityTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = density_tables;
    const char* home = std::getenv("TARNWICK_HOME");
    file_ = open_resource_file_at(std::string(home ? home : TARNWICK_BINARY_DIR) + "/TARNWICK.RSR", fsRdPerm);
    ASSERT_NE(file_, -1);
  }
  void TearDown() override {
    if (file_ != -1) CloseResFile(file_);
    set_resource_flip(nullptr, nullptr);
    density_tables = saved_;
  }
  short file_ = -1;

 private:
  density_tables_record saved_{};
};

TEST_F(BuiltDensityTablesTest, TheFileHoldsDensitiesBigEndianAndTheInverseAsBytes) {
  Handle density = Get1Resource(dtab_type, 1);
  Handle inverse = Get1Resource(dtab_type, 2);
  ASSERT_NE(density, nullptr);
  ASSERT_NE(inverse, nullptr);
  ASSERT_EQ(GetHandleSize(density), 512);
  ASSERT_EQ(GetHandleSize(inverse), generated_inverse_count());
  const auto* bytes = reinterpret_cast<const uint8_t*>(*density);
  for (int v = 0; v < 256; ++v) EXPECT_EQ(bytes[2 * v] << 8 | bytes[2 * v + 1], density_of_value(uint8_t(v))) << v;
  std::string want(size_t(generated_inverse_count()), '\0');
  make_inverse_density_table(reinterpret_cast<uint8_t*>(want.data()), int32_t(want.size()));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(*inverse), want.size()), want);
  ReleaseResource(density);
  ReleaseResource(inverse);
}

// The loader takes "DTAB" 1 in the program's order, as the byte-order table leaves it.
TEST_F(BuiltDensityTablesTest, TheStartUpLoaderAcceptsThem) {
  static const OSType flipped[] = {dtab_type, 0};
  set_resource_flip(flip_density_tables, flipped);
  load_density_tables();
  ASSERT_EQ(density_tables.inverse_count, generated_inverse_count());
  for (int v = 0; v < 256; ++v) {
    EXPECT_EQ(density_tables.density[v], density_of_value(uint8_t(v)));
    EXPECT_EQ(density_tables.inverse[density_tables.density[v]], v);
  }
}

}  // namespace
