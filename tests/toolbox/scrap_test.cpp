#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "toolbox/memory.h"
#include "toolbox/scrap.h"

namespace {
constexpr ResType text_type = four_cc("TEXT");
constexpr ResType pict_type = four_cc("PICT");

class Scrap : public ::testing::Test {
 protected:
  void SetUp() override { scrap_reset(); }
  void TearDown() override { scrap_reset(); }
  // The item of the type, or "<error>" with the result.
  static std::string get(ResType type, int32_t* offset = nullptr) {
    Handle h = NewHandle(0);
    int32_t length = GetScrap(h, type, offset);
    std::string out = length < 0 ? "<" + std::to_string(length) + ">" : std::string(length ? *h : "", size_t(length));
    DisposeHandle(h);
    return out;
  }
};

TEST_F(Scrap, ItemsAreFoundByTypeUntilTheScrapIsZeroed) {
  ASSERT_EQ(ZeroScrap(), noErr);
  int16_t count = InfoScrap()->scrapCount;
  ASSERT_EQ(PutScrap(3, text_type, "odd"), noErr);
  ASSERT_EQ(PutScrap(4, pict_type, "\1\2\3\4"), noErr);
  int32_t offset = -1;
  EXPECT_EQ(get(text_type, &offset), "odd");
  EXPECT_EQ(offset, 8);
  EXPECT_EQ(get(pict_type, &offset), std::string("\1\2\3\4"));
  EXPECT_EQ(offset, 8 + 4 + 8);  // the odd item is padded to an even length
  EXPECT_EQ(InfoScrap()->scrapSize, 8 + 4 + 8 + 4);
  EXPECT_EQ(GetScrap(nullptr, text_type, &offset), 3);
  EXPECT_EQ(get(four_cc("styl")), "<-102>");

  ASSERT_EQ(ZeroScrap(), noErr);
  EXPECT_EQ(InfoScrap()->scrapCount, count + 1);
  EXPECT_EQ(InfoScrap()->scrapSize, 0);
  EXPECT_EQ(get(text_type), "<-102>");
}

TEST_F(Scrap, UnloadingFreesTheHeapAndTheItemsComeBack) {
  ZeroScrap();
  std::string big(100000, 'x');
  ASSERT_EQ(PutScrap(int32_t(big.size()), text_type, big.data()), noErr);
  Size in_use = heap_bytes_in_use();
  ASSERT_EQ(UnloadScrap(), noErr);
  EXPECT_EQ(InfoScrap()->scrapState, 0);
  EXPECT_LE(heap_bytes_in_use(), in_use - Size(big.size()));
  EXPECT_EQ(get(text_type), big);  // loaded again on demand
  EXPECT_EQ(InfoScrap()->scrapState, 1);
}

TEST_F(Scrap, AnItemWhoseLengthRunsPastTheEndIsNotRead) {
  ZeroScrap();
  PutScrap(4, text_type, "abcd");
  (*InfoScrap()->scrapHandle)[7] = char(200);  // the length now claims 200 bytes
  EXPECT_EQ(get(text_type), "<-102>");
}

// A host clipboard holding one picture.
std::string host_picture;
std::string exported;
bool import_item(ResType type, Handle into) {
  if (type != pict_type || host_picture.empty()) return false;
  SetHandleSize(into, Size(host_picture.size()));
  std::memcpy(*into, host_picture.data(), host_picture.size());
  return true;
}
bool export_item(ResType type, const void* data, int32_t size) {
  if (type != pict_type) return false;
  exported.assign(static_cast<const char*>(data), size_t(size));
  return true;
}
const scrap_bridge host_bridge = {import_item, export_item};

TEST_F(Scrap, TheHostClipboardComesInOnDemandAndPicturesGoOut) {
  set_scrap_bridge(&host_bridge);
  PutScrap(2, text_type, "hi");
  host_picture = "PICTURE!";
  exported.clear();
  int16_t count = InfoScrap()->scrapCount;
  scrap_host_changed(int32_t(host_picture.size()));
  EXPECT_EQ(InfoScrap()->scrapCount, count + 1);  // the program's resume code notices this
  EXPECT_EQ(InfoScrap()->scrapSize, 8);
  EXPECT_EQ(get(text_type), "<-102>");  // the old scrap is gone; the host has no text
  EXPECT_EQ(get(pict_type), "PICTURE!");
  EXPECT_EQ(get(pict_type), "PICTURE!");  // imported once, now held

  ASSERT_EQ(PutScrap(3, pict_type, "new"), noErr);
  EXPECT_EQ(exported, "new");
  ASSERT_EQ(PutScrap(2, text_type, "tx"), noErr);
  EXPECT_EQ(exported, "new");  // text does not go to the host's image clipboard
}
}  // namespace
