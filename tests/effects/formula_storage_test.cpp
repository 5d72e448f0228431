// Stored formulas: the 'QJCM' layout in its file byte order, data that says more than it holds,
// and storing under a name that is already taken, where alert 188's Cancel keeps the old one.
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "effects/formula/formula_history.h"
#include "effects/formula/formula_library_dialogs.h"
#include "effects/formula/formula_storage.h"
#include "fileformats/resource_byte_order.h"
#include "shell/program_state.h"
#include "tests/effects/formula_fixture.h"
#include "tests/scene3d/headless_dialogs.h"
#include "toolbox/memory.h"

namespace {

// Copies the handle's whole block into a vector, so the bytes survive the handle being disposed or
// flipped. The handle must be non-null.
std::vector<uint8_t> bytes_of(Handle h) {
  return std::vector<uint8_t>(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + GetHandleSize(h));
}

// Each test starts with an empty ring in formula. TearDown disposes whatever words are left, so no
// test leaks words into the next.
class FormulaStorageTest : public ::testing::Test {
 protected:
  void SetUp() override { ring_init(&formula); }
  void TearDown() override { dispose_formula_words(&formula); }
  ring_node formula;
};

// The data is a 2-byte count followed by one 46-byte record per word, so four words give 2 + 4 *
// 46 = 186 bytes. In the third record, the constant, the category sits at byte 9, the code at
// bytes 10 and 11, and the value at bytes 12 and 13.
TEST_F(FormulaStorageTest, TheStoredLayoutIsBigEndianAndReadsBackTheSameWords) {
  write_formula(&formula, {{f_red}, {f_assign}, constant(2048), {f_end}});
  word_of(formula.next)->selected = 1;
  Handle data = stored_formula_data(&formula);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(GetHandleSize(data), 2 + 4 * 46);
  // This flip turns the data into file byte order before the bytes are checked. The flip at 95
  // turns it back, because append_stored_formula reads host order.
  flip_resource(0, swap_type_index(stored_formula_type), GetHandleSize(data), *data);
  const std::vector<uint8_t> file = bytes_of(data);
  EXPECT_EQ(file[0], 0);
  EXPECT_EQ(file[1], 4);
  const size_t third = 2 + 2 * 46;
  EXPECT_EQ(file[2 + 8], 1) << "selected";
  EXPECT_EQ(file[third + 9], formula_constants);
  EXPECT_EQ(file[third + 10], 0);
  EXPECT_EQ(file[third + 11], 6);  // code, big-endian
  EXPECT_EQ(file[third + 12], 0x08);
  EXPECT_EQ(file[third + 13], 0x00);  // value 2048
  flip_resource(1, swap_type_index(stored_formula_type), GetHandleSize(data), *data);
  ring_node read;
  ring_init(&read);
  // The return value is the number of words appended to the ring.
  EXPECT_EQ(append_stored_formula(reinterpret_cast<uint8_t*>(*data), GetHandleSize(data), &read), 4);
  std::vector<uint16_t> codes;
  for (ring_node* n = read.next; n != &read; n = n->next) codes.push_back(word_of(n)->code);
  EXPECT_EQ(codes, (std::vector<uint16_t>{f_red, f_assign, 6, f_end}));
  EXPECT_EQ(word_of(read.next->next->next)->value, 2048);
  EXPECT_EQ(word_of(read.next)->selected, 0);
  dispose_formula_words(&read);
  DisposeHandle(data);
}

// The count is set to claim 1000 records, the second record gets a category no list has, and the
// third record's name length exceeds its room. One byte is then cut off, so the third record is
// incomplete.
TEST_F(FormulaStorageTest, DamagedDataReadsOnlyTheRecordsItHolds) {
  write_formula(&formula, {{f_red}, {f_assign}, {f_green}});
  Handle data = stored_formula_data(&formula);
  std::vector<uint8_t> bytes = bytes_of(data);
  DisposeHandle(data);
  const int16_t says = 1000;
  std::memcpy(bytes.data(), &says, 2);
  bytes[2 + 46 + 9] = 7;        // a category no list has
  bytes[2 + 2 * 46 + 14] = 200;  // a name longer than its room
  bytes.resize(bytes.size() - 1);  // the last record cut short
  ring_node read;
  ring_init(&read);
  struct damaged_case {
    size_t size;
    int16_t count;
    int16_t appended;
  } cases[] = {{bytes.size(), 1000, 1}, {bytes.size() + 1, 1000, 2}, {1, 3, 0}, {bytes.size(), -5, 0}};
  // Puts back the byte cut at 117, after the cases captured the shortened size, so the second case
  // can read one byte further.
  bytes.push_back(0);
  for (const damaged_case& c : cases) {
    std::memcpy(bytes.data(), &c.count, 2);
    EXPECT_EQ(append_stored_formula(bytes.data(), Size(c.size), &read), c.appended) << c.size << " " << c.count;
    // Empties the ring after each case so every case counts from zero.
    dispose_formula_words(&read);
  }
  std::memcpy(bytes.data(), &says, 2);
  ASSERT_EQ(append_stored_formula(bytes.data(), Size(bytes.size()), &read), 2);
  // The stored name length of 200 is read as 31.
  EXPECT_EQ(word_of(read.prev)->name[0], 31);
  dispose_formula_words(&read);
}

// Points preferences_file at a fresh resource file named after the process id, so stored formulas
// land there. TearDown restores the old reference, deletes the file and clears the formula
// history.
class FormulaStoreDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialogs.open();
    path = "/tmp/tarnwick-formulas-" + std::to_string(getpid());
    ASSERT_EQ(create_resource_file_at(path), noErr);
    kept_preferences = preferences_file;
    preferences_file = open_resource_file_at(path, fsRdWrPerm);
    ASSERT_NE(preferences_file, -1);
  }
  void TearDown() override {
    CloseResFile(preferences_file);
    preferences_file = kept_preferences;
    std::filesystem::remove(path);
    clear_formula_history();
    dialogs.close();
  }
  // Loads the formula stored under a C-string name converted to a length-prefixed string. Returns
  // the first word's code, or 0 when nothing was loaded.
  static uint16_t stored_first_code(const char* name) {
    Str255 pname;
    pname[0] = uint8_t(std::strlen(name));
    std::memcpy(pname + 1, name, pname[0]);
    ring_node read;
    ring_init(&read);
    load_stored_formula_words(pname, &read);
    const uint16_t code = ring_is_empty(&read) ? 0 : word_of(read.next)->code;
    dispose_formula_words(&read);
    return code;
  }
  headless_dialogs dialogs;
  std::string path;
  int16_t kept_preferences = -1;
};

