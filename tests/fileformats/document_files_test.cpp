// Saving documents in place of their files, and reading files by type.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>

#include "fileformats/file_messages.h"
#include "shell/pstrings.h"
#include "tests/fileformats/native_fixture.h"

namespace {

class DocumentFiles : public NativeFileTest {};

TEST_F(DocumentFiles, ASavedDocumentSavesAgainInPlaceOfItsFile) {
  image_record* document = make_document(20, 30);
  document->changed = 1;
  copy_pstring(document->file_name, spec("again.rif").name);
  put_file("again.rif", {1, 2, 3});  // a file of the new document's name is not its file
  EXPECT_FALSE(document_has_file(document));
  const image_name_info info = spec("again.rif");
  ASSERT_TRUE(save_document_as_native(document, &info));
  EXPECT_TRUE(document_has_file(document));
  EXPECT_EQ(document->changed, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(document->header.name + 1), document->header.name[0]), "again.rif");

  const std::vector<uint32_t> white(30, 0xFFFFFFFF);
  write_pixel_row(&document->image_grid, 4, 0, 30, white.data());
  document->changed = 1;
  const image_name_info same = {document->file_volume, document->file_directory, {}};
  image_name_info again = same;
  std::copy(document->file_name, document->file_name + 64, again.name);
  ASSERT_TRUE(save_document_as_native(document, &again));
  std::vector<std::string> files = folder_files();
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"Tarnwick Previews", "again.rif"}));  // no temporary file left
  image_record* read = read_back("again.rif");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(pixels_of(&read->image_grid, 20, 30), pixels_of(&document->image_grid, 20, 30));
}

// The new file cannot be written: the message, the old file as it was, the document still
// changed and still named as before.
TEST_F(DocumentFiles, AFailedSaveLeavesTheOldFileAlone) {
  image_record* document = make_document(10, 10);
  const image_name_info info = spec("kept.rif");
  ASSERT_TRUE(save_document_as_native(document, &info));
  const std::vector<uint8_t> before = file_bytes("kept.rif");
  std::filesystem::create_directory(folder_ / ".kept.rif.saving");
  document->changed = 1;
  messages.clear();
  EXPECT_FALSE(save_document_as_native(document, &info));
  EXPECT_EQ(messages, std::vector<int16_t>{message_save_failed});
  EXPECT_EQ(file_bytes("kept.rif"), before);
  EXPECT_EQ(document->changed, 1);
}

// The disk fills up half-way through the new file (a file-size limit stands in for the full
// disk, and its signal does not end the program): the save fails with the disk-full message and
// the old file stays whole.
TEST_F(DocumentFiles, ADiskThatFillsUpDuringTheSaveLeavesTheOldFileAlone) {
  image_record* document = make_document(100, 100);
  const image_name_info info = spec("full.rif");
  ASSERT_TRUE(save_document_as_native(document, &info));
  const std::vector<uint8_t> before = file_bytes("full.rif");
  fill(document, 77);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  messages.clear();
  const bool saved_ok = save_document_as_native(document, &info);
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_FALSE(saved_ok);
  EXPECT_EQ(messages, std::vector<int16_t>{message_save_disk_full});
  EXPECT_EQ(file_bytes("full.rif"), before);
  EXPECT_FALSE(std::filesystem::exists(folder_ / ".full.rif.saving"));
}

// A save killed outright leaves its temporary file: the next save of that name takes it over,
// and the folder's leftovers go when the program starts there; other hidden files stay.
TEST_F(DocumentFiles, TemporaryFilesOfKilledSavesAreRemoved) {
  for (const char* name : {".again.rif.saving", ".other.rif.saving", ".keep", "again.rif.saving"})
    put_file(name, {1, 2, 3});
  image_record* document = make_document(4, 4);
  const image_name_info info = spec("again.rif");
  ASSERT_TRUE(save_document_as_native(document, &info));
  EXPECT_FALSE(std::filesystem::exists(folder_ / ".again.rif.saving"));
  remove_unfinished_saves(0, 0);
  std::vector<std::string> files = folder_files();
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{".keep", "Tarnwick Previews", "again.rif", "again.rif.saving"}));
}

TEST_F(DocumentFiles, FilesOfOtherTypesAreNotReadAsNativeImages) {
  put_file("notes.txt", {'h', 'i'});
  EXPECT_EQ(read_back("notes.txt"), nullptr);
  EXPECT_EQ(messages, std::vector<int16_t>{message_unreadable_file});
  report_unknown_file_types = false;
  messages.clear();
  EXPECT_EQ(read_back("notes.txt"), nullptr);
  EXPECT_TRUE(messages.empty());
  report_unknown_file_types = true;
}

TEST_F(DocumentFiles, AResolutionBelowAFifthReadsAs72) {
  image_record* document = make_document(4, 4);
  document->resolution = 0.1f;
  const image_name_info info = spec("coarse.rif");
  ASSERT_TRUE(save_document_as_native(document, &info));
  image_record* read = read_back("coarse.rif");
  ASSERT_NE(read, nullptr);
  EXPECT_FLOAT_EQ(read->resolution, 72.0f);
}

}  // namespace
