/*
 * Tests load_preferences and load_shape_preferences against the fixture's own preferences file. A
 * record that is missing, of another size, of an older version or flagged for reset is replaced by
 * defaults written to the file; a current record is read as stored, and a usable record under id 1
 * moves to id 2. Each test stores bytes, calls the loader, often reopens the file so the check
 * reads what reached the disk, and compares the result with stored or with the global preferences
 * array.
 */
#include <cstring>
#include <ostream>

#include "preferences_fixture.h"
#include "shell/preferences.h"

namespace {
constexpr ResType ptrp = four_cc("PTRP");
constexpr ResType shpf = four_cc("SHPF");

// The record is zero except for version, flags and a library name at its offset. The name is
// copied without a terminator, so the zeros after it end the string.
std::vector<uint8_t> record_of(size_t size, uint8_t version, uint8_t flags) {
  std::vector<uint8_t> bytes(size, 0);
  bytes[0] = version;
  bytes[1] = flags;
  std::memcpy(bytes.data() + pref_brush_library, "My Brushes", 10);
  return bytes;
}

// Reads a C string from the offset; it ends at the first zero byte of the record.
std::string name_at(const std::vector<uint8_t>& record, int32_t offset) {
  return std::string(reinterpret_cast<const char*>(record.data() + offset));
}

struct rejected_case {
  const char* what;
  size_t size;
  uint8_t version;
  uint8_t flags;
};
// Named by what it is (gtest would otherwise print its bytes, padding included).
void PrintTo(const rejected_case& c, std::ostream* out) { *out << c.what; }

class RejectedRecord : public PreferencesFile, public ::testing::WithParamInterface<rejected_case> {};

// A size of 0 stores nothing, which gives the missing case. Every case must leave a record of
// preferences_size under id 2 with version 4, flags 1 and the default names, and the in-memory
// array must equal it byte for byte.
TEST_P(RejectedRecord, IsReplacedByDefaultsWrittenAtOnce) {
  std::memset(preferences, 0, sizeof preferences);
  const rejected_case& c = GetParam();
  if (c.size) store(ptrp, 2, record_of(c.size, c.version, c.flags));
  load_preferences(file_, app_file_);
  reopen();
  const std::vector<uint8_t> record = stored(ptrp, 2);
  ASSERT_EQ(record.size(), size_t(preferences_size)) << c.what;
  EXPECT_EQ(record[pref_version], 4);
  EXPECT_EQ(record[pref_flags], 1);
  // The brush cursor is big-endian, the rest least significant byte first.
  EXPECT_EQ(record[pref_brush_cursor], 0);
  // A cursor of 1 stored big-endian is the bytes 00 01.
  EXPECT_EQ(record[pref_brush_cursor + 1], 1);
  EXPECT_EQ(record[pref_memory_flags], 0x06);
  // Stored least significant byte first, these four bytes are 0x00100000.
  const uint8_t margin[4] = {0x00, 0x00, 0x10, 0x00};
  EXPECT_EQ(std::memcmp(record.data() + pref_edge_margin, margin, 4), 0);
  EXPECT_EQ(record[pref_default_units], 1);
  EXPECT_EQ(record[pref_last_setting], 1);
  EXPECT_EQ(name_at(record, pref_brush_library), "Tarnwick Brushes.BRS");
  EXPECT_EQ(name_at(record, pref_paper_library), "Tarnwick Papers.PAP");
  EXPECT_EQ(name_at(record, pref_colour_set), "Tarnwick Colours.PCS");
  EXPECT_EQ(std::memcmp(preferences, record.data(), preferences_size), 0);
}

INSTANTIATE_TEST_SUITE_P(Preferences, RejectedRecord,
                         ::testing::Values(rejected_case{"missing", 0, 4, 0}, rejected_case{"430 bytes", 430, 4, 0},
                                           rejected_case{"version 3", 428, 3, 0},
                                           rejected_case{"marked for reset", 428, 4, 0x04}));

// The flag is set in memory before loading, as start-up does. With no stored record, the new
// record must keep that flag alongside the defaults, giving 0x26.
TEST_F(PreferencesFile, NewRecordAddsTwoMemoryFlagsToTheBitStartUpSet) {
  std::memset(preferences, 0, sizeof preferences);
  set_pref_u16_le(pref_memory_flags, memory_flag_porting_option);
  load_preferences(file_, app_file_);
  EXPECT_EQ(pref_u16_le(pref_memory_flags), 0x26);
}

// A 428-byte record of version 5 is kept as it is. Its stored last setting of zero reads as 1 in
// memory only.
TEST_F(PreferencesFile, CurrentRecordIsKeptAndALastSettingOfZeroReadsAsOne) {
  store(ptrp, 2, record_of(428, 5, 0x02));
  load_preferences(file_, app_file_);
  EXPECT_EQ(preferences[pref_version], 5);
  EXPECT_EQ(preferences[pref_flags], 0x02);
  EXPECT_EQ(pref_u16_le(pref_last_setting), 1);
  Str255 name;
  pref_name(pref_brush_library, name);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "My Brushes");
  EXPECT_EQ(stored(ptrp, 2)[pref_last_setting], 0) << "the stored record is not rewritten";
}

// A version-4 record under id 1 is moved to id 2, and id 1 is removed from the file.
TEST_F(PreferencesFile, OlderNumberIsTakenOverAsId2) {
  store(ptrp, 1, record_of(428, 4, 0));
  load_preferences(file_, app_file_);
  reopen();
  EXPECT_TRUE(stored(ptrp, 1).empty());
  const std::vector<uint8_t> record = stored(ptrp, 2);
  ASSERT_EQ(record.size(), 428u);
  EXPECT_EQ(name_at(record, pref_brush_library), "My Brushes");
}

// A version-3 record under id 1 is left in place, and fresh defaults are written under id 2.
TEST_F(PreferencesFile, OldRecordUnderTheOlderNumberStaysAndDefaultsAreMade) {
  store(ptrp, 1, record_of(428, 3, 0));
  load_preferences(file_, app_file_);
  reopen();
  EXPECT_EQ(stored(ptrp, 1).size(), 428u);
  EXPECT_EQ(stored(ptrp, 2)[pref_version], 4);
}

// A 60-byte record is not the expected 56 bytes, so it is rewritten. Byte 37 is the low byte of
// the integer half of the big-endian 16.16 value at offset 36.
TEST_F(PreferencesFile, ShapeDefaultsOfAnotherSizeAreRemade) {
  store(shpf, 1, std::vector<uint8_t>(60, 0xAB));
  load_shape_preferences(file_);
  reopen();
  const std::vector<uint8_t> record = stored(shpf, 1);
  ASSERT_EQ(record.size(), 56u);
  const uint8_t start[12] = {0, 0, 0, 6, 0, 0x60, 0x60, 0xff, 0, 0xff, 0, 0};
  EXPECT_EQ(std::memcmp(record.data(), start, sizeof start), 0);
  EXPECT_EQ(record[36 + 1], 7) << "7.0 as big-endian 16.16";
  EXPECT_EQ(record[45], 1);
}

// A record of the expected 56 bytes is read into shape_defaults unchanged.
TEST_F(PreferencesFile, ShapeDefaultsOfTheirSizeAreRead) {
  std::vector<uint8_t> own(56, 0);
  own[3] = 1;
  store(shpf, 1, own);
  load_shape_preferences(file_);
  EXPECT_EQ(shape_defaults[3], 1);
}
}  // namespace