// The typed keys answer the naming dialog first and then alert 188. Return names the formula, then
// Escape cancels or Return replaces.
TEST_F(FormulaStoreDialogTest, StoringUnderATakenNameAsksAndCancelKeepsTheOldFormula) {
  write_formula(&edited_formula, {{f_red}, {f_assign}, {f_green}});
  headless_dialogs::type_keys("Mine\r");
  store_formula_dialog();
  EXPECT_EQ(stored_first_code("Mine"), f_red);

  write_formula(&edited_formula, {{f_blue}, {f_assign}, {f_green}});
  headless_dialogs::type_keys("Mine\r\x1b");  // alert 188: Cancel
  store_formula_dialog();
  EXPECT_EQ(stored_first_code("Mine"), f_red);

  headless_dialogs::type_keys("Mine\r\r");  // alert 188: Replace
  store_formula_dialog();
  EXPECT_EQ(stored_first_code("Mine"), f_blue);
  std::vector<std::array<unsigned char, 256>> names;
  ASSERT_TRUE(stored_formula_names(&names));
  // Replacing reuses the name instead of adding a second entry.
  EXPECT_EQ(names.size(), 1u);
}

// Stores four names, then checks the listed order. "Zed" precedes "al" because the comparison is
// case-sensitive, and "al" precedes "alp" because a prefix sorts first.
TEST_F(FormulaStoreDialogTest, TheNamesAreSortedWithAPrefixFirst) {
  write_formula(&edited_formula, {{f_red}});
  for (const char* name : {"beta", "Zed", "alp", "al"}) {
    Str255 pname;
    pname[0] = uint8_t(std::strlen(name));
    std::memcpy(pname + 1, name, pname[0]);
    ASSERT_TRUE(store_formula(pname, &edited_formula));
  }
  std::vector<std::array<unsigned char, 256>> names;
  ASSERT_TRUE(stored_formula_names(&names));
  std::vector<std::string> texts;
  // Each name is length-prefixed: byte 0 holds the length and the text follows.
  for (const auto& n : names) texts.emplace_back(reinterpret_cast<const char*>(n.data() + 1), n[0]);
  EXPECT_EQ(texts, (std::vector<std::string>{"Zed", "al", "alp", "beta"}));
}

}  // namespace
