// The Papers menu's commands through their dialogs (dialog 98, dialog 108 and alert 97 of the
// program's resource file), with the keys the user would press.
#include "materials/paper_commands.h"

#include <cstring>
#include <string>
#include <vector>

#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "materials/paper.h"
#include "materials/paper_library.h"
#include "tests/imagestore/tiles_fixture.h"
#include "toolbox/dialogs.h"
#include "toolbox/host/headless.h"
#include "toolbox/menus.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"
#include "toolbox/screen.h"
#include "toolbox/windows.h"

namespace {

// Message expected when the typed name has 32 characters; the tests show 31 characters are
// accepted.
constexpr int16_t name_too_long_message = 335;
// Pascal strings whose first byte is the length: 11 for "Test Papers", matching the library made
// in SetUp, and 8 for "Untitled", the name a capture stores when nothing is typed.
const unsigned char library_name[] = "\x0bTest Papers";
const unsigned char untitled[] = "\x08Untitled";

class PaperCommandsTest : public TileStoreTest {
 protected:
  void SetUp() override {
    TileStoreTest::SetUp();
    // Allows 8,000,000 bytes above current use for the dialogs, the document and the papers.
    heap_budget_set(heap_bytes_in_use() + 8'000'000);
    ASSERT_TRUE(screen_open(640, 480));
    host_set(headless_host());
    // Clears keys that earlier tests may have left queued.
    events_reset();
    InitGraf();
    InitWindows();
    InitMenus();
    program_ = open_resource_file_at(std::string(TARNWICK_BINARY_DIR) + "/TARNWICK.RSR", fsRdPerm);
    // -1 means the program's resource file did not open, and every dialog depends on it.
    ASSERT_NE(program_, -1);
    // current_paper is shared state; TearDown restores it after closing this test's library.
    saved_paper_ = current_paper;
    use_paper_byte_order();
    // A library that holds one small paper, "Old".
    const std::string library = (folder_ / "Test Papers").string();
    ASSERT_EQ(create_resource_file_at(library), noErr);
    const short ref = open_resource_file_at(library, fsRdWrPerm);
    ASSERT_GT(ref, 0);
    // A 2 x 2 paper whose four grain bytes are all 0x80.
    Handle old = new_grain_paper(2, 2);
    std::memset(grain_paper_bytes(old), 0x80, 4);
    AddResource(old, grain_paper_type, 128, reinterpret_cast<const unsigned char*>("\x03Old"));
    // The file is closed here so that open_paper_library can open it itself.
    CloseResFile(ref);
    UseResFile(program_);
    // -1 marks that no library is open, so open_paper_library has none to close.
    current_paper.library_ref = -1;
    ASSERT_TRUE(open_paper_library(library_name, -2));
    install_paper_commands();
    // A 60 x 50 document with a marquee over its top 40 rows.
    document_ = new_image(60, 50, nullptr);
    ASSERT_NE(document_, nullptr);
    std::vector<uint32_t> row(50);
    for (int16_t y = 0; y < 60; ++y) {
      // The grey at column x, row y is x + y.
      for (int x = 0; x < 50; ++x) row[size_t(x)] = uint32_t(x + y) * 0x010101u;
      write_pixel_row(&document_->image_grid, y, 0, 50, row.data());
    }
    document_->header.selected = 1;
    // A marquee of 40 rows by 50 columns.
    document_->header.bounds = {0, 0, 40, 50};
    current_document = document_;
  }
  void TearDown() override {
    // Cleared before the record is freed, so no global points at freed memory.
    current_document = nullptr;
    dispose_image_record(document_);
    set_paper_replace_alert(nullptr);
    // The library must be closed before current_paper goes back to the saved record, which holds a
    // different library_ref.
    if (current_paper.library_ref != -1) CloseResFile(current_paper.library_ref);
    current_paper = saved_paper_;
    set_resource_flip(nullptr, nullptr);
    CloseResFile(program_);
    events_reset();
    host_set(nullptr);
    screen_close();
    TileStoreTest::TearDown();
  }

