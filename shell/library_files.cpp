#include "shell/library_files.h"

#include <algorithm>

#include "shell/progress.h"
#include "toolbox/resources.h"

void create_typed_file(ConstStr255Param name, short volume, OSType type, OSType creator) {
  ParamBlockRec saved = {};
  PBGetVol(&saved, false);
  ParamBlockRec target = {};
  target.volumeParam.ioVRefNum = volume;
  PBSetVol(&target, false);
  CreateResFile(name);
  HParamBlockRec info = {};
  info.fileParam.ioNamePtr = const_cast<StringPtr>(name);
  info.fileParam.ioVRefNum = volume;
  if (PBHGetFInfo(&info, false) == noErr) {
    info.fileParam.ioFlFndrInfo.fdType = type;
    info.fileParam.ioFlFndrInfo.fdCreator = creator;
    info.fileParam.ioDirID = 0;
    PBHSetFInfo(&info, false);
  }
  saved.volumeParam.ioNamePtr = nullptr;
  PBSetVol(&saved, false);
}

void flush_volume(short volume) {
  ParamBlockRec pb = {};
  pb.volumeParam.ioVRefNum = volume;
  PBFlushVol(&pb, false);
}

namespace {
bool scan_one(short volume, long folder, int16_t type_count, const OSType* types, scan_folder_proc procedure,
              intptr_t reference) {
  WDPBRec wd = {};
  wd.ioVRefNum = volume;
  wd.ioWDDirID = folder;
  if (PBOpenWD(&wd, false) != noErr) return true;
  short directory = wd.ioVRefNum;
  long subfolders[max_scanned_subfolders];
  int subfolder_count = 0;
  for (short index = 1;; ++index) {
    if (user_cancelled()) return false;
    Str255 name;
    CInfoPBRec info = {};
    info.hFileInfo.ioNamePtr = name;
    info.hFileInfo.ioVRefNum = directory;
    info.hFileInfo.ioFDirIndex = index;
    if (PBGetCatInfo(&info, false) != noErr) break;
    if (info.hFileInfo.ioFlAttrib & kioFlAttribDirMask) {
      if (subfolder_count < max_scanned_subfolders) subfolders[subfolder_count++] = info.dirInfo.ioDrDirID;
    } else if (std::find(types, types + type_count, info.hFileInfo.ioFlFndrInfo.fdType) != types + type_count) {
      procedure(name, directory, &info, reference);
    }
  }
  for (int i = 0; i < subfolder_count; ++i)
    if (!scan_one(volume, subfolders[i], type_count, types, procedure, reference)) return false;
  return true;
}
}  // namespace

void scan_folder(short volume, long folder, int16_t type_count, const OSType* types, scan_folder_proc procedure,
                 intptr_t reference) {
  scan_one(volume, folder, type_count, types, procedure, reference);
}
