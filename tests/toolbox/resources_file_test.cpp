// Resource files written, closed, reopened and read back.
#include <fstream>
#include <iterator>

#include "tests/toolbox/resources_fixture.h"

namespace {

// Both types are built from four characters by four_cc; most tests put their resources under one
// of the two.
constexpr ResType kText = four_cc("TEXT");
constexpr ResType kData = four_cc("DATA");

// What a file holds, as read back through the Resource Manager, type by type in map order.
std::vector<ResourceSpec> contents(short ref) {
  // UseResFile makes ref the current file, so the Count1 and Get1 calls below look at that file
  // alone.
  UseResFile(ref);
  std::vector<ResourceSpec> all;
  // Type and resource indices are 1-based, so both loops run from 1 through the count inclusive; a
  // file with no resources gives an empty vector.
  for (short t = 1; t <= Count1Types(); ++t) {
    ResType type = 0;
    Get1IndType(&type, t);
    for (short i = 1; i <= Count1Resources(type); ++i) {
      Handle h = Get1IndResource(type, i);
      // An EXPECT is used rather than an ASSERT because gtest allows ASSERT only in functions
      // returning void.
      EXPECT_NE(h, nullptr);
      ResourceSpec spec{};
      Str255 name;
      GetResInfo(h, &spec.id, &spec.type, name);
      // Str255 keeps its length in byte 0 and the text from byte 1 on, so a resource with no name
      // reads back as an empty string.
      spec.name.assign(reinterpret_cast<char*>(name + 1), name[0]);
      spec.attributes = GetResAttrs(h);
      spec.data = data_of(h);
      all.push_back(spec);
    }
  }
  return all;
}

void expect_contents(short ref, const std::vector<ResourceSpec>& expected) {
  std::vector<ResourceSpec> got = contents(ref);
  // The ASSERT ends the check before the loop would index past the shorter vector; each EXPECT
  // streams the row index so a failure names the row.
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].type, expected[i].type) << i;
    EXPECT_EQ(got[i].id, expected[i].id) << i;
    EXPECT_EQ(got[i].name, expected[i].name) << i;
    EXPECT_EQ(got[i].attributes, expected[i].attributes) << i;
    EXPECT_EQ(got[i].data, expected[i].data) << i;
  }
}

TEST_F(ResourceFolder, WrittenFileReadsBackEqualAfterRemoveAndChange) {
  // The rows cover a named resource, a negative id with binary bytes and no name, a 1000-byte
  // body, and an empty body of a second type, each with different attributes, listed in the map
  // order that contents reads back.
  std::vector<ResourceSpec> resources = {
      {kText, 128, "Greeting", 0, "hello"},
      {kText, -5, "", resPurgeable, std::string("\0\1\2", 3)},
      {kText, 300, "Third", resPreload, std::string(1000, 'x')},
      {kData, 0, "Empty", resProtected, ""},
  };
  make_file("one.rsrc", resources);
  short ref = open("one.rsrc");
  ASSERT_GT(ref, 0);
  // The new file must read back exactly as written, in the same order.
  expect_contents(ref, resources);

  // Remove one, change another's data and name, add a new type.
  RemoveResource(Get1Resource(kText, -5));
  ASSERT_EQ(ResError(), noErr);
  Handle third = Get1Resource(kText, 300);
  // The 1000-byte body shrinks to 4 bytes before the new bytes go in; ChangedResource marks it so
  // the close writes it.
  SetHandleSize(third, 4);
  std::memcpy(*third, "abcd", 4);
  ChangedResource(third);
  auto new_name = pascal("Renamed");
  // SetResInfo changes the id from 300 to 301 and the name; the expected row shows that resPreload
  // is kept.
  SetResInfo(third, 301, new_name.data());
  // A null name gives the added resource an empty name, and its new type reads back as the last
  // type after DATA.
  AddResource(handle_with("added"), four_cc("NEW "), 7, nullptr);
  // Closing writes the pending changes, and ResError afterwards reports whether that write worked.
  close(ref);
  ASSERT_EQ(ResError(), noErr);

  ref = open("one.rsrc");
  expect_contents(ref, {
                           {kText, 128, "Greeting", 0, "hello"},
                           {kText, 301, "Renamed", resPreload, "abcd"},
                           {kData, 0, "Empty", resProtected, ""},
                           {four_cc("NEW "), 7, "", 0, "added"},
                       });
}

