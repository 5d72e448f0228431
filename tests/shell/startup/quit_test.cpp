// Quitting asks in order and stops at the first refusal; closing a document asks first.
#include "shell/startup/quit.h"

#include <string>
#include <vector>

#include "imagestore/image/image_record.h"
#include "imagestore/tiles/tile_neighbours.h"
#include "imagestore/tiles/tile_pool.h"
#include "shell/messages.h"
#include "tests/toolbox/dialogs_fixture.h"
#include "toolbox/resources/big_endian.h"

namespace {
// The hooks are captureless lambdas, so the state they read and record lives in these globals,
// which SetUp resets before each test.
std::vector<std::string> asked;
int models_open, documents_open, refusing_document;
bool saved_result;

// Starts from an empty table, so hooks not set here keep their zero value. close_document counts
// documents_open down and refuses when the count equals refusing_document: with 3 open and 2
// refusing, document 3 closes, then document 2 refuses.
void install_recording_hooks() {
  quit_hooks_table = {};
  quit_hooks_table.confirm_save_color_set = [] {
    asked.push_back("colour set");
    return true;
  };
  quit_hooks_table.model_window_open = [] { return models_open > 0; };
  quit_hooks_table.close_model_window = [] {
    asked.push_back("model");
    --models_open;
    return true;
  };
  quit_hooks_table.library_quit_check = [](int16_t menu, int16_t item) {
    asked.push_back("check " + std::to_string(menu) + " " + std::to_string(item));
    return true;
  };
  quit_hooks_table.document_window_open = [] { return documents_open > 0; };
  quit_hooks_table.close_document = [] {
    asked.push_back("document " + std::to_string(documents_open));
    if (documents_open == refusing_document) return false;
    --documents_open;
    return true;
  };
  quit_hooks_table.pen_queue_remove_task = [] { asked.push_back("pen sampler"); };
  quit_hooks_table.save_palette_locations = [] { asked.push_back("palettes"); };
  quit_hooks_table.save_document = [](image_record*) {
    asked.push_back("save");
    return saved_result;
  };
}

class Quit : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    // The program's resource file supplies the save question's ALRT, which save_question_item
    // reads.
    program_ = open_resource_file_at(std::string(TARNWICK_BINARY_DIR) + "/TARNWICK.RSR", fsRdPerm);
    ASSERT_NE(program_, -1);
    asked.clear();
    install_recording_hooks();
    main_loop = {};
    models_open = 2;
    documents_open = 3;
    refusing_document = 0;
    document_ = {};
    // The file name is a Pascal string: a length byte of 5, then the characters.
    document_.file_name[0] = 5;
    std::memcpy(document_.file_name + 1, "Study", 5);
  }
  void TearDown() override {
    quit_hooks_table = {};
    main_loop = {};
    CloseResFile(program_);
    DialogsTest::TearDown();
  }

  // The global place of an item of the save question, once the alert is centred.
  static Point save_question_item(int16_t top, int16_t left) {
    // Reads the alert's big-endian rectangle to centre it on the 320 by 240 screen below the menu
    // bar. For example, with a 20-pixel bar and an alert 100 high, its top is 20 + (240 - 20 -
    // 100) / 2 = 80, and the item's top and 5 are added to that.
    auto data = reinterpret_cast<const uint8_t*>(*GetResource(four_cc("ALRT"), save_question_id));
    const int16_t height = int16_t(read_be16(data + 4) - read_be16(data));
    const int16_t width = int16_t(read_be16(data + 6) - read_be16(data + 2));
    const Rect screen = {0, 0, 240, 320};
    const int16_t bar = GetMBarHeight();
    return {int16_t(bar + (screen.bottom - bar - height) / 2 + top + 5),
            int16_t((screen.right - width) / 2 + left + 5)};
  }

  short program_ = -1;
  image_record document_;
};

