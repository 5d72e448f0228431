// After start-up has put every part's procedures in place, each entry of each table of
// procedures is installed or named, with what it waits for, in the account of waiting entries;
// no entry named there is installed already, and every entry has a default, so none is empty.
#include "shell/startup/hook_account.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/startup/app_start.h"
#include "tests/toolbox/dialogs_fixture.h"
#include "toolbox/menus.h"
#include "toolbox/resources.h"

namespace {

const void* entry_at(const void* table, size_t offset) {
  const void* entry;
  std::memcpy(&entry, static_cast<const char*>(table) + offset, sizeof entry);
  return entry;
}

const waiting_entry* waiting_at(const hook_table& table, size_t offset) {
  for (const waiting_entry& w : waiting_entries())
    if (std::strcmp(w.table, table.name) == 0 && w.offset == offset) return &w;
  return nullptr;
}

class HookAccount : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    program_ = open_resource_file_at(std::string(TARNWICK_BINARY_DIR) + "/TARNWICK.RSR", fsRdPerm);
    ASSERT_NE(program_, -1);
    install_program();
    startup_hooks_table.install_menus();
  }
  void TearDown() override {
    menus_reset();
    CloseResFile(program_);
    DialogsTest::TearDown();
  }
  short program_ = -1;
};

TEST_F(HookAccount, EveryEntryIsInstalledOrWaitsForANamedPart) {
  for (const hook_table& table : hook_tables()) {
    for (size_t offset = 0; offset < table.size; offset += sizeof(void*)) {
      const waiting_entry* waiting = waiting_at(table, offset);
      if (entry_at(table.address, offset) != entry_at(table.defaults, offset)) {
        EXPECT_EQ(waiting, nullptr) << table.name << "." << waiting->entry
                                    << " is installed: it no longer waits for " << waiting->waits_for;
        EXPECT_NE(entry_at(table.address, offset), nullptr) << table.name << " entry " << offset / sizeof(void*)
                                                            << " was emptied";
      } else {
        EXPECT_NE(waiting, nullptr) << table.name << " entry " << offset / sizeof(void*)
                                    << " is neither installed nor in the account of waiting entries";
      }
    }
  }
  // And each waiting entry names a table of the account and what it waits for.
  for (const waiting_entry& w : waiting_entries()) {
    bool found = false;
    for (const hook_table& table : hook_tables())
      found |= std::strcmp(w.table, table.name) == 0 && w.offset < table.size;
    EXPECT_TRUE(found) << w.table << "." << w.entry;
    EXPECT_GT(std::strlen(w.waits_for), 0u) << w.table << "." << w.entry;
  }
}

TEST(HookAccountDefaults, NoEntryOfAnyTableStartsEmpty) {
  for (const hook_table& table : hook_tables())
    for (size_t offset = 0; offset < table.size; offset += sizeof(void*))
      EXPECT_NE(entry_at(table.defaults, offset), nullptr) << table.name << " entry " << offset / sizeof(void*);
}

}  // namespace