TEST_F(ResourceFolder, WrittenAndDetachedResourceReachesTheFileOnUpdate) {
  make_file("prefs", {});
  short ref = open("prefs");
  Handle h = handle_with("settings");
  // AddResource marks the new resource changed, so the first detach is refused with resAttrErr.
  AddResource(h, kData, 0, nullptr);
  DetachResource(h);
  EXPECT_EQ(ResError(), resAttrErr);  // changed and unwritten: still the file's
  // WriteResource puts the bytes in the file and clears the changed state, which lets the second
  // DetachResource succeed.
  WriteResource(h);
  DetachResource(h);
  EXPECT_EQ(ResError(), noErr);
  std::memcpy(*h, "SETTINGS", 8);  // the caller's copy now
  DisposeHandle(h);

  // Get1Resource now reads the resource from the file into a new handle, so the lowercase bytes
  // show the detached copy's edit never reached the file.
  Handle again = Get1Resource(kData, 0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(data_of(again), "settings");
  UpdateResFile(ref);
  ASSERT_EQ(ResError(), noErr);
  close(ref);
  ref = open("prefs");
  EXPECT_EQ(data_of(Get1Resource(kData, 0)), "settings");
}

TEST_F(ResourceFolder, ChangesAreRefusedWhereTheyWouldLoseData) {
  make_file("f", {{kText, 1, "", resProtected, "p"}, {kText, 2, "", 0, "q"}});
  short ref = open("f");
  Handle protected_one = Get1Resource(kText, 1);
  // A protected resource can be neither removed (rmvResFailed) nor marked changed (resAttrErr).
  RemoveResource(protected_one);
  EXPECT_EQ(ResError(), rmvResFailed);
  ChangedResource(protected_one);
  EXPECT_EQ(ResError(), resAttrErr);

  Handle plain = Get1Resource(kText, 2);
  ChangedResource(plain);
  // Releasing a changed resource is refused, so plain stays a resource and the AddResource below
  // fails on it.
  ReleaseResource(plain);
  EXPECT_EQ(ResError(), resAttrErr);
  AddResource(plain, kText, 3, nullptr);  // already a resource
  EXPECT_EQ(ResError(), addResFailed);
  close(ref);

  // Opened read-only, the file refuses both adding and removing.
  short read_only = open("f", fsRdPerm);
  AddResource(handle_with("x"), kText, 9, nullptr);
  EXPECT_EQ(ResError(), addResFailed);
  RemoveResource(Get1Resource(kText, 2));
  EXPECT_EQ(ResError(), rmvResFailed);
  close(read_only);
}

TEST_F(ResourceFolder, LoadingOffGivesEmptyHandlesWithTheirSizes) {
  make_file("f", {{kData, 5, "", 0, "12345678"}});
  open("f");
  // With loading off, Get1Resource gives a handle whose master pointer is null; loading is turned
  // back on at once so later calls load normally.
  SetResLoad(false);
  Handle h = Get1Resource(kData, 5);
  SetResLoad(true);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(*h, nullptr);
  // Both sizes come from the map: 8 bytes though nothing is loaded yet.
  EXPECT_EQ(GetMaxResourceSize(h), 8);
  EXPECT_EQ(SizeResource(h), 8);
  LoadResource(h);
  EXPECT_EQ(data_of(h), "12345678");
  EXPECT_EQ(HGetState(h) & kHandleResourceBit, kHandleResourceBit);
  EXPECT_EQ(Get1Resource(kData, 5), h);  // one handle per resource
  EXPECT_EQ(Get1Resource(kData, 6), nullptr);
  EXPECT_EQ(ResError(), resNotFound);
  // A handle that is not a resource gives -1.
  EXPECT_EQ(GetMaxResourceSize(NewHandle(3)), -1);
}

TEST_F(ResourceFolder, PurgedResourceReloadsFromItsFile) {
  make_file("f", {{kData, 1, "", resPurgeable, "purge me"}, {kData, 2, "", resPurgeable, "keep me"}});
  open("f");
  Handle purgeable = Get1Resource(kData, 1);
  Handle changed = Get1Resource(kData, 2);
  // The resPurgeable attribute shows as the purge bit in the loaded handle's state.
  ASSERT_TRUE(HGetState(purgeable) & kHandlePurgeBit);
  std::memcpy(*changed, "KEPT", 4);
  ChangedResource(changed);

  // PurgeMem empties the purgeable handles, leaving the purgeable resource's master pointer null.
  PurgeMem(heap_budget());
  EXPECT_EQ(*purgeable, nullptr);
  EXPECT_EQ(data_of(changed), "KEPT me");  // a changed resource is not purged before it is written

  // LoadResource reads the bytes back from the file into the same handle, and GetResource then
  // returns that same handle.
  LoadResource(purgeable);
  ASSERT_NE(*purgeable, nullptr);
  EXPECT_EQ(data_of(purgeable), "purge me");
  EXPECT_EQ(GetResource(kData, 1), purgeable);

  WriteResource(changed);
  EXPECT_TRUE(HGetState(changed) & kHandlePurgeBit);  // purgeable again once written
}

TEST_F(ResourceFolder, UpdateReplacesTheFileOnlyWhenChanged) {
  make_file("f", {{kData, 1, "", 0, "a"}});
  short ref = open("f");
  auto modified = std::filesystem::last_write_time(path("f"));
  // Nothing changed since the open, so the file's time must stay as it was; the directory must
  // still hold only this one file.
  UpdateResFile(ref);
  EXPECT_EQ(std::filesystem::last_write_time(path("f")), modified);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1);  // no temporary left
}

