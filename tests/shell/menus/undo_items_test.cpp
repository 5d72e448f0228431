// The Edit menu's Undo and Redo texts and states, and the Paste items by the clipboard.
#include "imagestore/undo/undo_store.h"
#include "shell/menus/undo_items.h"
#include "tests/shell/menus/menus_fixture.h"

namespace {

class UndoItems : public MenusTest {
 protected:
  // A record at the front of the ring.
  undo_record* push(ring_node* ring, int16_t kind, int16_t name, uint8_t first_flag = 0, uint8_t second_flag = 0) {
    records_.push_back(std::make_unique<undo_record>());
    // Records are owned by the fixture's vector, so they stay alive while they are linked into a
    // document's rings.
    undo_record* r = records_.back().get();
    r->kind = kind;
    r->menu_name_id = name;
    r->flags[0] = first_flag;
    r->flags[1] = second_flag;
    // Linking right after the ring head makes each push the newest record, and set_undo_items
    // names the newest one.
    ring_insert_after(ring, &r->links);
    return r;
  }
  std::vector<std::unique_ptr<undo_record>> records_;
};

TEST_F(UndoItems, NothingToUndoOrRedo) {
  set_undo_items();
  EXPECT_EQ(item_text(edit_menu, edit_undo), "Can't Undo");
  EXPECT_EQ(item_text(edit_menu, edit_redo), "Can't Redo");
  EXPECT_FALSE(item_enabled(edit_menu, edit_undo));
  EXPECT_FALSE(item_enabled(edit_menu, edit_redo));
  EXPECT_FALSE(item_enabled(edit_menu, edit_fade));

  // A document with empty rings is the same.
  open_document("Blank");
  set_undo_items();
  EXPECT_EQ(item_text(edit_menu, edit_undo), "Can't Undo");
  EXPECT_FALSE(item_enabled(edit_menu, edit_redo));
}

TEST_F(UndoItems, TheNewestRecordsNameTheSteps) {
  image_record* doc = open_document("Study");
  push(&doc->undo_ring, undo_tiles, 48);
  // Pushed after name 48, name 1 is now the newest, so the Undo item reads "Undo Brush Stroke"
  // rather than the name of the older step.
  push(&doc->undo_ring, undo_tiles, 1);
  push(&doc->redo_ring, undo_group, 93);
  set_undo_items();
  EXPECT_EQ(item_text(edit_menu, edit_undo), "Undo Brush Stroke");
  EXPECT_EQ(item_text(edit_menu, edit_redo), "Redo Group");
  EXPECT_TRUE(item_enabled(edit_menu, edit_undo));
  EXPECT_TRUE(item_enabled(edit_menu, edit_redo));
}

TEST_F(UndoItems, AnUngroupingRecordNamesItsOwnStep) {
  image_record* doc = open_document("Collage");
  // Undo and Redo of the same kind of record, flags (clear, set), name 31.
  push(&doc->undo_ring, undo_float, 31, 0, 1);
  push(&doc->redo_ring, undo_float, 31, 0, 1);
  set_undo_items();
  Str255 undo_name, redo_name;
  // The expected names are read from the same string list at indexes 11 and 7, not from name 31,
  // so the test follows whatever the built resource file holds.
  GetIndString(undo_name, undo_names_list, 11);
  GetIndString(redo_name, undo_names_list, 7);
  EXPECT_EQ(item_text(edit_menu, edit_undo), "Undo " + std::string(reinterpret_cast<char*>(undo_name + 1), undo_name[0]));
  EXPECT_EQ(item_text(edit_menu, edit_redo), "Redo " + std::string(reinterpret_cast<char*>(redo_name + 1), redo_name[0]));
}

TEST_F(UndoItems, AStepWithoutANameShowsTheWordAlone) {
  image_record* doc = open_document("Study");
  push(&doc->undo_ring, undo_tiles, 249);  // an empty item of the names
  set_undo_items();
  // An empty name leaves just the word, with no trailing space.
  EXPECT_EQ(item_text(edit_menu, edit_undo), "Undo");
}

TEST_F(UndoItems, PasteFollowsTheClipboard) {
  // Static so that the lambda without captures installed as the clipboard hook can read it, while
  // the test changes its value between checks.
  static int16_t clipboard = clipboard_empty;
  menu_neighbours.clipboard_contents = [] { return clipboard; };

  clipboard = clipboard_empty;
  set_undo_items();
  EXPECT_FALSE(item_enabled(edit_menu, edit_paste));

  clipboard = clipboard_group;
  set_undo_items();
  EXPECT_TRUE(item_enabled(edit_menu, edit_paste));
  // With a group on the clipboard, Paste is enabled but item 2 of the paste menu stays disabled.
  EXPECT_FALSE(item_enabled(paste_menu, 2));
}

}  // namespace
