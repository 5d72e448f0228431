// Volume information, flushing, the default volume and working directories.
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>

#include "toolbox/files.h"
#include "toolbox/files/directories.h"
#include "toolbox/files/names.h"
#include "toolbox/files/paths.h"

namespace files {
namespace {

// The volume a name ("Name:" or a path on it) or else a reference names.
OSErr find_volume(ConstStr255Param name, short vRefNum, const Volume** out) {
  std::string text = from_pascal(name);
  size_t colon = text.find(':');
  // A colon after at least one character makes the text up to it a volume name, so "Disk:a:b"
  // picks Disk and ignores the rest. ":a" and colon-free names fall back to vRefNum.
  if (colon != std::string::npos && colon > 0) {
    *out = volume_by_name(std::string_view(text).substr(0, colon));
    return *out != nullptr ? noErr : nsvErr;
  }
  Directory dir;
  // dirID 0 lets a working-directory number stand for its folder's volume.
  OSErr err = find_directory(vRefNum, 0, &dir);
  if (err != noErr) return err;
  *out = dir.volume;
  return noErr;
}

void fill_volume_info(VolumeParam* pb, const Volume& volume) {
  if (pb->ioNamePtr != nullptr) to_pascal(volume.name, pb->ioNamePtr);
  pb->ioVRefNum = volume.ref;
  // Fields with no POSIX counterpart are reported as zero.
  pb->ioVCrDate = 0;
  pb->ioVLsBkUp = 0;
  pb->ioVNmFls = 0;
  pb->ioVDirSt = 0;
  pb->ioVBlLn = 0;
  pb->ioAlBlSt = 0;
  pb->ioVNxtFNum = 0;
  struct statvfs vfs;
  // If statvfs fails everything is zero: the block is 512 bytes, the volume has 0 blocks and it is
  // not read-only.
  if (::statvfs(volume.root.c_str(), &vfs) != 0) vfs = {};
  // Allocation blocks are counted in 16 bits: the block grows, in steps of 512 bytes, until
  // the disk fits in 65,535 of them.
  unsigned long long total = (unsigned long long)vfs.f_blocks * vfs.f_frsize;
  unsigned long long available = (unsigned long long)vfs.f_bavail * vfs.f_frsize;
  // The ceiling of the floored size per block, rounded up to 512. For 1 GiB: 1,073,741,824 /
  // 65,535 is 16,384, the block is 16,384 bytes, and the 65,536 blocks this gives are clamped to
  // 65,535 below.
  unsigned long long block = std::max(512ULL, (total / 65535 + 511) / 512 * 512);
  pb->ioVAtrb = (vfs.f_flag & ST_RDONLY) != 0 ? 0x8000 : 0;
  pb->ioVNmAlBlks = (unsigned short)std::min(65535ULL, total / block);
  pb->ioVAlBlkSiz = long(block);
  pb->ioVClpSiz = long(block);
  // Free space uses f_bavail, the space available to unprivileged users, capped the same way.
  pb->ioVFrBlk = (unsigned short)std::min(65535ULL, available / block);
}

OSErr get_volume_info(VolumeParam* pb) {
  const Volume* volume = nullptr;
  // A positive index picks volumes from 1, where 1 is the root volume; zero or less resolves by
  // name, then by reference.
  if (pb->ioVolIndex > 0) {
    volume = volume_at(pb->ioVolIndex - 1);
    if (volume == nullptr) return finish(pb, nsvErr);
  } else {
    OSErr err = find_volume(pb->ioNamePtr, pb->ioVRefNum, &volume);
    if (err != noErr) return finish(pb, err);
  }
  fill_volume_info(pb, *volume);
  return finish(pb, noErr);
}

// The default directory as GetVol answers it: a working directory stands for a folder
// below a volume's root.
short default_reference() {
  DefaultDirectory current = default_directory();
  // A volume root or a stored working-directory number is returned as is. A folder below a root is
  // turned into a working directory with owner 0, so GetVol can answer with one number. If that
  // open fails, the volume ref is returned.
  if (current.dir_id == 0 || current.dir_id == fsRtDirID || is_working_directory_ref(current.ref)) return current.ref;
  short wd = current.ref;
  open_working_directory(current.ref, current.dir_id, 0, &wd);
  return wd;
}

void fill_default(ParamBlockHeader* pb) {
  Directory dir;
  // The name is the volume's name even when the number returned is a working directory.
  if (find_directory(0, 0, &dir) == noErr && pb->ioNamePtr != nullptr) to_pascal(dir.volume->name, pb->ioNamePtr);
  pb->ioVRefNum = default_reference();
}

}  // namespace
}  // namespace files

using namespace files;

