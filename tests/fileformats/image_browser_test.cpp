// The image browser's order of names and the cell headers its probes give.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fileformats/image_browser.h"
#include "tests/fileformats/gif_files.h"
#include "tests/fileformats/native_fixture.h"

namespace {

std::vector<std::string> browser_order(std::vector<std::string> names) {
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    Str255 pa, pb;
    pa[0] = uint8_t(a.size()), pb[0] = uint8_t(b.size());
    std::copy(a.begin(), a.end(), pa + 1);
    std::copy(b.begin(), b.end(), pb + 1);
    return compare_browser_names(pb, pa);
  });
  return names;
}

TEST(ImageBrowserNames, SortBySignedBytesWithAPrefixFirst) {
  EXPECT_EQ(browser_order({"B", "a", "AB"}), (std::vector<std::string>{"AB", "B", "a"}));
  EXPECT_EQ(browser_order({"ab", "a", "abc"}), (std::vector<std::string>{"a", "ab", "abc"}));
  // Bytes from 128 up are negative: they sort before every plain character.
  EXPECT_EQ(browser_order({"A", "\xC4pfel", "0"}), (std::vector<std::string>{"\xC4pfel", "0", "A"}));
}

class ImageBrowserProbe : public NativeFileTest {};

TEST_F(ImageBrowserProbe, CellHeadersTakeTheSizeFromTheKindsProbe) {
  gif_fields f;
  f.width = 7, f.height = 5;
  f.pixels.assign(35, 1);
  put_file("seven.gif", gif_bytes(f));
  put_file("damaged.gif", {'G', 'I', 'F'});
  auto header_of = [&](OSType type, const std::string& name, bool* known) {
    browser_cell_header header{};
    *known = probe_browser_file(&header, type, spec(name).name, 0);
    return header;
  };
  bool known = false;
  browser_cell_header header = header_of(four_cc("GIFf"), "seven.gif", &known);
  EXPECT_TRUE(known);
  EXPECT_EQ(header.type, four_cc("GIFf"));
  EXPECT_EQ(header.height, 5);
  EXPECT_EQ(header.width, 7);
  // A file its probe cannot size shows 0 x 0; a type that is no image kind, or a kind the
  // browser does not list (pyramid files), is no cell.
  header = header_of(four_cc("GIFf"), "damaged.gif", &known);
  EXPECT_TRUE(known);
  EXPECT_EQ(header.height, 0);
  EXPECT_EQ(header.width, 0);
  header_of(four_cc("TEXT"), "seven.gif", &known);
  EXPECT_FALSE(known);
  header_of(four_cc("PYRA"), "seven.gif", &known);
  EXPECT_FALSE(known);
}

}  // namespace