TEST_F(Quit, AsksInOrderAndTheSecondDocumentsRefusalCancels) {
  // Quitting confirms the colour set, closes both models, runs the two library checks, then closes
  // documents from 3 down and stops at the refusal of 2. quitting stays false, so a later quit
  // starts over.
  refusing_document = 2;
  EXPECT_FALSE(quit_application());
  const std::vector<std::string> order = {"colour set", "model",      "model",      "check 186 0",
                                          "check 186 20", "document 3", "document 2"};
  EXPECT_EQ(asked, order);
  EXPECT_EQ(models_open, 0);
  EXPECT_EQ(documents_open, 2) << "that document and the next stay open";
  EXPECT_FALSE(main_loop.quitting);

  asked.clear();
  refusing_document = 0;
  // With no refusal, every document closes and removing the pen sampler is the last thing asked.
  EXPECT_TRUE(quit_application());
  EXPECT_EQ(asked.back(), "pen sampler");
  EXPECT_EQ(documents_open, 0);
  EXPECT_TRUE(main_loop.quitting);

  asked.clear();
  EXPECT_TRUE(quit_application()) << "a second quit answers at once";
  EXPECT_TRUE(asked.empty());
}

TEST_F(Quit, ColourSetOrALibraryCheckCancelsBeforeAnyDocument) {
  // A colour-set refusal stops quitting before any model is closed.
  quit_hooks_table.confirm_save_color_set = [] { return false; };
  EXPECT_FALSE(quit_application());
  EXPECT_EQ(models_open, 2);
  quit_hooks_table.confirm_save_color_set = default_table<quit_hooks>.confirm_save_color_set;
  // Accepting item 0 but refusing item 20 stops quitting before any document is asked.
  quit_hooks_table.library_quit_check = [](int16_t, int16_t item) { return item == 0; };
  EXPECT_FALSE(quit_application());
  EXPECT_EQ(documents_open, 3);
}

TEST_F(Quit, ChangedDocumentGetsTheSaveQuestion) {
  document_.changed = 1;
  // The key is queued before the call, so the alert that warn_before_close shows reads it as its
  // answer.
  key(27, 0x35);  // Escape: Cancel
  EXPECT_FALSE(warn_before_close(&document_));
  EXPECT_TRUE(asked.empty());

  // After Save, the result of the save hook decides whether the document may close.
  saved_result = true;
  key('\r', 36);  // Return: Save
  EXPECT_TRUE(warn_before_close(&document_));
  saved_result = false;
  key('\r', 36);
  EXPECT_FALSE(warn_before_close(&document_)) << "a save that failed keeps the document open";
  EXPECT_EQ(asked, (std::vector<std::string>{"save", "save"}));

  asked.clear();
  click(save_question_item(98, 14));  // Don't Save
  EXPECT_TRUE(warn_before_close(&document_));
  EXPECT_TRUE(asked.empty());

  // With the default save hook in place, Return still answers false.
  quit_hooks_table.save_document = default_table<quit_hooks>.save_document;
  key('\r', 36);
  EXPECT_FALSE(warn_before_close(&document_)) << "without a save command nothing is lost";
}

TEST_F(Quit, QuitDeletesTheTileScratchFile) {
  // Uses a folder of its own as both folders given to the file manager, so the check below sees
  // only the scratch file.
  const std::string scratch_folder = folder_ + "/program";
  std::filesystem::create_directory(scratch_folder);
  init_file_manager(scratch_folder, scratch_folder);
  // The program folder's volume, whatever scratch volume an earlier start-up left in place.
  const auto saved_volume_name = tile_neighbours.scratch_volume_name;
  tile_neighbours.scratch_volume_name = [](StringPtr name) { name[0] = 0; };
  const Size saved_budget = heap_budget();
  // The budget leaves room for 12 tile buffers plus extra bytes, so the pool and its scratch file
  // can be made. The saved budget and volume hook are restored at the end.
  heap_budget_set(heap_bytes_in_use() + 12 * tile_buffer_bytes + 204'096);
  init_tile_pool();
  ASSERT_TRUE(grow_tile_scratch_file(4));
  ASSERT_FALSE(std::filesystem::is_empty(scratch_folder));
  refusing_document = 0;
  EXPECT_TRUE(quit_application());
  EXPECT_TRUE(std::filesystem::is_empty(scratch_folder));
  discard_tile_pool();
  heap_budget_set(saved_budget);
  tile_neighbours.scratch_volume_name = saved_volume_name;
}

TEST_F(Quit, UnchangedDocumentShowsTheCloseAlert) {
  // With an unchanged document, Return answers the close alert, and no save is asked.
  key('\r', 36);
  EXPECT_TRUE(warn_before_close(&document_));
  EXPECT_TRUE(asked.empty());
}
}  // namespace