OSErr PBGetVInfo(ParmBlkPtr pb, Boolean) { return get_volume_info(&pb->volumeParam); }
OSErr PBHGetVInfo(HParmBlkPtr pb, Boolean) { return get_volume_info(&pb->volumeParam); }

OSErr PBFlushVol(ParmBlkPtr pb, Boolean) {
  const Volume* volume = nullptr;
  OSErr err = find_volume(pb->ioParam.ioNamePtr, pb->ioParam.ioVRefNum, &volume);
  if (err != noErr) return finish(&pb->ioParam, err);
  int fd = ::open(volume->root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return finish(&pb->ioParam, ioErr);
  // syncfs flushes the whole filesystem holding the root, which can be more than the volume's
  // folder.
  int synced = ::syncfs(fd);
  ::close(fd);
  return finish(&pb->ioParam, synced == 0 ? noErr : ioErr);
}

OSErr PBGetVol(ParmBlkPtr pb, Boolean) {
  fill_default(&pb->ioParam);
  return finish(&pb->ioParam, noErr);
}

OSErr PBSetVol(ParmBlkPtr pb, Boolean) {
  const Volume* volume = nullptr;
  std::string name = from_pascal(pb->ioParam.ioNamePtr);
  // A name without a colon falls back to the default's volume through vRefNum 0, so it resets the
  // default to that volume's root.
  if (!name.empty()) {
    OSErr err = find_volume(pb->ioParam.ioNamePtr, 0, &volume);
    if (err != noErr) return finish(&pb->ioParam, err);
    return finish(&pb->ioParam, set_default_directory(volume->ref, 0));
  }
  // The ref may be a working directory, which set_default_directory keeps as itself.
  return finish(&pb->ioParam, set_default_directory(pb->ioParam.ioVRefNum, 0));
}

OSErr PBHGetVol(WDPBPtr pb, Boolean) {
  fill_default(pb);
  Directory dir;
  OSErr err = find_directory(0, 0, &dir);
  if (err != noErr) return finish(pb, err);
  // ioVRefNum was just set by fill_default, so an owner is reported only when the default is a
  // working directory.
  const WorkingDirectory* wd = working_directory(pb->ioVRefNum);
  pb->ioWDProcID = wd != nullptr ? wd->owner : 0;
  pb->ioWDVRefNum = dir.volume->ref;
  pb->ioWDDirID = dir.id;
  return finish(pb, noErr);
}

OSErr PBHSetVol(WDPBPtr pb, Boolean) {
  std::string name = from_pascal(pb->ioNamePtr);
  // With no name the pair is stored as given. With a name, the folder is resolved relative to the
  // pair and stored as a plain volume ref and id.
  if (name.empty()) return finish(pb, set_default_directory(pb->ioVRefNum, pb->ioWDDirID));
  Directory dir;
  OSErr err = locate_directory(pb->ioVRefNum, pb->ioWDDirID, pb->ioNamePtr, &dir);
  if (err != noErr) return finish(pb, err);
  return finish(pb, set_default_directory(dir.volume->ref, dir.id));
}

OSErr PBOpenWD(WDPBPtr pb, Boolean) {
  Directory dir;
  OSErr err = locate_directory(pb->ioVRefNum, pb->ioWDDirID, pb->ioNamePtr, &dir);
  if (err != noErr) return finish(pb, err);
  if (dir.id == fsRtDirID) {  // a volume's root needs no working directory
    pb->ioVRefNum = dir.volume->ref;
    return finish(pb, noErr);
  }
  short wd = 0;
  // The same folder and process id give back an existing number.
  err = open_working_directory(dir.volume->ref, dir.id, pb->ioWDProcID, &wd);
  if (err == noErr) pb->ioVRefNum = wd;
  return finish(pb, err);
}

OSErr PBGetWDInfo(WDPBPtr pb, Boolean) {
  short ref = pb->ioVRefNum;
  // A positive index counts open working directories from 1 and overrides ioVRefNum, which is then
  // replaced by the number found.
  if (pb->ioWDIndex > 0) {
    ref = nth_working_directory(pb->ioWDIndex);
    if (ref == 0) return finish(pb, nsvErr);
  }
  Directory dir;
  OSErr err = find_directory(ref, 0, &dir);
  if (err != noErr) return finish(pb, err);
  // With ref 0 the owner comes from the default's stored ref, which is a working directory only
  // when the default was set as one.
  const WorkingDirectory* wd = working_directory(ref == 0 ? default_directory().ref : ref);
  if (pb->ioNamePtr != nullptr) to_pascal(dir.volume->name, pb->ioNamePtr);
  pb->ioVRefNum = ref;
  pb->ioWDProcID = wd != nullptr ? wd->owner : 0;
  pb->ioWDVRefNum = dir.volume->ref;
  pb->ioWDDirID = dir.id;
  return finish(pb, noErr);
}
