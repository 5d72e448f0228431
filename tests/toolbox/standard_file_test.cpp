/*
 * Drives the Standard File dialogs against a fresh folder that holds a subfolder and three files,
 * then checks the replies, the rows listed and the hook's message log. Clicks and keys are either
 * queued before a dialog opens or handed out one at a time on null events through step_filter. The
 * static hook starts every dialog in the test folder on its init message, copies the list rows
 * into listed, logs each message as "message:wParam:lParam", and ends the dialog when command 1027
 * arrives. These static members outlive each test, so SetUp resets start_folder and hook_log.
 */
#include <deque>
#include <fstream>
#include <functional>

#include "tests/toolbox/dialogs_fixture.h"
#include "toolbox/files/directories.h"
#include "toolbox/standard_file.h"

namespace {
constexpr Point at_corner = {30, 10};  // the dialogs' local (0, 0) on the screen: (10, 30)

// A folder of files for the dialogs, the porting library's templates open, a larger screen.
class StandardFile : public PortingTemplatesTest {
 protected:
  void SetUp() override {
    PortingTemplatesTest::SetUp();
    files_ = folder_ + "/files";
    std::filesystem::create_directories(files_ + "/sub");
    // Each file gets one byte; the type table maps .txt to TEXT and .tif to TIFF, which sets
    // reply.fType and lets the type list filter files.
    for (const char* name : {"notes.txt", "b.txt", "Picture.tif"}) std::ofstream(files_ + "/" + name) << "x";
    static const FileTypeRow types[] = {{four_cc("TEXT"), "txt", 0}, {four_cc("TIFF"), "tif", 0}};
    register_file_types(types, 2);
    start_folder = files_;
    hook_log.clear();
  }
  // Clicks (twice for a double click) on a row of the list.
  static void click_row(int16_t row, int times = 1) {
    // The list's top is 55 below the corner and rows are 16 high; +8 aims at the middle of the
    // row. Row 2 gives v = 30+55+32+8 = 125 and h = 10+60 = 70.
    for (int i = 0; i < times; ++i) click(Point{int16_t(at_corner.v + 55 + row * 16 + 8), int16_t(at_corner.h + 60)});
  }
  static std::string name_of(const SFReply& reply) { return std::string(reinterpret_cast<const char*>(reply.fName + 1), reply.fName[0]); }
  static std::string folder_of(const SFReply& reply) {
    files::Directory dir;
    // An empty string means the volume reference could not be resolved.
    return files::find_directory(reply.vRefNum, 0, &dir) == noErr ? dir.path : "";
  }
  static std::vector<std::string> rows(DialogPtr dialog) {
    std::vector<std::string> out;
    ListHandle list = sf_file_list(dialog);
    for (int16_t r = 0; r < (**list).dataBounds.bottom; ++r) {
      char data[80];
      int16_t length = sizeof data;
      LGetCell(data, &length, Cell{r, 0}, list);
      // The first byte of each cell's data is skipped and the rest is kept as the row's name.
      out.emplace_back(data + 1, size_t(length - 1));
    }
    return out;
  }

  // The hook starts the dialogs in the test's folder and notes the messages.
  static inline std::string start_folder;
  static inline std::vector<std::string> hook_log;
  static inline std::vector<std::string> listed;
  // Returns nonzero only for command 1027, after ending the dialog with false.
  static uintptr_t hook(DialogPtr dialog, uint32_t message, uintptr_t wParam, intptr_t lParam, void*) {
    if (message == sf_msg_init) {
      sf_set_folder_path(dialog, start_folder.c_str());
      listed = rows(dialog);
    }
    hook_log.push_back(std::to_string(message) + ":" + std::to_string(wParam) + ":" + std::to_string(lParam));
    if (message == sf_msg_command && wParam == 1027) sf_end_dialog(dialog, false);
    return message == sf_msg_command && wParam == 1027;
  }
  static std::string log_entry(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return std::to_string(message) + ":" + std::to_string(wParam) + ":" + std::to_string(lParam);
  }
  bool logged(const std::string& entry) const { return std::find(hook_log.begin(), hook_log.end(), entry) != hook_log.end(); }

  // Input given one step at a time, each when the dialog waits with nothing pending, as a
  // user (or a script) gives it.
  static inline std::deque<std::function<void()>> steps;
  // Runs at most one queued step per null event and always returns false, so the dialog still
  // handles every event itself.
  static Boolean step_filter(DialogPtr, EventRecord* event, int16_t*) {
    if (event->what == nullEvent && !steps.empty()) {
      steps.front()();
      steps.pop_front();
    }
    return false;
  }

