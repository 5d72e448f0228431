// The catalog: creating and deleting files, their Finder information and catalog entries.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "toolbox/files.h"
#include "toolbox/files/access_paths.h"
#include "toolbox/files/file_types.h"
#include "toolbox/files/names.h"
#include "toolbox/files/paths.h"

namespace files {
namespace {

// Seconds from 1904, the toolbox's epoch, to 1970.
constexpr unsigned long kSecondsFrom1904To1970 = 2082844800UL;

// For example, the POSIX epoch (t = 0) becomes 2082844800.
unsigned long mac_time(time_t t) { return (unsigned long)(t) + kSecondsFrom1904To1970; }

// The on-disk name and whether it was a folder at the time the listing was read.
struct Entry {
  std::string disk_name;
  bool directory;
};

// The entries of a folder in the order the index walks give them: by Mac name, ignoring
// case. Listings are kept while their folders are unchanged, so that a walk over a folder
// (and the folders it meets) reads each once.
const std::vector<Entry>* folder_entries(const std::string& folder) {
  // A listing stays valid while the folder's modification time, seconds and nanoseconds, equals
  // the time stored with it.
  struct Listing {
    timespec changed{};
    std::vector<Entry> entries;
  };
  // Reaching this many listings drops them all before a new one is added. A returned pointer
  // therefore stays valid only until a later call clears the cache or re-reads that folder.
  constexpr size_t kKeptListings = 16;
  static std::unordered_map<std::string, Listing> listings;
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0) return nullptr;
  auto kept = listings.find(folder);
  if (kept != listings.end() && kept->second.changed.tv_sec == st.st_mtim.tv_sec &&
      kept->second.changed.tv_nsec == st.st_mtim.tv_nsec) {
    return &kept->second.entries;
  }
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return nullptr;
  if (listings.size() >= kKeptListings) listings.clear();
  Listing& listing = listings[folder];
  // The stored time comes from the stat taken before reading. A change made while the folder is
  // being read makes the next call read it again.
  listing = Listing{st.st_mtim, {}};
  while (const dirent* e = ::readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    listing.entries.push_back(Entry{e->d_name, is_directory(join_path(folder, e->d_name))});
  }
  ::closedir(dir);
  auto key = [](const Entry& e) {
    std::string name = disk_to_mac_name(e.disk_name);
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
  };
  // Ties in the case-folded Mac name fall back to the disk name, so the order is fixed. For
  // example, "b", "A" and "a" sort as "A", "a", "b".
  std::sort(listing.entries.begin(), listing.entries.end(), [&](const Entry& a, const Entry& b) {
    std::string x = key(a), y = key(b);
    return x != y ? x < y : a.disk_name < b.disk_name;
  });
  return &listing.entries;
}

// The index-th (from 1) entry of a folder, counting files only or every entry.
OSErr indexed_entry(const Directory& dir, int index, bool files_only, Location* out) {
  const std::vector<Entry>* entries = folder_entries(dir.path);
  if (entries == nullptr) return dirNFErr;
  int seen = 0;
  for (const Entry& e : *entries) {
    // Folders are skipped without being counted. Over [folder X, file a, file b], file index 2 is
    // b.
    if (files_only && e.directory) continue;
    if (++seen == index) {
      *out = location_of_path(join_path(dir.path, e.disk_name), dir.volume);
      return noErr;
    }
  }
  // An index past the last entry answers fnfErr, which is how an indexed walk ends.
  return fnfErr;
}

// The file a Finder-information call names: the index-th file of the folder, or by name.
OSErr find_file(short vRefNum, long dirID, ConstStr255Param name, short index, Location* out, struct stat* st) {
  OSErr err = noErr;
  if (index > 0) {
    Directory dir;
    err = find_directory(vRefNum, dirID, &dir);
    if (err == noErr) err = indexed_entry(dir, index, true, out);
  } else {
    err = locate(vRefNum, dirID, name, out);
  }
  if (err != noErr) return err;
  if (::stat(out->path.c_str(), st) != 0) return posix_error(errno);
  // A folder, whether found by index or by name, answers fnfErr because these calls work on files
  // only.
  return S_ISDIR(st->st_mode) ? fnfErr : noErr;
}

SInt8 attributes(const struct stat& st) {
  SInt8 bits = 0;
  if (S_ISDIR(st.st_mode)) bits |= kioFlAttribDirMask;
  if (!S_ISDIR(st.st_mode) && file_is_open(st.st_dev, st.st_ino)) bits |= kioFlAttribFileOpenMask;
  // A file is marked locked only when no one, whether user, group or others, has a write bit.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) bits |= kioFlAttribLockedMask;
  return bits;
}

// What PBGetFInfo, PBHGetFInfo and PBGetCatInfo answer alike for a file.
template <typename Block>
void fill_file_fields(Block* pb, const Location& where, const struct stat& st) {
  TypeAndCreator type = file_type_of(where.path);
  pb->ioFlAttrib = attributes(st);
  pb->ioFlFndrInfo = FInfo{type.type, type.creator, 0, Point{0, 0}, 0};
  pb->ioFlStBlk = 0;
  pb->ioFlLgLen = long(st.st_size);
  pb->ioFlPyLen = (long(st.st_size) + 511) / 512 * 512;
  pb->ioFlRStBlk = 0;
  pb->ioFlRLgLen = 0;
  pb->ioFlRPyLen = 0;
  // The creation date is the earlier of the change and modification times. For example, after a
  // chmod, the ctime is later, so the mtime is used.
  pb->ioFlCrDat = mac_time(std::min(st.st_ctim.tv_sec, st.st_mtim.tv_sec));
  pb->ioFlMdDat = mac_time(st.st_mtim.tv_sec);
  // The name is written back only for indexed calls, since a named call reads ioNamePtr as input.
  if (pb->ioNamePtr != nullptr && pb->ioFDirIndex > 0) to_pascal(where.mac_name, pb->ioNamePtr);
}

long file_number(const struct stat& st) { return long(st.st_ino & 0x7fffffff); }

OSErr create_file(short vRefNum, long dirID, ConstStr255Param name) {
  Location where;
  OSErr err = locate(vRefNum, dirID, name, &where);
  if (err != noErr) return err;
  // A name that resolves to the volume's root already exists.
  if (where.path == where.volume->root) return dupFNErr;
  // O_EXCL makes an existing file fail, and posix_error maps the errno.
  int fd = ::open(where.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return posix_error(errno);
  ::close(fd);
  // Once a new file exists at this path, whatever the type table holds for the path is dropped.
  forget_file_type(where.path);
  return noErr;
}

OSErr delete_object(short vRefNum, long dirID, ConstStr255Param name) {
  Location where;
  OSErr err = locate(vRefNum, dirID, name, &where);
  if (err != noErr) return err;
  struct stat st;
  // lstat does not follow a symbolic link. A link, even one to a folder, is unlinked itself, and
  // its target is left alone.
  if (::lstat(where.path.c_str(), &st) != 0) return posix_error(errno);
  if (S_ISDIR(st.st_mode)) {
    // The volume's root is refused as busy. rmdir refuses a folder that is not empty, and
    // posix_error maps that errno.
    if (where.path == where.volume->root) return fBsyErr;
    return ::rmdir(where.path.c_str()) == 0 ? OSErr(noErr) : posix_error(errno);
  }
  // A file with any access path open, read or write, cannot be deleted.
  if (file_is_open(st.st_dev, st.st_ino)) return fBsyErr;
  if (::unlink(where.path.c_str()) != 0) return posix_error(errno);
  forget_file_type(where.path);
  return noErr;
}

template <typename Block>
OSErr get_file_info(Block* pb, long dirID) {
  Location where;
  struct stat st;
  OSErr err = find_file(pb->ioVRefNum, dirID, pb->ioNamePtr, pb->ioFDirIndex, &where, &st);
  if (err != noErr) return finish(pb, err);
  fill_file_fields(pb, where, st);
  pb->ioFRefNum = 0;
  pb->ioFlVersNum = 0;
  // The hierarchical block keeps its directory id there, so that it can go back to SetFInfo.
  if constexpr (requires { pb->ioFlNum; }) pb->ioFlNum = file_number(st);
  return finish(pb, noErr);
}

template <typename Block>
OSErr set_file_info(Block* pb, long dirID) {
  Location where;
  struct stat st;
  // The index is ignored here, so the file is always found by name. Only the type and creator are
  // kept; the other FInfo fields have no effect.
  OSErr err = find_file(pb->ioVRefNum, dirID, pb->ioNamePtr, 0, &where, &st);
  if (err != noErr) return finish(pb, err);
  set_file_type(where.path, TypeAndCreator{pb->ioFlFndrInfo.fdType, pb->ioFlFndrInfo.fdCreator});
  return finish(pb, noErr);
}

}  // namespace
}  // namespace files

