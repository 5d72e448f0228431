// After start-up has put every part's procedures in place, each entry of each table of
// procedures is installed or named, with what it waits for, in the account of waiting entries;
// no entry named there is installed already, and every entry has a default, so none is empty.
// No menu item has two registered commands.
#include "shell/startup/hook_account.h"

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "imagestore/windows/tool_registry.h"
#include "shell/menu_command_registry.h"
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

// Searches the account linearly for the slot whose table name matches by string content and whose
// byte offset is the same; null means the slot is not listed as waiting.
const waiting_entry* waiting_at(const hook_table& table, size_t offset) {
  for (const waiting_entry& w : waiting_entries())
    if (std::strcmp(w.table, table.name) == 0 && w.offset == offset) return &w;
  return nullptr;
}

class HookAccount : public DialogsTest {
 protected:
  void SetUp() override {
    // The program's resource file is opened before install_program and the menus are installed
    // after it, so start-up runs against the program's own resources, as it would at launch.
    DialogsTest::SetUp();
    program_ = open_resource_file_at(std::string(TARNWICK_BINARY_DIR) + "/TARNWICK.RSR", fsRdPerm);
    ASSERT_NE(program_, -1);
    install_program();
    startup_hooks_table.install_menus();
  }
  void TearDown() override {
    // Menus are reset while the resource file they came from is still open, then the file is
    // closed.
    menus_reset();
    CloseResFile(program_);
    DialogsTest::TearDown();
  }
  short program_ = -1;
};

TEST_F(HookAccount, EveryEntryIsInstalledOrWaitsForANamedPart) {
  for (const hook_table& table : hook_tables()) {
    // Each table is walked one pointer-sized slot at a time, and a slot that differs from its
    // default counts as installed. An installed slot must be absent from the account and not null;
    // a slot still at its default must be listed there.
    for (size_t offset = 0; offset < table.size; offset += sizeof(void*)) {
      const waiting_entry* waiting = waiting_at(table, offset);
      if (entry_at(table.address, offset) != entry_at(table.defaults, offset)) {
        // The message reads waiting's fields, but gtest evaluates it only when the check fails,
        // that is, only when waiting is not null.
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
    // A waiting entry counts as found only when a table has its name and the entry's offset lies
    // within that table's size; its waits_for text must also be non-empty.
    bool found = false;
    for (const hook_table& table : hook_tables())
      found |= std::strcmp(w.table, table.name) == 0 && w.offset < table.size;
    EXPECT_TRUE(found) << w.table << "." << w.entry;
    EXPECT_GT(std::strlen(w.waits_for), 0u) << w.table << "." << w.entry;
  }
}

// Finds the account line for a tool in one kind of window: documents when on_models is false,
// models when it is true.
const tool_without_work* listed_without_work(int16_t tool, bool on_models) {
  for (const tool_without_work& t : tools_without_work())
    if (t.tool == tool && t.on_models == on_models) return &t;
  return nullptr;
}

TEST_F(HookAccount, EveryToolHasItsWorkInEachKindOfWindowOrANamedReason) {
  const document_tool no_document_work{};
  const model_tool no_model_work{};
  // Tools 1 to 12 are each checked in both kinds of window. A tool counts as registered when its
  // click procedure differs from that of a value-initialised tool record.
  for (int16_t tool = 1; tool <= 12; ++tool) {
    for (bool on_models : {false, true}) {
      const bool registered = on_models ? model_tool_of(tool).click != no_model_work.click
                                        : document_tool_of(tool).click != no_document_work.click;
      const tool_without_work* listed = listed_without_work(tool, on_models);
      const char* where = on_models ? " on models" : " in documents";
      // As above, listed->reason is streamed only when the check fails, which is when listed is
      // not null.
      if (registered) EXPECT_EQ(listed, nullptr) << "tool " << tool << where << " is registered: " << listed->reason;
      else EXPECT_NE(listed, nullptr) << "tool " << tool << where << " has no work and no reason in the account";
    }
  }
}

TEST(HookAccountDefaults, NoEntryOfAnyTableStartsEmpty) {
  // Checks the defaults tables directly, without the fixture's start-up, so the check holds
  // whatever start-up later installs.
  for (const hook_table& table : hook_tables())
    for (size_t offset = 0; offset < table.size; offset += sizeof(void*))
      EXPECT_NE(entry_at(table.defaults, offset), nullptr) << table.name << " entry " << offset / sizeof(void*);
}

TEST_F(HookAccount, EveryMenuItemHasAtMostOneRegisteredCommand) {
  std::vector<const menu_command_entry*> entries;
  for (std::span<const menu_command_entry> table : registered_command_tables())
    for (const menu_command_entry& entry : table) entries.push_back(&entry);
  // The lower bound keeps an empty collection of tables from passing the overlap loop with nothing
  // to compare.
  EXPECT_GT(entries.size(), 40u);
  for (size_t i = 0; i < entries.size(); ++i) {
    const menu_command_entry& a = *entries[i];
    EXPECT_NE(a.run, nullptr) << a.menu << "/" << a.first_item;
    EXPECT_LE(a.first_item, a.last_item) << a.menu << "/" << a.first_item;
    // Each pair is compared once, with j starting after i. Two ranges of the same menu overlap
    // when each starts at or before the other's end: items 3-5 and 5-7 give 3 <= 7 and 5 <= 5, so
    // item 5 is registered twice.
    for (size_t j = i + 1; j < entries.size(); ++j) {
      const menu_command_entry& b = *entries[j];
      EXPECT_FALSE(a.menu == b.menu && a.first_item <= b.last_item && b.first_item <= a.last_item)
          << "menu " << a.menu << ": items " << a.first_item << "-" << a.last_item << " and " << b.first_item << "-"
          << b.last_item << " are registered twice";
    }
  }
}

}  // namespace
