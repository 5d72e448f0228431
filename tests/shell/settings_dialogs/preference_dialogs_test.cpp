// The preference dialogs' rules: brush cursor codes, the flags OK keeps, edge margins, scratch
// volumes, the memory options, the interface settings and interface files, including records
// and files that must not be trusted.
#include "shell/settings_dialogs/preference_dialogs.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "shell/preferences.h"
#include "shell/program_state.h"
#include "tests/shell/startup/preferences_fixture.h"
#include "toolbox/files.h"

namespace {

TEST(BrushCursorCode, ShapeAndVariantRoundTrip) {
  // Both start at −1, so a split that leaves either one unset fails the range check.
  int16_t shape = -1, variant = -1;
  // Code 9 splits into shape 3, variant 1; joining shape 3 with variant 0 gives 4 and with variant
  // 7 gives 33.
  split_brush_cursor(9, &shape, &variant);
  EXPECT_EQ(shape, 3);
  EXPECT_EQ(variant, 1);
  EXPECT_EQ(brush_cursor_code(shape, 0), 4);
  EXPECT_EQ(brush_cursor_code(shape, 7), 33);
  // Every code from 1 to 33 except the shapeless one must split into a shape from 0 to 3 and a
  // variant from 0 to 7, and join back to the same code.
  for (int16_t code = 1; code <= 33; ++code) {
    if (code == shapeless_brush_cursor) continue;
    split_brush_cursor(code, &shape, &variant);
    EXPECT_EQ(brush_cursor_code(shape, variant), code);
    EXPECT_TRUE(shape >= 0 && shape <= 3 && variant >= 0 && variant <= 7) << code;
  }
}

TEST(PreferenceFlags, OkChangesTheTwoShownBitsAndKeepsTheOthers) {
  // 0x69: bits 0, 3, 5 and 6. Bits 0-2 and 7 belong to no box of the dialog and are kept.
  EXPECT_EQ(preference_flags_after(0x69, false, true), 0x71);
  EXPECT_EQ(preference_flags_after(0x87, true, false), 0x8F);
  EXPECT_EQ(preference_flags_after(0xFF, false, false), 0xE7);
}

TEST(EdgeMarginAndVolumes, StoredFixedAndListedByRoomAndLock) {
  // Margins are stored with 16 fractional bits: 12.5 × 65536 = 819200.
  EXPECT_EQ(edge_margin_fixed(12.5), 819200);
  EXPECT_EQ(edge_margin_fixed(largest_edge_margin), 50 * 65536);
  struct {
    uint16_t attributes, free_blocks, blocks;
    int32_t block_size;
    bool listed;
  } cases[] = {
      {0, 10, 2560, 8192, true},        // exactly 20,971,520 bytes
      {0, 10, 2559, 8192, false},       // one block less
      {0x8000, 10, 60000, 8192, false}, // locked by software
      {0x0080, 10, 60000, 8192, false}, // locked by hardware
      {0, 0, 60000, 8192, false},       // full
      {0, 1, 65535, 1 << 30, true},     // a large disk: no overflow
  };
  // A volume is listed only when neither lock bit is set, at least one block is free, and blocks ×
  // block size reaches 2560 × 8192 = 20,971,520 bytes. The last case's 65535 × 2^30 is far beyond
  // 32 bits, and it is still listed.
  for (const auto& c : cases)
    EXPECT_EQ(scratch_volume_usable(c.attributes, c.free_blocks, c.blocks, c.block_size), c.listed)
        << c.attributes << " " << c.blocks;
}

TEST(ShadowValues, RangesAndTheSoftnessOfZero) {
  interface_settings settings = default_interface_settings;
  // Index 2 lands in shadow[0][2] and index 3 in shadow[1][0].
  EXPECT_TRUE(store_shadow_value(&settings, 2, 0));
  EXPECT_EQ(settings.shadow[0][2], 1);  // a softness of 0 is kept as 1
  // Out-of-range values return false and store nothing: 11 at index 5, −21 at index 3 and 100000
  // at index 4, while −20 at index 3 is accepted.
  EXPECT_FALSE(store_shadow_value(&settings, 5, 11));
  EXPECT_FALSE(store_shadow_value(&settings, 3, -21));
  EXPECT_FALSE(store_shadow_value(&settings, 4, 100000));
  EXPECT_EQ(settings.shadow[1][0], 2);  // refused values change nothing
  EXPECT_TRUE(store_shadow_value(&settings, 3, -20));
  EXPECT_EQ(settings.shadow[1][0], -20);
}

class PreferenceRecords : public PreferencesFile {
 protected:
  void SetUp() override {
    PreferencesFile::SetUp();
    // The global preferences_file points at the fixture's file for the test and is restored
    // afterwards, so the code under test writes to the test file.
    saved_file_ = preferences_file;
    preferences_file = file_;
  }
  void TearDown() override {
    preferences_file = saved_file_;
    PreferencesFile::TearDown();
  }
  short saved_file_ = -1;
};

TEST_F(PreferenceRecords, MemoryOptionsAreWrittenAtOnce) {
  std::memset(preferences, 0, preferences_size);
  // apply_memory_flags writes the PTRP record at once, and reopening shows that the record reached
  // the file.
  apply_memory_flags(0x06, 0x26);
  reopen();
  const std::vector<uint8_t> record = stored(four_cc("PTRP"), 2);
  ASSERT_EQ(record.size(), size_t(preferences_size));
  EXPECT_EQ(record[pref_memory_flags], 0x26);  // least significant byte first
  EXPECT_EQ(record[pref_memory_flags + 1], 0);
}

TEST_F(PreferenceRecords, InterfaceSettingsRoundTripAndDamagedOnesAreIgnored) {
  // The fixture's file is made current before the save and before each load below.
  UseResFile(file_);
  interface_settings written = {{{-5, 7, 2}, {20, -20, 10}}, 0x123456, 0x202020};
  ASSERT_TRUE(save_palette_settings(written));
  interface_settings read = default_interface_settings;
  ASSERT_TRUE(load_palette_settings(&read));
  EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0);