  std::string files_;
};

const unsigned char prompt[] = "\x0E" "Open a picture";

TEST_F(StandardFile, GetFileListsFoldersThenFilesAndADoubleClickChoosesOne) {
  click_row(2, 2);  // sub, b.txt, notes.txt, Picture.tif
  SFReply reply = {};
  // Passing -1 for the type count lists every file, as listed shows.
  SFGetFile(at_corner, prompt, nullptr, -1, nullptr, hook, &reply);
  EXPECT_EQ(listed, (std::vector<std::string>{"sub", "b.txt", "notes.txt", "Picture.tif"}));
  ASSERT_TRUE(reply.good);
  EXPECT_EQ(name_of(reply), "notes.txt");
  EXPECT_EQ(reply.fType, four_cc("TEXT"));
  EXPECT_EQ(folder_of(reply), std::filesystem::canonical(files_).string());
  EXPECT_TRUE(logged(log_entry(sf_msg_notify, 0, sf_init_done)));
  EXPECT_TRUE(logged(log_entry(sf_msg_notify, 0, sf_selection_changed)));
  EXPECT_EQ(hook_log.front(), log_entry(sf_msg_init, 0, 0));
  // The next dialog opens in the folder of the last file chosen.
  files::Directory last;
  // The last folder is found from the negated SFSaveDisk value as the volume and CurDirStore as
  // the directory.
  ASSERT_EQ(files::find_directory(int16_t(-LMGetSFSaveDisk()), LMGetCurDirStore(), &last), noErr);
  EXPECT_EQ(last.path, folder_of(reply));
}

TEST_F(StandardFile, GetFileGoesIntoFoldersAndBackAndCancels) {
  std::ofstream(files_ + "/sub/inner.txt") << "x";
  steps = {[] { click_row(0, 2); },  // into sub
           [] { click(Point{int16_t(at_corner.v + 64), int16_t(at_corner.h + 320)}); },  // Up
           [] { click_row(2, 2); }};  // notes.txt of the first folder
  SFReply reply = {};
  // The three steps run one per idle pass, so each lands only after the dialog has acted on the
  // one before it.
  SFPGetFile(at_corner, prompt, nullptr, 0, nullptr, hook, &reply, getDlgID, step_filter);
  ASSERT_TRUE(reply.good);
  EXPECT_EQ(name_of(reply), "notes.txt");
  EXPECT_EQ(folder_of(reply), std::filesystem::canonical(files_).string());

  key(27);  // Escape cancels
  SFGetFile(at_corner, prompt, nullptr, 0, nullptr, hook, &reply);
  EXPECT_FALSE(reply.good);
  EXPECT_TRUE(logged(log_entry(sf_msg_command, sf_cancel_id, 0)));
}

TEST_F(StandardFile, TypesAndTheFilterNarrowTheList) {
  static const OSType text_only[] = {four_cc("TEXT")};
  // Each Escape is queued ahead of its dialog, so the dialog is cancelled at once but only after
  // init has filled listed.
  key(27);
  SFReply reply;
  SFGetFile(at_corner, prompt, nullptr, 1, text_only, hook, &reply);
  EXPECT_EQ(listed, (std::vector<std::string>{"sub", "b.txt", "notes.txt"}));
  // A filter that returns true hides the file; ioNamePtr[1] is the first character of the name.
  auto hide_b = [](CInfoPBPtr pb) -> Boolean { return pb->hFileInfo.ioNamePtr[1] == 'b'; };
  key(27);
  SFGetFile(at_corner, prompt, hide_b, -1, nullptr, hook, &reply);
  EXPECT_EQ(listed, (std::vector<std::string>{"sub", "notes.txt", "Picture.tif"}));
}

TEST_F(StandardFile, PutFileTakesATypedAbsolutePathAndAsksBeforeReplacing) {
  std::string target = files_ + "/sub/painting.rif";
  type(target);  // the offered name is selected: typing replaces it
  key(13);
  SFReply reply = {};
  auto save_prompt = reinterpret_cast<ConstStr255Param>("\x08Save as:");
  auto untitled = reinterpret_cast<ConstStr255Param>("\x08Untitled");
  SFPutFile(at_corner, save_prompt, untitled, hook, &reply);
  ASSERT_TRUE(reply.good);
  EXPECT_EQ(name_of(reply), "painting.rif");
  EXPECT_EQ(folder_of(reply), std::filesystem::canonical(files_ + "/sub").string());
  EXPECT_FALSE(reply.copy);
  EXPECT_FALSE(std::filesystem::exists(target));  // the dialog only names the file

  // An existing file: Return and Escape in the question keep it; only Replace replaces.
  type("b.txt");
  key(13);
  key(13);  // the question: Cancel
  // Return asks the question again, and this time Escape answers it.
  key(13);
  key(27);
  key(13);
  // Return asks a third time, and this click, at v = 30+40+88 = 158 and h = 10+16+290 = 316, takes
  // Replace.
  click(Point{int16_t(at_corner.v + 40 + 88), int16_t(at_corner.h + 16 + 290)});  // Replace
  StandardFileReply spec_reply;
  CustomPutFile(save_prompt, untitled, &spec_reply, putDlgID, at_corner, hook, nullptr, nullptr);
  ASSERT_TRUE(spec_reply.sfGood);
  EXPECT_TRUE(spec_reply.sfReplacing);
  std::string path;
  // The FSSpec in the reply must resolve to b.txt in the files folder.
  ASSERT_EQ(resolve_file_path(spec_reply.sfFile.vRefNum, spec_reply.sfFile.parID, spec_reply.sfFile.name, &path), noErr);
  EXPECT_EQ(path, std::filesystem::canonical(files_ + "/b.txt").string());
}

// A program's template: the standard items, then a New button (control id 1027) and a user
// item (1076) that the hook draws.
TEST_F(StandardFile, AProgramTemplateGivesItsItemsToTheHook) {
  // The first eight items follow the standard layout; the ninth and tenth are the program's New
  // button and the user item that the hook draws.
  std::string items = ditl_bytes({
      {ctrlItem + btnCtrl, {150, 284, 170, 360}, "Open"},
      {ctrlItem + btnCtrl, {180, 284, 200, 360}, "Cancel"},
      {userItem | itemDisable, {54, 12, 190, 272}, ""},
      {editText, {216, 62, 232, 358}, ""},
      {statText | itemDisable, {32, 12, 48, 272}, ""},
      {ctrlItem + btnCtrl, {54, 284, 74, 360}, "Up"},
      {statText | itemDisable, {8, 12, 26, 360}, ""},
      {statText | itemDisable, {216, 12, 232, 58}, "Name:"},
      {ctrlItem + btnCtrl, {120, 284, 140, 360}, "New"},
      {userItem, {80, 284, 110, 360}, ""},
  });
  add("DITL", 1603, items);
  std::string dlog = {0, 0, 0, 0, 0, char(250), 1, 116, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0x06, 0x43, 0};
  add("DLOG", 1603, dlog);
  std::string ids;
  // One id per item in item order, so 1027 and 1076 go with the ninth and tenth items.
  for (int id : {1, 2, 1120, 1152, 0, 0, 0, 0, 1027, 1076}) ids += id_data(int16_t(id));
  add("dctl", 1603, ids);

  // Local point v 130, h 320 falls inside New's rectangle {120, 284, 140, 360}.
  click(Point{int16_t(at_corner.v + 130), int16_t(at_corner.h + 320)});  // New
  SFReply reply = {};
  SFPGetFile(at_corner, prompt, nullptr, -1, nullptr, hook, &reply, 1603, nullptr);
  // The hook ends the dialog with false on 1027, so the reply is not good and no Cancel command is
  // logged.
  EXPECT_FALSE(reply.good);
  EXPECT_TRUE(logged(log_entry(sf_msg_command, 1027, 0)));
  EXPECT_FALSE(logged(log_entry(sf_msg_command, sf_cancel_id, 0)));
  bool drew_pane = std::any_of(hook_log.begin(), hook_log.end(), [](const std::string& entry) {
    // Entries are matched on the first eight characters of the expected entry, by rfind at
    // position 0.
    return entry.rfind(log_entry(sf_msg_draw_item, 1076, 0).substr(0, 8), 0) == 0;
  });
  EXPECT_TRUE(drew_pane);
}

TEST_F(StandardFile, AMissingTemplateAnswersCancelled) {
  SFReply reply = {};
  reply.good = true;
  // Template 1999 was never added, so no dialog opens: good is cleared and the hook gets no
  // message, not even init.
  SFPGetFile(at_corner, prompt, nullptr, -1, nullptr, hook, &reply, 1999, nullptr);
  EXPECT_FALSE(reply.good);
  EXPECT_TRUE(hook_log.empty());
}
}  // namespace
