// Access paths: opening, reading, writing, positioning and closing files by reference number.
#include "toolbox/files/access_paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "toolbox/files.h"
#include "toolbox/files/names.h"
#include "toolbox/files/paths.h"

namespace files {
namespace {

// Once every slot below this count holds an open file, open_file answers tmfoErr. Closed slots are
// reused first, so the table never grows past this size.
constexpr size_t kMaxAccessPaths = 348;

// One open file. Reference number n is the slot at index n-1. Device and inode identify the file
// for the writer checks and for file_is_open. mark is where a read or write at fsAtMark or
// fsFromMark continues. permission is what the caller asked for, while writable is what the
// descriptor allows.
struct AccessPath {
  int fd = -1;  // -1: the slot is free
  dev_t device = 0;
  ino_t inode = 0;
  SInt8 permission = fsRdPerm;
  // This can be false under fsCurPerm even though a write was asked for, when open_file had to
  // fall back to reading.
  bool writable = false;
  long mark = 0;
  short volume_ref = 0;  // the volume the file was opened on
  long parent_id = 0;
  std::string mac_name;
};

// Closing a path sets its fd to -1 but keeps its slot, so reference numbers stay stable and free
// slots are found by scanning.
std::vector<AccessPath>& access_paths() {
  static std::vector<AccessPath> paths;
  return paths;
}

// Reference numbers count from 1.
AccessPath* access_path(short refNum) {
  auto& paths = access_paths();
  // For example, with two slots, references 0, -1 and 3 all give nullptr, and so does a closed
  // slot.
  if (refNum < 1 || refNum > short(paths.size()) || paths[refNum - 1].fd < 0) return nullptr;
  return &paths[refNum - 1];
}

// The reference of an access path whose writing excludes a new writer, or 0: every writer
// excludes an exclusive one; a shared writer admits other shared writers.
short conflicting_writer(dev_t device, ino_t inode, bool shared) {
  const auto& paths = access_paths();
  for (size_t i = 0; i < paths.size(); ++i) {
    const AccessPath& p = paths[i];
    // Paths opened read-only never count here. An existing fsRdWrShPerm path blocks only a new
    // exclusive writer. Any other writable path blocks every new writer, shared or not.
    if (p.fd >= 0 && p.device == device && p.inode == inode && p.writable &&
        !(shared && p.permission == fsRdWrShPerm)) {
      return short(i + 1);
    }
  }
  return 0;
}

OSErr open_file(short vRefNum, long dirID, ConstStr255Param name, SInt8 permission, short* refNum) {
  *refNum = 0;
  // The check leans on the enum order, so permissions 0 to 4 pass and anything else is refused.
  if (permission < fsCurPerm || permission > fsRdWrShPerm) return paramErr;
  Location where;
  OSErr err = locate(vRefNum, dirID, name, &where);
  if (err != noErr) return err;
  struct stat st;
  if (::stat(where.path.c_str(), &st) != 0) return posix_error(errno);
  // A folder cannot become an access path.
  if (S_ISDIR(st.st_mode)) return fnfErr;

  short writer = conflicting_writer(st.st_dev, st.st_ino, permission == fsRdWrShPerm);
  // fsCurPerm and the write permissions all ask to write; only fsRdPerm does not. Under fsCurPerm
  // a conflicting writer downgrades the open to read-only instead of failing.
  bool write = permission != fsRdPerm;
  if (write && writer != 0) {
    if (permission == fsCurPerm) {
      write = false;
    } else {
      *refNum = writer;  // as the toolbox does: the path that holds the file
      return opWrErr;
    }
  }

  auto& paths = access_paths();
  size_t slot = 0;
  while (slot < paths.size() && paths[slot].fd >= 0) ++slot;
  // slot equals paths.size() when no slot is free, and that index reaches the cap only once the
  // table is full.
  if (slot == kMaxAccessPaths) return tmfoErr;

  int fd = ::open(where.path.c_str(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  // Only fsCurPerm retries read-only when the file or the file system refuses writing. fsWrPerm
  // and fsRdWrPerm fail with the mapped POSIX error instead.
  if (fd < 0 && write && permission == fsCurPerm && (errno == EACCES || errno == EROFS)) {
    write = false;
    fd = ::open(where.path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) return posix_error(errno);

  // A new path starts with its mark at 0.
  AccessPath opened{fd, st.st_dev, st.st_ino, permission, write, 0, where.volume->ref, where.parent_id, where.mac_name};
  if (slot == paths.size()) {
    paths.push_back(opened);
  } else {
    paths[slot] = opened;
  }
  *refNum = short(slot + 1);
  return noErr;
}

// An fstat failure reads as an empty file.
long file_length(const AccessPath& p) {
  struct stat st;
  return ::fstat(p.fd, &st) == 0 ? long(st.st_size) : 0;
}

// The position a positioning mode and offset name, or posErr before the start.
OSErr position_of(const AccessPath& p, short mode, long offset, long* position) {
  long base = 0;
  // Only the low two bits select the mode, so higher bits of ioPosMode are ignored. On a 100-byte
  // file, fsFromLEOF with -10 gives 90, while fsFromStart with -5 gives posErr. Positions past the
  // end pass here.
  switch (mode & 3) {
    case fsAtMark:
      *position = p.mark;
      return noErr;
    case fsFromStart:
      base = 0;
      break;
    case fsFromLEOF:
      base = file_length(p);
      break;
    case fsFromMark:
      base = p.mark;
      break;
  }
  *position = base + offset;
  return *position < 0 ? posErr : noErr;
}

enum class Direction { read, write };

// PBRead and PBWrite: from the position the block names, as many bytes as it asks for or
// until the end of the file (read) or of the disk (write); the mark follows.
OSErr transfer(IOParam* io, Direction direction) {
  // This is cleared first so that every early error reports 0 bytes moved.
  io->ioActCount = 0;
  AccessPath* p = access_path(io->ioRefNum);
  if (p == nullptr) return finish(io, rfNumErr);
  if (direction == Direction::write && !p->writable) return finish(io, wrPermErr);
  if (io->ioReqCount < 0) return finish(io, paramErr);
  long start = 0;
  OSErr err = position_of(*p, io->ioPosMode, io->ioPosOffset, &start);
  if (err != noErr) return finish(io, err);
  // A read starting past the end starts at the end instead, so it ends with eofErr and 0 bytes. A
  // write past the end extends the file.
  if (direction == Direction::read) start = std::min(start, file_length(*p));
  long done = 0;
  while (done < io->ioReqCount) {
    size_t want = size_t(io->ioReqCount - done);
    off_t at = off_t(start + done);
    ssize_t n = direction == Direction::read ? ::pread(p->fd, io->ioBuffer + done, want, at)
                                             : ::pwrite(p->fd, io->ioBuffer + done, want, at);
    // A call interrupted by a signal is retried with the same arguments.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = posix_error(errno);
      break;
    }
    if (n == 0) {  // nothing more to read, or no room to write
      err = direction == Direction::read ? eofErr : dskFulErr;
      break;
    }
    done += n;
  }
  // The mark follows whatever was moved, even on error. For example, a 20-byte read at mark 90 of
  // a 100-byte file moves 10 bytes and then gets 0 back, so it answers eofErr with ioActCount 10
  // and the mark at 100. When position_of fails, the mark stays where it was.
  io->ioActCount = done;
  p->mark = start + done;
  io->ioPosOffset = p->mark;
  return finish(io, err);
}

// ioRefNum is written even on failure. It holds 0, or for opWrErr the reference of the path
// holding the file.
OSErr open_call(IOParam* io, long dirID) {
  short ref = 0;
  OSErr err = open_file(io->ioVRefNum, dirID, io->ioNamePtr, io->ioPermssn, &ref);
  io->ioRefNum = ref;
  return finish(io, err);
}

}  // namespace

// Paths opened for reading count here as well as writable ones.
bool file_is_open(dev_t device, ino_t inode) {
  for (const AccessPath& p : access_paths()) {
    if (p.fd >= 0 && p.device == device && p.inode == inode) return true;
  }
  return false;
}

}  // namespace files

using namespace files;

// The non-hierarchical calls pass directory id 0. The resource-fork calls open the same file as
// the data-fork calls.
OSErr PBOpen(ParmBlkPtr pb, Boolean) { return open_call(&pb->ioParam, 0); }
OSErr PBHOpen(HParmBlkPtr pb, Boolean) { return open_call(&pb->ioParam, pb->fileParam.ioDirID); }
OSErr PBOpenRF(ParmBlkPtr pb, Boolean) { return open_call(&pb->ioParam, 0); }
OSErr PBHOpenRF(HParmBlkPtr pb, Boolean) { return open_call(&pb->ioParam, pb->fileParam.ioDirID); }

OSErr PBClose(ParmBlkPtr pb, Boolean) {
  AccessPath* p = access_path(pb->ioParam.ioRefNum);
  if (p == nullptr) return finish(&pb->ioParam, rfNumErr);
  // The slot is freed even when close fails, so the reference is dead either way.
  int result = ::close(p->fd);
  p->fd = -1;
  return finish(&pb->ioParam, result == 0 ? noErr : ioErr);
}

OSErr PBRead(ParmBlkPtr pb, Boolean) { return transfer(&pb->ioParam, Direction::read); }
OSErr PBWrite(ParmBlkPtr pb, Boolean) { return transfer(&pb->ioParam, Direction::write); }

OSErr PBGetEOF(ParmBlkPtr pb, Boolean) {
  AccessPath* p = access_path(pb->ioParam.ioRefNum);
  if (p == nullptr) return finish(&pb->ioParam, rfNumErr);
  // The length travels in the pointer-sized ioMisc field through intptr_t, and PBSetEOF reads it
  // back the same way.
  pb->ioParam.ioMisc = reinterpret_cast<Ptr>(intptr_t(file_length(*p)));
  return finish(&pb->ioParam, noErr);
}

OSErr PBSetEOF(ParmBlkPtr pb, Boolean) {
  AccessPath* p = access_path(pb->ioParam.ioRefNum);
  if (p == nullptr) return finish(&pb->ioParam, rfNumErr);
  if (!p->writable) return finish(&pb->ioParam, wrPermErr);
  long length = long(reinterpret_cast<intptr_t>(pb->ioParam.ioMisc));
  if (length < 0) return finish(&pb->ioParam, paramErr);
  // Growing reserves the blocks, so that a full disk fails here and not at a later write.
  long old_length = file_length(*p);
  if (length > old_length) {
    // EOPNOTSUPP and EINVAL mean no reservation could be made, and ftruncate below still extends
    // the file. Any other failure shrinks the file back to its old length, in case posix_fallocate
    // had partly grown it.
    int reserve = ::posix_fallocate(p->fd, off_t(old_length), off_t(length - old_length));
    if (reserve != 0 && reserve != EOPNOTSUPP && reserve != EINVAL) {
      if (::ftruncate(p->fd, off_t(old_length)) != 0) return finish(&pb->ioParam, ioErr);
      return finish(&pb->ioParam, posix_error(reserve));
    }
  }
  if (::ftruncate(p->fd, off_t(length)) != 0) return finish(&pb->ioParam, posix_error(errno));
  // Without this, the mark would point past the new, shorter end.
  if (p->mark > length) p->mark = length;
  return finish(&pb->ioParam, noErr);
}

OSErr PBGetFPos(ParmBlkPtr pb, Boolean) {
  IOParam* io = &pb->ioParam;
  AccessPath* p = access_path(io->ioRefNum);
  if (p == nullptr) return finish(io, rfNumErr);
  // The answer always reads as "at mark": no bytes moved, and the position is in ioPosOffset.
  io->ioReqCount = 0;
  io->ioActCount = 0;
  io->ioPosMode = fsAtMark;
  io->ioPosOffset = p->mark;
  return finish(io, noErr);
}

OSErr PBSetFPos(ParmBlkPtr pb, Boolean) {
  IOParam* io = &pb->ioParam;
  AccessPath* p = access_path(io->ioRefNum);
  if (p == nullptr) return finish(io, rfNumErr);
  long position = 0;
  OSErr err = position_of(*p, io->ioPosMode, io->ioPosOffset, &position);
  if (err != noErr) return finish(io, err);
  long length = file_length(*p);
  // For example, fsFromStart with 150 on a 100-byte file leaves the mark at 100 and answers
  // eofErr.
  if (position > length) {  // the mark stops at the end
    position = length;
    err = eofErr;
  }
  p->mark = position;
  io->ioPosOffset = position;
  return finish(io, err);
}

OSErr PBGetFCBInfo(FCBPBPtr pb, Boolean) {
  short ref = pb->ioRefNum;
  if (pb->ioFCBIndx > 0) {  // the n-th open file
    ref = 0;
    int seen = 0;
    const auto& paths = access_paths();
    for (size_t i = 0; i < paths.size() && ref == 0; ++i) {
      // Only open slots are counted. With slots [open, closed, open], ioFCBIndx 2 gives reference
      // 3.
      if (paths[i].fd >= 0 && ++seen == pb->ioFCBIndx) ref = short(i + 1);
    }
    if (ref == 0) return finish(pb, fnOpnErr);
  }
  AccessPath* p = access_path(ref);
  if (p == nullptr) return finish(pb, rfNumErr);
  long length = file_length(*p);
  pb->ioRefNum = ref;
  if (pb->ioNamePtr != nullptr) to_pascal(p->mac_name, pb->ioNamePtr);
  pb->ioVRefNum = p->volume_ref;
  // The low 31 bits of the inode keep the number non-negative in a long. PBGetCatInfo numbers
  // files the same way.
  pb->ioFCBFlNm = long(p->inode & 0x7fffffff);
  pb->ioFCBFlags = short(p->writable ? 0x0100 : 0);
  pb->ioFCBStBlk = 0;
  pb->ioFCBEOF = length;
  // The physical length is rounded up to 512-byte blocks: 0 stays 0, 1 becomes 512, and 513
  // becomes 1024.
  pb->ioFCBPLen = (length + 511) / 512 * 512;
  pb->ioFCBCrPs = p->mark;
  pb->ioFCBVRefNum = p->volume_ref;
  pb->ioFCBClpSiz = 0;
  pb->ioFCBParID = p->parent_id;
  return finish(pb, noErr);
}