using namespace files;

OSErr PBCreate(ParmBlkPtr pb, Boolean) {
  return finish(&pb->fileParam, create_file(pb->fileParam.ioVRefNum, 0, pb->fileParam.ioNamePtr));
}

OSErr PBHCreate(HParmBlkPtr pb, Boolean) {
  return finish(&pb->fileParam, create_file(pb->fileParam.ioVRefNum, pb->fileParam.ioDirID, pb->fileParam.ioNamePtr));
}

OSErr PBDelete(ParmBlkPtr pb, Boolean) {
  return finish(&pb->fileParam, delete_object(pb->fileParam.ioVRefNum, 0, pb->fileParam.ioNamePtr));
}

OSErr PBHDelete(HParmBlkPtr pb, Boolean) {
  return finish(&pb->fileParam, delete_object(pb->fileParam.ioVRefNum, pb->fileParam.ioDirID, pb->fileParam.ioNamePtr));
}

OSErr PBGetFInfo(ParmBlkPtr pb, Boolean) { return get_file_info(&pb->fileParam, 0); }
OSErr PBHGetFInfo(HParmBlkPtr pb, Boolean) { return get_file_info(&pb->fileParam, pb->fileParam.ioDirID); }
OSErr PBSetFInfo(ParmBlkPtr pb, Boolean) { return set_file_info(&pb->fileParam, 0); }
OSErr PBHSetFInfo(HParmBlkPtr pb, Boolean) { return set_file_info(&pb->fileParam, pb->fileParam.ioDirID); }

