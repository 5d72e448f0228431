// The EPS header check: the "%!PS" line, the bounding box's four numbers as 16.16 values, and
// what is not an EPS file or has no box that can be read.
#include "plugins/eps_header.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "toolbox/files.h"
#include "toolbox/fixmath.h"

namespace {

// Each case runs in a fresh temporary folder that is given to the file manager for both of its
// arguments. SetUp reads back that folder's volume reference to build file specifications.
class EpsHeader : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tarnwick-eps-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = std::string(pattern) + "/";
    init_file_manager(folder_, folder_);
    WDPBRec here{};
    ASSERT_EQ(PBHGetVol(&here, false), noErr);
    volume_ = here.ioWDVRefNum;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Writes the contents to a file named with the process id and checks it through a specification
  // made of a length-prefixed name and the fixture's volume. Every call overwrites the same file.
  int16_t check(const std::string& contents, Fixed box[4]) {
    const std::string name = "file" + std::to_string(getpid()) + ".eps";
    // Binary mode keeps the \r line end in the first case byte for byte.
    std::ofstream(folder_ + name, std::ios::binary) << contents;
    file_specification file{};
    file.volume = volume_;
    file.name[0] = uint8_t(name.size());
    std::memcpy(file.name + 1, name.data(), name.size());
    return check_eps_header(file, box);
  }

  std::string folder_;
  short volume_ = 0;
};

TEST_F(EpsHeader, TheBoundingBoxIsReadAsWritten) {
  Fixed box[4] = {};
  ASSERT_EQ(check("%!PS-Adobe-3.0 EPSF-3.0\r%%Creator: a scanner\n%%BoundingBox: 0 0 612.5 792\n", box), eps_header_ok);
  EXPECT_EQ(box[0], 0);
  EXPECT_EQ(box[1], 0);
  // 612.5 in 16.16 fixed point is 612 × 65536, plus 32768 for the half.
  EXPECT_EQ(box[2], 612 * 65536 + 32768);
  EXPECT_EQ(box[3], 792 * 65536);
  ASSERT_EQ(check("%!PS\n%%BoundingBox:\t-10 .25 0.12345 9999\n", box), eps_header_ok);
  EXPECT_EQ(box[0], -10 * 65536);
  // .25 has no leading digit and still reads as 65536 / 4 = 16384.
  EXPECT_EQ(box[1], 16384);
  EXPECT_EQ(box[2], FixRatio(1234, 10000)) << "the fifth fraction digit is passed over";
  EXPECT_EQ(box[3], 9999 * 65536);
}

TEST_F(EpsHeader, OtherFilesAreNotEps) {
  struct refused {
    const char* what;
    std::string contents;
  };
  const refused cases[] = {
      {"no %!PS", "%!Pz\n%%BoundingBox: 0 0 1 1\n"},
      {"no box", "%!PS\n%%Title: none\n"},
      {"a 5-digit coordinate", "%!PS\n%%BoundingBox: 0 0 10000 1\n"},
      {"three numbers", "%!PS\n%%BoundingBox: 0 0 1\n"},
      {"a word for a number", "%!PS\n%%BoundingBox: 0 0 x 1\n"},
      {"a line of 255 characters before the box", "%!PS\n" + std::string(300, 'a') + "\n%%BoundingBox: 0 0 1 1\n"},
      {"empty", ""},
  };
  for (const refused& c : cases) {
    Fixed box[4];
    EXPECT_EQ(check(c.contents, box), eps_not_eps) << c.what;
  }
  file_specification missing{};
  missing.volume = volume_;
  // A name that was never written, so the result is "cannot open" rather than "not EPS".
  missing.name[0] = 4;
  std::memcpy(missing.name + 1, "none", 4);
  Fixed box[4];
  EXPECT_EQ(check_eps_header(missing, box), eps_cannot_open);
}

}  // namespace