TEST_F(ResourceFolder, CreateRefusesAFileThatHasContent) {
  make_file("f", {{kData, 1, "", 0, "a"}});
  // Creating over a file with content gives dupFNErr; opening a missing path gives -1 with fnfErr
  // left in ResError.
  EXPECT_EQ(create_resource_file_at(path("f")), dupFNErr);
  EXPECT_EQ(open_resource_file_at(path("missing"), fsRdPerm), -1);
  EXPECT_EQ(ResError(), fnfErr);
}

TEST_F(ResourceFolder, UniqueIdsAreFreePositiveIds) {
  make_file("f", {{kData, 1, "", 0, "a"}});
  open("f");
  // Each round adds a resource under the id just given, so every later UniqueID must avoid all of
  // them: 1 existing plus 50 added makes 51.
  for (int i = 0; i < 50; ++i) {
    short id = UniqueID(kData);
    ASSERT_GT(id, 0);
    ASSERT_EQ(Get1Resource(kData, id), nullptr);
    AddResource(handle_with("x"), kData, id, nullptr);
  }
  EXPECT_EQ(Count1Resources(kData), 51);
}

TEST_F(ResourceFolder, StringsAndStringListItems) {
  // The STR# body is a 2-byte count of 3 followed by three length-prefixed strings: "one", an
  // empty one, and "three".
  std::string list = std::string("\0\3", 2) + "\3one" + std::string("\0", 1) + "\5three";
  make_file("f", {{four_cc("STR#"), 1, "", 0, list}, {four_cc("STR "), 2, "", 0, "\4word"}});
  open("f");
  Str255 item;
  GetIndString(item, 1, 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(item + 1), item[0]), "one");
  GetIndString(item, 1, 2);
  EXPECT_EQ(item[0], 0);
  GetIndString(item, 1, 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(item + 1), item[0]), "three");
  // Index 0, an index past the count and a negative index all give an empty string.
  for (short outside : {0, 4, -1}) {
    GetIndString(item, 1, outside);
    EXPECT_EQ(item[0], 0);
  }
  // A STR resource is a single length-prefixed string, here of length 4.
  StringHandle word = GetString(2);
  ASSERT_NE(word, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(*word + 1), (*word)[0]), "word");
}

}  // namespace

#include "toolbox/files.h"

namespace {

TEST_F(ResourceFolder, FilesNamedByVolumeAndNameOpenThroughTheFileManager) {
  init_file_manager(folder_, folder_);
  auto name = pascal("Named File");
  CreateResFile(name.data());
  ASSERT_EQ(ResError(), noErr);
  CreateResFile(name.data());
  EXPECT_EQ(ResError(), dupFNErr);  // an empty resource file has content: its header and map
  short ref = OpenRFPerm(name.data(), 0, fsRdWrPerm);
  ASSERT_GT(ref, 0);
  // The ref is recorded so TearDown closes it.
  opened_.push_back(ref);
  // Opening a file that is already open gives back the same reference number, by HOpenResFile or
  // OpenResFile alike.
  EXPECT_EQ(HOpenResFile(0, 0, name.data(), fsRdPerm), ref);
  EXPECT_EQ(OpenResFile(name.data()), ref);
  auto missing = pascal("Missing");
  EXPECT_EQ(OpenResFile(missing.data()), -1);
  EXPECT_EQ(ResError(), fnfErr);
  auto bad = pascal("No Such Folder:x");
  // A path through a folder that does not exist fails; only that some error is set is checked.
  EXPECT_EQ(HOpenResFile(0, 0, bad.data(), fsRdPerm), -1);
  EXPECT_NE(ResError(), noErr);
}

}  // namespace

namespace {

TEST_F(ResourceFolder, FileThatCannotBeWrittenStaysOpenWithItsChanges) {
  std::filesystem::create_directory(path("sub"));
  make_file("sub/f", {{kData, 1, "", 0, "old"}});
  short ref = open("sub/f");
  Handle h = Get1Resource(kData, 1);
  std::memcpy(*h, "new", 3);
  ChangedResource(h);
  // With its folder removed, the file cannot be written when it is closed.
  std::filesystem::remove_all(path("sub"));
  // CloseResFile is called directly, not through close, so ref stays in opened_ and TearDown would
  // still close it.
  CloseResFile(ref);
  EXPECT_NE(ResError(), noErr);
  EXPECT_EQ(HomeResFile(h), ref);  // still open, the change still there
  EXPECT_EQ(data_of(Get1Resource(kData, 1)), "new");

  std::filesystem::create_directory(path("sub"));  // the folder is back: the close can finish
  // This close removes ref from opened_ as well.
  close(ref);
  EXPECT_EQ(ResError(), noErr);
  ref = open("sub/f");
  EXPECT_EQ(data_of(Get1Resource(kData, 1)), "new");
}

}  // namespace
