// The colour display mode: the flag byte and the preferences record written as "PTRP" 2.
#include <vector>

#include "materials/colour_display_mode.h"
#include "tests/toolbox/resources_fixture.h"

namespace {

class ColourDisplayModeTest : public ResourceFolder {};

// The preferences file starts with a placeholder PTRP 2 and an unrelated SVSF 0. After the call,
// the record must be stored whole and be the only PTRP, SVSF must still be there, and the program
// file must be current again.
TEST_F(ColourDisplayModeTest, TheRecordIsStoredWholeWithTheNewModeAndTheCurrentFileKept) {
  make_file("program", {});
  make_file("preferences", {{four_cc("PTRP"), 2, "", 0, std::string(428, 'x')}, {four_cc("SVSF"), 0, "", 0, "keep"}});
  const short program = open("program");
  const short preferences = open("preferences");
  UseResFile(program);
  std::vector<uint8_t> record(428);
  // Fills the record with a pattern so that any byte not written back shows up in the whole-record
  // comparison below.
  for (size_t i = 0; i < record.size(); ++i) record[i] = uint8_t(i * 7);
  record[1] = 0x9F;
  set_color_display_mode(record.data(), 2, preferences);
  // 0x9F has bits 0 to 4 and bit 7 set. Keeping bits 0, 2, 3 and 4 gives 0x1D, and mode 2 in bits
  // 5 and 6 adds 0x40, giving 0x5D.
  EXPECT_EQ(record[1], 0x5D) << "bits 0, 2, 3, 4 kept, 1 and 7 cleared";
  EXPECT_EQ(CurResFile(), program);
  close(preferences);

  const short reopened = open("preferences");
  UseResFile(reopened);
  Handle stored = Get1Resource(four_cc("PTRP"), 2);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(data_of(stored), std::string(record.begin(), record.end()));
  EXPECT_EQ(Count1Resources(four_cc("PTRP")), 1);
  EXPECT_NE(Get1Resource(four_cc("SVSF"), 0), nullptr);
}

TEST_F(ColourDisplayModeTest, WithoutMemoryForTheCopyOnlyTheByteChanges) {
  make_file("preferences", {{four_cc("PTRP"), 2, "", 0, std::string(428, 'x')}});
  const short preferences = open("preferences");
  std::vector<uint8_t> record(428, 0);
  const Size budget = heap_budget();
  // Leaves only 100 bytes of heap, fewer than the 428-byte copy needs, so the stored resource must
  // stay as it was.
  heap_budget_set(heap_bytes_in_use() + 100);
  set_color_display_mode(record.data(), 1, preferences);
  heap_budget_set(budget);
  // From zero, mode 1 sets bit 5 alone: 0x20.
  EXPECT_EQ(record[1], 0x20);
  close(preferences);
  UseResFile(open("preferences"));
  EXPECT_EQ(data_of(Get1Resource(four_cc("PTRP"), 2)), std::string(428, 'x'));
}

}  // namespace
