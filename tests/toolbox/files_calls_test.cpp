/*
 * Exercises the emulated file calls against a real temporary folder, checking both their result
 * codes and what they leave on disk. Each test starts init_file_manager with a fresh folder, then
 * drives the parameter-block calls and the high-level calls. The fixture helpers fill only the
 * block fields a test cares about and leave the rest zeroed. Pascal turns C++ strings into
 * length-prefixed names, and text turns returned names back. Tests that change shared settings,
 * such as the file-type table, launch files, the size limit or the SIGXFSZ handler, reset them at
 * their end so later tests see the defaults.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "toolbox/files.h"
#include "toolbox/files/names.h"
#include "toolbox/memory.h"

namespace {

// Holds a Str255 built from the text and converts to a StringPtr into its own bytes, so it must
// outlive any block that keeps the pointer. That is why tests hold it as a named local while a
// block is reused.
struct Pascal {
  explicit Pascal(const std::string& text) { files::to_pascal(text, bytes); }
  operator StringPtr() { return bytes; }
  Str255 bytes;
};

// Converts a name the calls wrote back into a std::string through files::from_pascal, so it can be
// compared with literals.
std::string text(ConstStr255Param s) { return files::from_pascal(s); }

// Each test works in a fresh temporary folder, which is the default directory.
class FileCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so pattern names the created folder afterwards, and
    // weakly_canonical turns it into an absolute path with symlinks resolved.
    char pattern[] = "/tmp/tarnwick-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = std::filesystem::weakly_canonical(pattern).string();
    std::filesystem::create_directories(dir_ + "/home");
    // The home subfolder is passed as the program's folder and dir_ itself as the default
    // directory, so bare names such as "data.bin" land directly in dir_.
    init_file_manager(dir_ + "/home", dir_);
  }
  // Removing the whole tree also clears any files or folders the calls created.
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void write_file(const std::string& name, const std::string& bytes) { std::ofstream(dir_ + "/" + name) << bytes; }

  OSErr create(const std::string& name) {
    Pascal n(name);
    // The volume and directory fields stay zero, so the name is resolved from the default
    // directory.
    ParamBlockRec pb{};
    pb.fileParam.ioNamePtr = n;
    return PBCreate(&pb, false);
  }

  OSErr open(const std::string& name, SInt8 permission, short* ref) {
    Pascal n(name);
    ParamBlockRec pb{};
    pb.ioParam.ioNamePtr = n;
    pb.ioParam.ioPermssn = permission;
    OSErr err = PBOpen(&pb, false);
    // A synchronous call must also store its result in ioResult. ioRefNum is passed back even on
    // failure, which the opWrErr check relies on.
    EXPECT_EQ(pb.ioParam.ioResult, err);
    *ref = pb.ioParam.ioRefNum;
    return err;
  }

  // A read or write through a parameter block; the block is returned for its counts.
  ParamBlockRec transfer(OSErr (*call)(ParmBlkPtr, Boolean), short ref, void* buffer, long count, short mode,
                         long offset) {
    // call is PBRead or PBWrite. mode is one of fsFromStart, fsFromLEOF, fsFromMark or fsAtMark,
    // and offset is relative to it. The call is synchronous, so the returned block already holds
    // ioResult, ioActCount and the new mark in ioPosOffset.
    ParamBlockRec pb{};
    pb.ioParam.ioRefNum = ref;
    pb.ioParam.ioBuffer = static_cast<Ptr>(buffer);
    pb.ioParam.ioReqCount = count;
    pb.ioParam.ioPosMode = mode;
    pb.ioParam.ioPosOffset = offset;
    call(&pb, false);
    return pb;
  }

  long eof(short ref) {
    // Starting at -1 means a failing GetEOF also shows up as a length no file can have.
    long length = -1;
    EXPECT_EQ(GetEOF(ref, &length), noErr);
    return length;
  }

  // Absolute path of this test's temporary folder.
  std::string dir_;
};

TEST_F(FileCallsTest, CreateWriteReadAndDeleteThroughParameterBlocks) {
  ASSERT_EQ(create("data.bin"), noErr);
  short ref = 0;
  ASSERT_EQ(open("data.bin", fsRdWrPerm, &ref), noErr);

  char bytes[100];
  for (int i = 0; i < 100; ++i) bytes[i] = char(i);
  // Writing 100 bytes from the start moves the mark to 100, which is also the new end of file.
  ParamBlockRec pb = transfer(PBWrite, ref, bytes, 100, fsFromStart, 0);
  EXPECT_EQ(pb.ioParam.ioResult, noErr);
  EXPECT_EQ(pb.ioParam.ioActCount, 100);
  EXPECT_EQ(pb.ioParam.ioPosOffset, 100);
  EXPECT_EQ(eof(ref), 100);

  char in[40] = {};
  pb = transfer(PBRead, ref, in, 40, fsFromStart, 80);  // past the end: the partial count
  // Of 40 bytes asked for at 80, only 100 - 80 = 20 exist, so the read returns those 20 with
  // eofErr and leaves the mark at the end.
  EXPECT_EQ(pb.ioParam.ioResult, eofErr);
  EXPECT_EQ(pb.ioParam.ioActCount, 20);
  EXPECT_EQ(pb.ioParam.ioPosOffset, 100);
  EXPECT_EQ(in[0], 80);
  EXPECT_EQ(in[19], 99);

  // From the logical end, -10 is position 90. Reading 5 bytes leaves the mark at 95, which the
  // next fsFromMark read counts from.
  pb = transfer(PBRead, ref, in, 5, fsFromLEOF, -10);
  EXPECT_EQ(pb.ioParam.ioResult, noErr);
  EXPECT_EQ(in[0], 90);
  pb = transfer(PBRead, ref, in, 2, fsFromMark, -7);  // mark 95 - 7
  EXPECT_EQ(in[0], 88);
  // The previous read of 2 bytes at 88 left the mark at 90, so this one-byte read returns byte 90.
  pb = transfer(PBRead, ref, in, 1, fsAtMark, 12345);  // the offset is ignored
  EXPECT_EQ(in[0], 90);
  // A negative absolute position is posErr, while a position past the end is eofErr instead.
  EXPECT_EQ(transfer(PBRead, ref, in, 1, fsFromStart, -1).ioParam.ioResult, posErr);
  EXPECT_EQ(transfer(PBRead, ref, in, 1, fsFromStart, 500).ioParam.ioResult, eofErr);

  EXPECT_EQ(SetEOF(ref, 50), noErr);
  EXPECT_EQ(eof(ref), 50);
  long mark = -1;
  EXPECT_EQ(GetFPos(ref, &mark), noErr);
  EXPECT_EQ(mark, 50);  // the mark follows a shorter end
  // Moving past the 50-byte end fails with eofErr and leaves the mark unchanged. Moving to 50 - 60
  // = -10, before the start, is posErr.
  EXPECT_EQ(SetFPos(ref, fsFromStart, 70), eofErr);
  EXPECT_EQ(GetFPos(ref, &mark), noErr);
  EXPECT_EQ(mark, 50);
  EXPECT_EQ(SetFPos(ref, fsFromMark, -60), posErr);
  // Ten bytes before the 50-byte end is position 40. A 20-byte FSRead there gets only the 10 that
  // remain, with eofErr, and rewrites count in place.
  EXPECT_EQ(SetFPos(ref, fsFromLEOF, -10), noErr);
  long count = 20;
  EXPECT_EQ(FSRead(ref, &count, in), eofErr);
  EXPECT_EQ(count, 10);
  EXPECT_EQ(in[0], 40);

  Pascal name("data.bin");
  ParamBlockRec del{};
  del.fileParam.ioNamePtr = name;
  // Deleting fails with fBsyErr while a path is open and succeeds only after FSClose. A second
  // close of the same number is rfNumErr, and deleting a file that is already gone is fnfErr.
  EXPECT_EQ(PBDelete(&del, false), fBsyErr);
  EXPECT_EQ(FSClose(ref), noErr);
  EXPECT_EQ(FSClose(ref), rfNumErr);
  EXPECT_EQ(PBDelete(&del, false), noErr);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/data.bin"));
  EXPECT_EQ(PBDelete(&del, false), fnfErr);
}

TEST_F(FileCallsTest, PermissionsAndFailuresHaveTheToolboxCodes) {
  write_file("f", "abc");
  short ref = 0;
  EXPECT_EQ(open("missing", fsRdPerm, &ref), fnfErr);
  // A partial path through a folder that does not exist gives dirNFErr rather than fnfErr, both
  // for open and for create.
  EXPECT_EQ(open(":nowhere:f", fsRdPerm, &ref), dirNFErr);
  EXPECT_EQ(create("f"), dupFNErr);
  EXPECT_EQ(create(":nowhere:f"), dirNFErr);

  short writer = 0;
  ASSERT_EQ(open("f", fsRdWrPerm, &writer), noErr);
  short second = 0;
  // A file allows one write path at a time, so a second writer is refused.
  EXPECT_EQ(open("f", fsWrPerm, &second), opWrErr);
  EXPECT_EQ(second, writer);  // the path that holds the file
  short reader = 0;
  // Read-only paths can still open beside the writer, but writes and SetEOF through them fail with
  // wrPermErr.
  ASSERT_EQ(open("f", fsRdPerm, &reader), noErr);
  char byte = 'x';
  EXPECT_EQ(transfer(PBWrite, reader, &byte, 1, fsFromStart, 0).ioParam.ioResult, wrPermErr);
  short current = 0;
  ASSERT_EQ(open("f", fsCurPerm, &current), noErr);  // read-only while another writes
  EXPECT_EQ(transfer(PBWrite, current, &byte, 1, fsFromStart, 0).ioParam.ioResult, wrPermErr);
  EXPECT_EQ(SetEOF(reader, 0), wrPermErr);
  // A negative request count is paramErr, and a reference number that was never opened is
  // rfNumErr.
  EXPECT_EQ(transfer(PBRead, writer, &byte, -1, fsFromStart, 0).ioParam.ioResult, paramErr);
  EXPECT_EQ(transfer(PBRead, 999, &byte, 1, fsFromStart, 0).ioParam.ioResult, rfNumErr);
  // Closing all three paths frees the file's single write slot.
  for (short r : {writer, reader, current}) EXPECT_EQ(FSClose(r), noErr);
  ASSERT_EQ(open("f", fsCurPerm, &current), noErr);  // now it may write
  EXPECT_EQ(transfer(PBWrite, current, &byte, 1, fsFromStart, 0).ioParam.ioResult, noErr);
  EXPECT_EQ(FSClose(current), noErr);
}

TEST_F(FileCallsTest, TooManyOpenFiles) {
  write_file("f", "");
  std::vector<short> refs;
  OSErr err = noErr;
  // Opens read paths until the call refuses with tmfoErr, stopping at 1000 tries so the loop ends
  // even if no limit is hit. The limit must allow more than 100 paths, and closing every path must
  // make room for a new open.
  while (err == noErr && refs.size() < 1000) {
    short ref = 0;
    err = open("f", fsRdPerm, &ref);
    if (err == noErr) refs.push_back(ref);
  }
  EXPECT_EQ(err, tmfoErr);
  EXPECT_GT(refs.size(), 100u);
  for (short r : refs) FSClose(r);
  short ref = 0;
  EXPECT_EQ(open("f", fsRdPerm, &ref), noErr);
  FSClose(ref);
}

TEST_F(FileCallsTest, WritingBeyondTheFileSizeLimitIsDiskFull) {
  ASSERT_EQ(create("big"), noErr);
  short ref = 0;
  ASSERT_EQ(open("big", fsRdWrPerm, &ref), noErr);
  // RLIMIT_FSIZE drops to 4096 bytes for the process, and SIGXFSZ is ignored so going past the
  // limit makes the write fail instead of ending the process. Both are restored before any
  // expectation runs, so a failing check cannot leave them in place.
  rlimit old_limit;
  getrlimit(RLIMIT_FSIZE, &old_limit);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = old_limit;
  limit.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &limit);
  std::vector<char> bytes(10000, 'z');
  // Only 4096 of the 10000 bytes fit, so the write gives dskFulErr with that partial count.
  // Growing the file to 100000 also gives dskFulErr, and the end stays at 4096.
  ParamBlockRec pb = transfer(PBWrite, ref, bytes.data(), long(bytes.size()), fsFromStart, 0);
  OSErr grow = SetEOF(ref, 100000);
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(pb.ioParam.ioResult, dskFulErr);
  EXPECT_EQ(pb.ioParam.ioActCount, 4096);
  EXPECT_EQ(grow, dskFulErr);
  EXPECT_EQ(eof(ref), 4096);
  FSClose(ref);
}

TEST_F(FileCallsTest, CatalogIndexWalksListFoldersAndFilesByName) {
  write_file("b.TIF", "1234");
  write_file("a.txt", "");
  write_file("x:y", "");  // the Mac name "x/y"
  std::filesystem::create_directories(dir_ + "/Sub/deeper");
  write_file("Sub/inner", "");

  std::vector<std::string> names;
  long sub_id = 0;
  // Indexed PBGetCatInfo walks the default directory from index 1 until fnfErr. Entries come
  // sorted by name regardless of case, since Sub falls between home and x/y, and the ':' stored on
  // disk comes back as '/'.
  for (short index = 1;; ++index) {
    Str255 name{};
    CInfoPBRec pb{};
    pb.hFileInfo.ioNamePtr = name;
    pb.hFileInfo.ioFDirIndex = index;
    if (PBGetCatInfo(&pb, false) != noErr) {
      EXPECT_EQ(pb.hFileInfo.ioResult, fnfErr);
      break;
    }
    names.push_back(text(name));
    if (text(name) == "Sub") {
      EXPECT_TRUE(pb.hFileInfo.ioFlAttrib & kioFlAttribDirMask);
      // For a folder, the dirInfo view of the same block gives its id. ioDrNmFls counts both of
      // Sub's entries, the folder deeper and the file inner.
      sub_id = pb.dirInfo.ioDrDirID;
      EXPECT_EQ(pb.dirInfo.ioDrNmFls, 2);
    } else if (text(name) == "home") {  // the program's folder, seen from the root volume
      EXPECT_NE(pb.dirInfo.ioDrDirID, fsRtDirID);
    } else if (text(name) == "b.TIF") {
      // A file's logical length is the byte count written, 4 for "1234".
      EXPECT_EQ(pb.hFileInfo.ioFlLgLen, 4);
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.TIF", "home", "Sub", "x/y"}));

  // The sub-folder's id walks it, and the folder itself names its parent.
  CInfoPBRec pb{};
  Str255 name{};
  pb.hFileInfo.ioNamePtr = name;
  pb.hFileInfo.ioDirID = sub_id;
  pb.hFileInfo.ioFDirIndex = 1;
  ASSERT_EQ(PBGetCatInfo(&pb, false), noErr);
  EXPECT_EQ(text(name), "deeper");
  pb.hFileInfo.ioDirID = sub_id;
  // Index -1 reports on the folder named by ioDirID itself rather than on an entry inside it.
  pb.hFileInfo.ioFDirIndex = -1;
  ASSERT_EQ(PBGetCatInfo(&pb, false), noErr);
  EXPECT_EQ(text(name), "Sub");
  EXPECT_EQ(pb.dirInfo.ioDrDirID, sub_id);
  long parent = pb.dirInfo.ioDrParID;
  // With index 0 the name is a partial path from the default directory, and ioFlParID is the
  // folder that holds the file.
  CInfoPBRec by_name{};
  Pascal inner(":Sub:inner");
  by_name.hFileInfo.ioNamePtr = inner;
  ASSERT_EQ(PBGetCatInfo(&by_name, false), noErr);
  EXPECT_EQ(by_name.hFileInfo.ioFlParID, sub_id);
  // With no name, no directory id and index -1, the default directory itself is reported. Its id
  // equals Sub's parent, since Sub sits in it.
  CInfoPBRec self{};
  self.hFileInfo.ioFDirIndex = -1;
  ASSERT_EQ(PBGetCatInfo(&self, false), noErr);
  EXPECT_EQ(self.dirInfo.ioDrDirID, parent);

  // A file's entry read through the folder form, as programs do.
  EXPECT_EQ(by_name.dirInfo.ioDrParID, sub_id);
  EXPECT_EQ(by_name.dirInfo.ioDrMdDat, by_name.hFileInfo.ioFlMdDat);
  // The two views overlay one block, and the address check shows ioDirID and ioDrDirID are the
  // same storage.
  EXPECT_EQ(&by_name.dirInfo.ioDrDirID, &by_name.hFileInfo.ioDirID);

  // The file-only walk of PBGetFInfo skips folders.
  std::vector<std::string> files;
  for (short index = 1;; ++index) {
    ParamBlockRec f{};
    f.fileParam.ioNamePtr = name;
    f.fileParam.ioFDirIndex = index;
    // The walk stops at the first failure. Indexes 1 to 3 give the three files in a row, so
    // folders are left out of the numbering, not merely skipped in the output.
    if (PBGetFInfo(&f, false) != noErr) break;
    files.push_back(text(name));
  }
  EXPECT_EQ(files, (std::vector<std::string>{"a.txt", "b.TIF", "x/y"}));
}

// Opening by volume, directory id and name, creating the file when it is missing.
TEST_F(FileCallsTest, HierarchicalCallsTakeDirectoryIds) {
  std::filesystem::create_directories(dir_ + "/models");
  CInfoPBRec folder{};
  Pascal models(":models");
  folder.dirInfo.ioNamePtr = models;
  // The catalog entry for ":models" supplies the directory id that the hierarchical calls below
  // take.
  ASSERT_EQ(PBGetCatInfo(&folder, false), noErr);
  long models_id = folder.dirInfo.ioDrDirID;

  HParamBlockRec pb{};
  Pascal name("cube.vdu");
  pb.fileParam.ioNamePtr = name;
  // Volume -1 is the root volume, and with a directory id the name is looked up inside that
  // folder.
  pb.fileParam.ioVRefNum = -1;
  pb.fileParam.ioDirID = models_id;
  pb.ioParam.ioPermssn = fsRdWrPerm;
  // ioDirID is set before each call, so every call names the models folder whatever the previous
  // call left in the block.
  ASSERT_EQ(PBHOpen(&pb, false), fnfErr);
  pb.fileParam.ioDirID = models_id;
  ASSERT_EQ(PBHCreate(&pb, false), noErr);
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/models/cube.vdu"));
  pb.fileParam.ioDirID = models_id;
  pb.ioParam.ioPermssn = fsRdWrPerm;
  ASSERT_EQ(PBHOpen(&pb, false), noErr);
  short ref = pb.ioParam.ioRefNum;
  EXPECT_GT(ref, 0);
  EXPECT_EQ(FSClose(ref), noErr);

  // An id that was never handed out is dirNFErr, not fnfErr.
  pb.fileParam.ioDirID = 123456;
  EXPECT_EQ(PBHDelete(&pb, false), dirNFErr);
  pb.fileParam.ioDirID = models_id;
  EXPECT_EQ(PBHDelete(&pb, false), noErr);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/models/cube.vdu"));
}

TEST_F(FileCallsTest, NamesWithColonsAndSlashesRoundTrip) {
  // A '/' in a Mac name is stored as ':' on disk, and PBGetFCBInfo gives the name back in its Mac
  // form.
  ASSERT_EQ(create("Scan 1/2"), noErr);
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/Scan 1:2"));
  short ref = 0;
  ASSERT_EQ(open("Scan 1/2", fsRdPerm, &ref), noErr);
  Str255 name{};
  FCBPBRec fcb{};
  fcb.ioNamePtr = name;
  fcb.ioRefNum = ref;
  ASSERT_EQ(PBGetFCBInfo(&fcb, false), noErr);
  EXPECT_EQ(text(name), "Scan 1/2");
  FSClose(ref);
  EXPECT_EQ(create("a:b"), nsvErr);  // a full pathname on a volume "a"
  EXPECT_EQ(create(":a:b"), dirNFErr);  // a partial one through a folder "a"
}

TEST_F(FileCallsTest, FileTypesComeFromExtensionsUntilSet) {
  const FileTypeRow table[] = {
      {four_cc("TIFF"), "TIF", four_cc("QJVO")},
      {four_cc("TEXT"), "TXT", four_cc("QJVO")},
      {four_cc("rsrc"), "RSR", four_cc("QJVO")},
  };
  register_file_types(table, 3);
  write_file("scan.tif", "");
  write_file("notes.TXT", "");
  write_file("odd.xyz", "");
  write_file("noext", "");
  struct Case {
    const char* name;
    OSType type;
    OSType creator;
  } cases[] = {
      {"scan.tif", four_cc("TIFF"), four_cc("QJVO")},
      {"notes.TXT", four_cc("TEXT"), four_cc("QJVO")},
      {"odd.xyz", four_cc("????"), four_cc("????")},
      {"noext", four_cc("????"), four_cc("????")},
  };
  for (const Case& c : cases) {
    FInfo info{};
    ASSERT_EQ(GetFInfo(Pascal(c.name), 0, &info), noErr) << c.name;
    EXPECT_EQ(info.fdType, c.type) << c.name;
    EXPECT_EQ(info.fdCreator, c.creator) << c.name;
  }

  // A hierarchical get and set on one block, as programs do to retype a file.
  HParamBlockRec pb{};
  Pascal name("odd.xyz");
  pb.fileParam.ioNamePtr = name;
  pb.fileParam.ioDirID = 0;
  // The block filled by PBHGetFInfo is edited in place and handed straight to PBHSetFInfo, and
  // GetFInfo then reads back the new type.
  ASSERT_EQ(PBHGetFInfo(&pb, false), noErr);
  pb.fileParam.ioFlFndrInfo.fdType = four_cc("QJPB");
  pb.fileParam.ioFlFndrInfo.fdCreator = four_cc("QJVO");
  ASSERT_EQ(PBHSetFInfo(&pb, false), noErr);
  FInfo info{};
  ASSERT_EQ(GetFInfo(Pascal("odd.xyz"), 0, &info), noErr);
  EXPECT_EQ(info.fdType, four_cc("QJPB"));

  // Create gives the type it is told; a file made again starts from its extension.
  ASSERT_EQ(Create(Pascal("made.txt"), 0, four_cc("ABCD"), four_cc("PCST")), noErr);
  ASSERT_EQ(GetFInfo(Pascal("made.txt"), 0, &info), noErr);
  EXPECT_EQ(info.fdType, four_cc("PCST"));
  ASSERT_EQ(FSDelete(Pascal("made.txt"), 0), noErr);
  // Recreated through PBCreate, which passes no type, the file takes TEXT from its extension
  // again, so a set type does not survive deletion.
  ASSERT_EQ(create("made.txt"), noErr);
  ASSERT_EQ(GetFInfo(Pascal("made.txt"), 0, &info), noErr);
  EXPECT_EQ(info.fdType, four_cc("TEXT"));

  EXPECT_EQ(GetFInfo(Pascal("missing.txt"), 0, &info), fnfErr);
  EXPECT_EQ(SetFInfo(Pascal("missing.txt"), 0, &info), fnfErr);
  // An empty table resets the registry, so later tests start with no types.
  register_file_types(nullptr, 0);
}

TEST_F(FileCallsTest, VolumesAreListedAndFoundByName) {
  std::vector<std::string> names;
  // Indexed PBHGetVInfo lists volumes from 1 until nsvErr. Each must report a positive block
  // count, a block size that is a multiple of 512, and no more free blocks than blocks.
  for (short index = 1;; ++index) {
    Str255 name{};
    HParamBlockRec pb{};
    pb.volumeParam.ioNamePtr = name;
    pb.volumeParam.ioVolIndex = index;
    if (PBHGetVInfo(&pb, false) != noErr) {
      EXPECT_EQ(pb.volumeParam.ioResult, nsvErr);
      break;
    }
    names.push_back(text(name));
    EXPECT_GT(pb.volumeParam.ioVNmAlBlks, 0);
    EXPECT_EQ(pb.volumeParam.ioVAlBlkSiz % 512, 0);
    EXPECT_LE(pb.volumeParam.ioVFrBlk, pb.volumeParam.ioVNmAlBlks);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Root", "Tarnwick"}));

  ParamBlockRec pb{};
  // A name ending in ':' is a volume name, and the volume for the program's folder has reference
  // number -2.
  Pascal home("Tarnwick:");
  pb.volumeParam.ioNamePtr = home;
  ASSERT_EQ(PBGetVInfo(&pb, false), noErr);
  EXPECT_EQ(pb.volumeParam.ioVRefNum, -2);
  Pascal none("Scratch:");
  pb.volumeParam.ioNamePtr = none;
  EXPECT_EQ(PBGetVInfo(&pb, false), nsvErr);
  // With no name, FlushVol goes by reference number alone: -2 exists and 9 does not.
  EXPECT_EQ(FlushVol(nullptr, -2), noErr);
  EXPECT_EQ(FlushVol(nullptr, 9), nsvErr);
}

TEST_F(FileCallsTest, DefaultVolumeAndWorkingDirectories) {
  std::filesystem::create_directories(dir_ + "/lib");
  write_file("lib/brushes.brs", "b");

  // The default directory comes back from GetVol as a working directory, and SetVol of it
  // restores it.
  short start = 0;
  Str255 volume{};
  // GetVol names the root volume and returns the default as a single number. PBHGetVol confirms
  // that number and splits it into the real volume, -1, and a directory id.
  ASSERT_EQ(GetVol(volume, &start), noErr);
  EXPECT_EQ(text(volume), "Root");
  WDPBRec hv{};
  ASSERT_EQ(PBHGetVol(&hv, false), noErr);
  EXPECT_EQ(hv.ioVRefNum, start);
  EXPECT_EQ(hv.ioWDVRefNum, -1);
  long start_dir = hv.ioWDDirID;

  WDPBRec wd{};
  Pascal lib(":lib");
  wd.ioNamePtr = lib;
  // ioWDProcID tags the working directory, and PBGetWDInfo hands the tag back.
  wd.ioWDProcID = long(four_cc("QJVO"));
  ASSERT_EQ(PBOpenWD(&wd, false), noErr);
  short lib_wd = wd.ioVRefNum;
  // After SetVol to the working directory, bare names resolve inside lib, and GetVol returns the
  // working directory's number rather than the volume's.
  ASSERT_EQ(SetVol(nullptr, lib_wd), noErr);
  FInfo info{};
  EXPECT_EQ(GetFInfo(Pascal("brushes.brs"), 0, &info), noErr);
  short now = 0;
  ASSERT_EQ(GetVol(nullptr, &now), noErr);
  EXPECT_EQ(now, lib_wd);

  WDPBRec about{};
  about.ioVRefNum = lib_wd;
  ASSERT_EQ(PBGetWDInfo(&about, false), noErr);
  EXPECT_EQ(about.ioWDVRefNum, -1);
  EXPECT_EQ(about.ioWDProcID, long(four_cc("QJVO")));
  CInfoPBRec cat{};
  // A working directory number in ioVRefNum, with index -1, reports the folder it stands for, and
  // its id matches PBGetWDInfo.
  cat.dirInfo.ioVRefNum = lib_wd;
  cat.dirInfo.ioFDirIndex = -1;
  ASSERT_EQ(PBGetCatInfo(&cat, false), noErr);
  EXPECT_EQ(cat.dirInfo.ioDrDirID, about.ioWDDirID);

  // HSetVol by volume and directory id; SetVol back to where it started.
  WDPBRec set{};
  // PBHSetVol takes a real volume and a directory id instead of a working directory number.
  set.ioVRefNum = -1;
  set.ioWDDirID = start_dir;
  ASSERT_EQ(PBHSetVol(&set, false), noErr);
  EXPECT_EQ(GetFInfo(Pascal("lib:brushes.brs"), 0, &info), nsvErr);  // "lib" is no volume
  EXPECT_EQ(GetFInfo(Pascal(":lib:brushes.brs"), 0, &info), noErr);
  ASSERT_EQ(SetVol(nullptr, start), noErr);
  ASSERT_EQ(PBHGetVol(&hv, false), noErr);
  EXPECT_EQ(hv.ioWDDirID, start_dir);
  // An unknown reference number is nsvErr, and the default set just before is kept.
  EXPECT_EQ(SetVol(nullptr, 42), nsvErr);

  // An open file tells its volume and folder.
  short ref = 0;
  ASSERT_EQ(FSOpen(Pascal(":lib:brushes.brs"), 0, &ref), noErr);
  FCBPBRec fcb{};
  // ioFCBIndx 1 asks for the first open file and fills ioRefNum from it. The EOF is 1 for the
  // one-byte file, and with only one file open, index 2 is fnOpnErr.
  fcb.ioFCBIndx = 1;
  ASSERT_EQ(PBGetFCBInfo(&fcb, false), noErr);
  EXPECT_EQ(fcb.ioRefNum, ref);
  EXPECT_EQ(fcb.ioFCBVRefNum, -1);
  EXPECT_EQ(fcb.ioFCBParID, about.ioWDDirID);
  EXPECT_EQ(fcb.ioFCBEOF, 1);
  fcb.ioFCBIndx = 2;
  EXPECT_EQ(PBGetFCBInfo(&fcb, false), fnOpnErr);
  FSClose(ref);
}

TEST_F(FileCallsTest, LaunchFilesComeWithWorkingDirectories) {
  write_file("picture.tif", "");
  const FileTypeRow table[] = {{four_cc("TIFF"), "TIF", four_cc("QJVO")}};
  register_file_types(table, 1);
  // The first argument comes back as the message word. The path inside a missing folder is
  // dropped, so the count is 1, not 2.
  set_launch_files(1, {dir_ + "/picture.tif", dir_ + "/gone/x"});
  Str255 app{};
  short app_ref = -1;
  Handle parms = nullptr;
  GetAppParms(app, &app_ref, &parms);
  ASSERT_NE(parms, nullptr);
  EXPECT_EQ(text(app), "Tarnwick");
  // The handle's bytes are read with memcpy because the fields need not be aligned. The message is
  // at 0 and the count at 2, then the first entry's working directory at 4, its type at 6 and its
  // Pascal name at 12.
  const char* p = *parms;
  short message, count, wd;
  OSType type;
  std::memcpy(&message, p, 2);
  std::memcpy(&count, p + 2, 2);
  std::memcpy(&wd, p + 4, 2);
  std::memcpy(&type, p + 6, 4);
  EXPECT_EQ(message, 1);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(type, four_cc("TIFF"));
  EXPECT_EQ(text(reinterpret_cast<ConstStr255Param>(p + 12)), "picture.tif");
  FInfo info{};
  // The entry's working directory, passed as the volume reference, finds the file by its bare
  // name.
  EXPECT_EQ(GetFInfo(reinterpret_cast<ConstStr255Param>(p + 12), wd, &info), noErr);
  DisposeHandle(parms);
  // Clearing the launch files and the type table keeps them from reaching later tests.
  set_launch_files(0, {});
  register_file_types(nullptr, 0);
}

}  // namespace