  const std::vector<uint8_t> good = stored(four_cc("R5IN"), 0);
  ASSERT_EQ(good.size(), size_t(interface_settings_size));
  // Two damaged records: one cut to 12 bytes, and one whose first 16-bit word is 999.
  std::vector<uint8_t> short_record(good.begin(), good.begin() + 12);
  std::vector<uint8_t> wild_offset = good;
  const int16_t far = 999;
  std::memcpy(wild_offset.data(), &far, 2);
  for (const auto* bad : {&short_record, &wild_offset}) {
    UseResFile(file_);
    // The good record is removed first, so the damaged one is stored under the same type and ID.
    Handle old = Get1Resource(four_cc("R5IN"), 0);
    RemoveResource(old);
    DisposeHandle(old);
    store(four_cc("R5IN"), 0, *bad);
    UseResFile(file_);
    interface_settings kept = default_interface_settings;
    // Each damaged record makes the load return false and leaves the settings passed in at their
    // defaults.
    EXPECT_FALSE(load_palette_settings(&kept));
    EXPECT_EQ(std::memcmp(&kept, &default_interface_settings, sizeof kept), 0);
  }
  UseResFile(app_file_);
}

class InterfaceFiles : public ::testing::Test {
 protected:
  // The system resource files are opened once for the whole suite.
  static void SetUpTestSuite() { ASSERT_EQ(open_system_resource_files(TARNWICK_BINARY_DIR), noErr); }
  void SetUp() override {
    // mkdtemp replaces the X's to make a fresh directory, and TearDown removes it with everything
    // in it.
    char pattern[] = "/tmp/tarnwick-ifc-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = std::filesystem::weakly_canonical(pattern).string();
    std::filesystem::create_directories(dir_ + "/home");
    init_file_manager(dir_ + "/home", dir_);
    WDPBRec pb = {};
    // The default volume found here is the one the interface files are saved to and loaded from.
    ASSERT_EQ(PBHGetVol(&pb, false), noErr);
    volume_ = pb.ioVRefNum;
    saved_ = CurResFile();
    // The program's resource file stands in a file of its own here.
    ASSERT_EQ(create_resource_file_at(dir_ + "/program"), noErr);
    program_ = open_resource_file_at(dir_ + "/program", fsRdWrPerm);
    ASSERT_GT(program_, 0);
  }
  void TearDown() override {
    CloseResFile(program_);
    UseResFile(saved_);
    std::filesystem::remove_all(dir_);
  }
  // Adds a 16-byte R5BP resource of one repeated byte to the program file, writes it out, then
  // makes saved_ current again.
  void add_picture(short id, uint8_t fill) {
    UseResFile(program_);
    Handle picture = NewHandle(16);
    std::memset(*picture, fill, 16);
    static const unsigned char no_name[] = {0};
    AddResource(picture, four_cc("R5BP"), id, no_name);
    WriteResource(picture);
    UpdateResFile(program_);
    UseResFile(saved_);
  }
  std::string dir_;
  short volume_ = 0, saved_ = 0, program_ = 0;
};