  static void type(const std::string& text) {
    // Each character is queued as a key press. The dialogs of the command that runs next read
    // these keys, so keys are always pushed before the command is called.
    for (char c : text) headless_push_key(uint8_t(c));
  }

  // Width and height of the named paper of the library, as stored (big-endian); -1 when none.
  static std::pair<int, int> stored_size(const unsigned char* name) {
    const short saved = CurResFile();
    UseResFile(current_paper.library_ref);
    // Makes sure the resource data is loaded along with the handle.
    SetResLoad(true);
    Handle paper = Get1NamedResource(grain_paper_type, name);
    UseResFile(saved);
    // A name absent from the library gives (-1, -1).
    if (paper == nullptr) return {-1, -1};
    const auto* bytes = reinterpret_cast<const uint8_t*>(*paper);
    // Loaded papers are in the program's byte order.
    paper_layout layout{};
    read_paper_layout(bytes, GetHandleSize(paper), false, &layout);
    ReleaseResource(paper);
    return {layout.width, layout.height};
  }

  short program_ = -1;
  current_paper_record saved_paper_{};
  image_record* document_ = nullptr;
};

TEST_F(PaperCommandsTest, CaptureStoresThePaperOfTheMarqueeUnderTheTypedName) {
  type("Linen");
  headless_push_key('\r');
  // Stores 34 x 24, which is 50 − 16 by 40 − 16.
  capture_paper_command();
  // The remembered cross-fade of 16 pixels comes off the 50 x 40 marquee.
  EXPECT_EQ(stored_size(reinterpret_cast<const unsigned char*>("\x05Linen")), std::make_pair(34, 24));
  EXPECT_TRUE(messages.empty());
  // No window is left open after the command.
  EXPECT_EQ(FrontWindow(), nullptr);
}

TEST_F(PaperCommandsTest, ANameOf32CharactersIsRefusedAndTheDialogStays) {
  const std::string longest(31, 'a');
  type(longest + "b");
  // Return with 32 characters shows the message and keeps the dialog open; the Escape (27) that
  // follows cancels it, so nothing is stored.
  headless_push_key('\r');
  headless_push_key(27);
  capture_paper_command();
  EXPECT_EQ(messages, std::vector<int16_t>{name_too_long_message});
  // Length byte 0x20 = 32, the refused name.
  const std::string too_long = "\x20" + longest + "b";
  EXPECT_EQ(stored_size(reinterpret_cast<const unsigned char*>(too_long.c_str())).first, -1);

  messages.clear();
  type(longest);
  headless_push_key('\r');
  capture_paper_command();
  EXPECT_TRUE(messages.empty());
  const std::string accepted = "\x1f" + longest;
  // With 31 characters the capture is stored under that name.
  EXPECT_EQ(stored_size(reinterpret_cast<const unsigned char*>(accepted.c_str())).first, 34);
}

TEST_F(PaperCommandsTest, MakePaperStoresTheGeneratedPaperAndTheReplaceAlertGuardsAnOldOne) {
  // Return with an empty name stores the capture as "Untitled".
  headless_push_key('\r');
  capture_paper_command();
  ASSERT_EQ(stored_size(untitled), std::make_pair(34, 24));
  // The same default name: alert 97; Cancel keeps the captured paper.
  headless_push_key('\r');
  headless_push_key(27);
  make_paper_command();
  EXPECT_EQ(stored_size(untitled), std::make_pair(34, 24));
  // Replace: the generator's paper at the starting values, spacing 5 at angle 0, is 5 x 5.
  headless_push_key('\r');
  // The first Return accepts the generator dialog and the second picks Replace in alert 97.
  headless_push_key('\r');
  make_paper_command();
  EXPECT_EQ(stored_size(untitled), std::make_pair(5, 5));
  EXPECT_EQ(FrontWindow(), nullptr);
}

TEST_F(PaperCommandsTest, WithoutADocumentNothingIsCaptured) {
  current_document = nullptr;
  // Without a current document the command stores nothing and opens no window.
  capture_paper_command();
  EXPECT_EQ(stored_size(untitled).first, -1);
  EXPECT_EQ(FrontWindow(), nullptr);
}

}  // namespace