OSErr PBGetCatInfo(CInfoPBPtr pb, Boolean) {
  HFileInfo* file = &pb->hFileInfo;
  DirInfo* folder = &pb->dirInfo;
  Location where;
  OSErr err = noErr;
  // An index of 0 names an entry; an empty name resolves to the directory itself. A positive index
  // counts files and folders alike. A negative index takes the directory the block names.
  if (file->ioFDirIndex == 0) {
    err = locate(file->ioVRefNum, file->ioDirID, file->ioNamePtr, &where);
  } else {
    Directory dir;
    err = find_directory(file->ioVRefNum, file->ioDirID, &dir);
    if (err == noErr && file->ioFDirIndex > 0) {
      err = indexed_entry(dir, file->ioFDirIndex, false, &where);
    } else if (err == noErr) {
      where = location_of_path(dir.path, dir.volume);
    }
  }
  if (err != noErr) return finish(file, err);
  struct stat st;
  if (::stat(where.path.c_str(), &st) != 0) return finish(file, posix_error(errno));
  // The name is written back for every indexed form, including the directory itself.
  if (file->ioNamePtr != nullptr && file->ioFDirIndex != 0) to_pascal(where.mac_name, file->ioNamePtr);
  file->ioFRefNum = 0;
  file->ioACUser = 0;
  if (!S_ISDIR(st.st_mode)) {
    fill_file_fields(file, where, st);
    // The file number replaces the directory id the caller passed in.
    file->ioDirID = file_number(st);
    file->ioFlBkDat = 0;
    file->ioFlXFndrInfo = FXInfo{};
    file->ioFlParID = where.parent_id;
    file->ioFlClpSiz = 0;
    return finish(file, noErr);
  }
  const std::vector<Entry>* entries = folder_entries(where.path);
  // The file and folder forms share the offset of ioFlAttrib, so either form reads the same bits.
  folder->ioFlAttrib = attributes(st);
  folder->ioDrUsrWds = DInfo{};
  // The folder's id comes from directory_id on the volume, called with the folder's path.
  folder->ioDrDirID = directory_id(*where.volume, where.path);
  // Subfolders are counted with the files. A folder whose listing cannot be read reports 0. The
  // count is capped at 0xffff to fit 16 bits.
  folder->ioDrNmFls = entries != nullptr ? (unsigned short)std::min<size_t>(entries->size(), 0xffff) : 0;
  folder->ioDrCrDat = mac_time(std::min(st.st_ctim.tv_sec, st.st_mtim.tv_sec));
  folder->ioDrMdDat = mac_time(st.st_mtim.tv_sec);
  folder->ioDrBkDat = 0;
  folder->ioDrFndrInfo = DXInfo{};
  folder->ioDrParID = where.parent_id;
  return finish(folder, noErr);
}