const unsigned char* const file_name = reinterpret_cast<const unsigned char*>("\x0aStudio.IFC");

TEST_F(InterfaceFiles, SavedSettingsAndPicturesComeBack) {
  add_picture(0, 0xAA);
  add_picture(7, 0xBB);
  const interface_settings written = {{{1, 2, 3}, {4, 5, 6}}, 0x00FF00, 0x0000FF};
  // The interface file takes both the settings and the program file's R5BP pictures.
  ASSERT_TRUE(save_interface_file(file_name, volume_, program_, written));
  // Another program file receives the pictures the interface file carries.
  CloseResFile(program_);
  std::filesystem::remove(dir_ + "/program");
  ASSERT_EQ(create_resource_file_at(dir_ + "/program"), noErr);
  program_ = open_resource_file_at(dir_ + "/program", fsRdWrPerm);
  interface_settings read = default_interface_settings;
  ASSERT_TRUE(load_interface_file(file_name, volume_, program_, &read));
  EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0);
  UseResFile(program_);
  Handle picture = Get1Resource(four_cc("R5BP"), 7);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(uint8_t((*picture)[0]), 0xBB);
  EXPECT_EQ(CurResFile(), program_);
  UseResFile(saved_);
}

TEST_F(InterfaceFiles, AFileWithoutPicturesGivesItsSettingsOnly) {
  const interface_settings written = {{{1, 2, 3}, {4, 5, 6}}, 0x00FF00, 0x0000FF};
  // The file is saved before any picture exists, so it carries none.
  ASSERT_TRUE(save_interface_file(file_name, volume_, program_, written));
  add_picture(0, 0xAA);
  interface_settings read = default_interface_settings;
  // Loading still returns the settings, and the program file's own picture 0 is not replaced.
  ASSERT_TRUE(load_interface_file(file_name, volume_, program_, &read));
  EXPECT_EQ(read.highlight_colour, 0x00FF00u);
  UseResFile(program_);
  Handle picture = Get1Resource(four_cc("R5BP"), 0);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(uint8_t((*picture)[0]), 0xAA);  // left as it was
  UseResFile(saved_);
}

TEST_F(InterfaceFiles, AMissingOrForeignFileChangesNothing) {
  const short current = CurResFile();
  interface_settings read = default_interface_settings;
  // A file that does not exist and a file that is not a resource file both make the load return
  // false.
  EXPECT_FALSE(load_interface_file(reinterpret_cast<const unsigned char*>("\x07Nowhere"), volume_, program_, &read));
  std::FILE* junk = std::fopen((dir_ + "/Junk.IFC").c_str(), "wb");
  std::fputs("not a resource file at all", junk);
  std::fclose(junk);
  EXPECT_FALSE(load_interface_file(reinterpret_cast<const unsigned char*>("\x08Junk.IFC"), volume_, program_, &read));
  EXPECT_EQ(std::memcmp(&read, &default_interface_settings, sizeof read), 0);
  // Neither failed load changes the settings or which resource file is current.
  EXPECT_EQ(CurResFile(), current);
}

}  // namespace
