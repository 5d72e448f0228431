/*
 * Tests how saved folder references are written to and read back from the preferences file, using
 * the PreferencesFile fixture's folder_, file_, store, stored and reopen helpers. A folder slot
 * holds a length byte followed by a path that ends in a slash. path_to_folder turns a slot into a
 * folder_ref and leaves the volume 0 when the path names no folder, and folder_to_path turns a ref
 * back into a slot. read_saved_folders fills the saved_folders table and undo_depth from the
 * "SVSF" and "UNPR" resources. write_saved_folders stores them again under the "WWWW" tag.
 */
#include <cstring>
#include <filesystem>

#include "preferences_fixture.h"
#include "shell/saved_folders.h"

namespace {
constexpr ResType svsf = four_cc("SVSF");
constexpr ResType unpr = four_cc("UNPR");

// Builds a zero-filled slot with the path's length in byte 0 and its characters after it. The path
// must fit in folder_slot_size - 1 bytes, because nothing here checks its length.
std::vector<uint8_t> slot_of(const std::string& path) {
  std::vector<uint8_t> slot(folder_slot_size, 0);
  slot[0] = uint8_t(path.size());
  std::memcpy(slot.data() + 1, path.data(), path.size());
  return slot;
}

// Reads back as many characters as byte 0 of the slot counts, starting at byte 1.
std::string path_in(const uint8_t* slot) { return std::string(reinterpret_cast<const char*>(slot + 1), slot[0]); }

class SavedFolders : public PreferencesFile {};

TEST_F(SavedFolders, FolderGoesToItsPathAndBack) {
  const std::string folder = std::filesystem::canonical(folder_).string() + "/";
  folder_ref ref;
  path_to_folder(&ref, slot_of(folder).data());
  ASSERT_NE(ref.volume, 0);
  uint8_t slot[folder_slot_size];
  folder_to_path(ref, slot);
  EXPECT_EQ(path_in(slot), folder);
}

TEST_F(SavedFolders, SlotsThatNameNoFolderAreNotRestored) {
  const std::string file = folder_ + "/prefs";
  // The cases are an empty path, a folder that does not exist, an ordinary file written with a
  // slash, a relative path, and 127 slashes, one more than a slot's path may hold.
  for (const std::string& path : {std::string(), folder_ + "/gone/", file + "/", std::string("relative/"),
                                  std::string(127, '/')}) {
    // The ref starts nonzero, so a volume of 0 afterwards shows that path_to_folder cleared it.
    folder_ref ref{7, 7};
    path_to_folder(&ref, slot_of(path).data());
    EXPECT_EQ(ref.volume, 0) << path;
  }
}

TEST_F(SavedFolders, PathLongerThan126CharactersGivesAnEmptySlot) {
  std::string deep = std::filesystem::canonical(folder_).string();
  // Each pass adds a 27-character level. The loop stops at the first depth of 130 characters or
  // more, so the parent, one level shorter, is asserted below to fit in 126 characters with its
  // slash.
  while (deep.size() < 130) {
    deep += "/abcdefghijklmnopqrstuvwxyz";
    std::filesystem::create_directory(deep);
  }
  folder_ref ref{};
  // Reach it through its parent's name, which still fits.
  const std::string parent = deep.substr(0, deep.rfind('/')) + "/";
  ASSERT_LE(parent.size(), 126u);
  path_to_folder(&ref, slot_of(parent).data());
  ASSERT_NE(ref.volume, 0);
  uint8_t slot[folder_slot_size];
  folder_to_path(ref, slot);
  EXPECT_EQ(path_in(slot), parent);
  std::filesystem::create_directory(deep);
  CInfoPBRec pb{};
  // The first byte is the Pascal length, 26, one for each letter of the leaf name.
  Str255 leaf = "\032abcdefghijklmnopqrstuvwxyz";
  pb.dirInfo.ioNamePtr = leaf;
  // The catalog call takes the volume as the negation of ref.volume.
  pb.dirInfo.ioVRefNum = short(-ref.volume);
  pb.dirInfo.ioDrDirID = long(ref.directory);
  // With a leaf name and its parent's directory ID, PBGetCatInfo returns the leaf's own directory
  // ID in ioDrDirID.
  ASSERT_EQ(PBGetCatInfo(&pb, false), noErr);
  folder_to_path(folder_ref{uint32_t(pb.dirInfo.ioDrDirID), ref.volume}, slot);
  // A path too long for a slot gives an empty slot with every byte zero, not a cut path.
  EXPECT_EQ(slot[0], 0);
  EXPECT_TRUE(std::all_of(slot, slot + folder_slot_size, [](uint8_t b) { return b == 0; }));
}

TEST_F(SavedFolders, WrongTagIsDroppedAtStartAndWrittenFreshAtQuit) {
  std::vector<uint8_t> old(saved_folders_size, 0);
  std::memcpy(old.data(), "XXXX", 4);
  const std::vector<uint8_t> slot = slot_of(std::filesystem::canonical(folder_).string() + "/");
  std::memcpy(old.data() + 4, slot.data(), slot.size());
  store(svsf, 0, old, "Saved SF State");
  const folder_ref program{2, 2};
  // The tag is not "WWWW", so no stored slot is read. The program's folder fills folders 4 and 5,
  // and the undo depth keeps its value of 5.
  read_saved_folders(file_, program);
  EXPECT_EQ(saved_folders[0].volume, 0);
  EXPECT_EQ(saved_folders[4].volume, program.volume);
  EXPECT_EQ(saved_folders[5].directory, program.directory);
  EXPECT_EQ(undo_depth, 5) << "no undo depth stored";
  reopen();
  // Reading removed the resource that had the wrong tag.
  EXPECT_TRUE(stored(svsf, 0).empty());

  write_saved_folders(file_);
  reopen();
  std::string name;
  const std::vector<uint8_t> folders = stored(svsf, 0, &name);
  ASSERT_EQ(folders.size(), size_t(saved_folders_size));
  EXPECT_EQ(name, "Saved SF State");
  EXPECT_EQ(std::memcmp(folders.data(), "WWWW", 4), 0);
  EXPECT_EQ(folders[4], 0) << "folder 0 stays unset";
  ASSERT_NE(folders[388], 0) << "folder 4 (the program's folder) is written";
  // folders[388] is the path's length, so this index is its last character, the trailing slash.
  EXPECT_EQ(folders[388 + folders[388]], '/');
  const std::vector<uint8_t> depth = stored(unpr, 0, &name);
  ASSERT_EQ(depth.size(), 1u);
  EXPECT_EQ(depth[0], 5);
  EXPECT_EQ(name, "Undo Max Level");
}

TEST_F(SavedFolders, StoredFoldersAndDepthAreRestoredInTheirSlots) {
  const std::string here = std::filesystem::canonical(folder_).string() + "/";
  std::vector<uint8_t> folders(saved_folders_size, 0);
  std::memcpy(folders.data(), "WWWW", 4);
  const std::vector<uint8_t> slot = slot_of(here);
  std::memcpy(folders.data() + 772, slot.data(), slot.size());  // folder 2
  store(svsf, 0, folders, "Saved SF State");
  // 0xFE is read as a signed byte, giving an undo depth of -2.
  store(unpr, 0, {0xFE}, "Undo Max Level");
  read_saved_folders(file_, folder_ref{2, 2});
  EXPECT_EQ(undo_depth, -2);
  uint8_t out[folder_slot_size];
  folder_to_path(saved_folders[2], out);
  EXPECT_EQ(path_in(out), here);
  EXPECT_EQ(saved_folders[3].volume, 0);
}

TEST_F(SavedFolders, ShortResourceWithTheTagIsNotReadPast) {
  // The tag is right but the resource holds only 9 bytes, far fewer than saved_folders_size, so
  // slot 0 must stay unset and nothing is read past the end.
  store(svsf, 0, {'W', 'W', 'W', 'W', 5, '/', 't', 'm', 'p'}, "Saved SF State");
  read_saved_folders(file_, folder_ref{2, 2});
  EXPECT_EQ(saved_folders[0].volume, 0);
}
}  // namespace
