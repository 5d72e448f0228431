/*
 * Lets the user pick or create a library file, and keeps one file open per library_file record.
 * choose_library_file runs the standard open dialog with library_dialog_hook. The hook and the
 * chooser share new_library_asked, which is reset before each dialog, so a New click turns the
 * cancelled dialog into a save dialog and a new typed file made by create_typed_file.
 * open_library_file swaps a library_file's resource file for the chosen one. scan_folder walks a
 * folder tree by catalog index and hands matching files to a caller's procedure.
 */
#include "shell/library_files.h"

#include <algorithm>
#include <cstring>

#include "shell/messages.h"
#include "shell/program_state.h"
#include "shell/progress.h"
#include "shell/pstrings.h"
#include "toolbox/resources.h"

namespace {
// String list 1: the default name and the prompt of a new library.
enum : int16_t { new_library_name = 6, new_library_prompt = 7 };
constexpr Point centred = {-1, -1};
bool new_library_asked = false;
}  // namespace

// Only a command from the New button is handled, with answer 1; every other message goes back to
// the standard handling with 0. Ending as cancelled leaves reply.good false, and the flag tells
// that apart from a real cancel.
uintptr_t library_dialog_hook(DialogPtr dialog, uint32_t message, uintptr_t command, intptr_t, void*) {
  if (message != sf_msg_command || command != uintptr_t(library_new_button)) return 0;
  new_library_asked = true;
  sf_end_dialog(dialog, false);
  return 1;
}

bool choose_library_file(ConstStr255Param prompt, Str255 name, short* volume, OSType first_type,
                         OSType second_type, OSType creator) {
  const OSType types[2] = {first_type, second_type};
  // The count goes by the last non-zero type. A non-zero second type gives 2 even when the first
  // is 0, a first type alone gives 1, and two zeros give 0, which lists every file.
  return choose_library_file(prompt, name, volume, std::span<const OSType>(types, second_type ? 2 : first_type ? 1 : 0),
                             creator);
}

bool choose_library_file(ConstStr255Param prompt, Str255 name, short* volume, std::span<const OSType> types,
                         OSType creator) {
  // The hook only ever sets the flag, so it is cleared here; a New click from an earlier call must
  // not count.
  new_library_asked = false;
  // Types past the third are ignored. A new library takes the first type, or 0 when none was
  // given.
  const int16_t type_count = int16_t(std::min<size_t>(types.size(), 3));
  const OSType first_type = type_count ? types[0] : 0;
  SFReply reply = {};
  SFPGetFile(centred, prompt, nullptr, type_count, type_count ? types.data() : nullptr, library_dialog_hook, &reply,
             library_open_dialog, nullptr);
  if (!reply.good && !new_library_asked) return false;
  if (new_library_asked) {
    Str255 new_prompt, default_name;
    GetIndString(new_prompt, 1, new_library_prompt);
    GetIndString(default_name, 1, new_library_name);
    SFPutFile(centred, new_prompt, default_name, nullptr, &reply);
    if (!reply.good) return false;
    // Any file of that name is deleted so that CreateResFile makes an empty one. The result is
    // ignored, so a name not yet in use goes through.
    FSDelete(reply.fName, reply.vRefNum);
    create_typed_file(reply.fName, reply.vRefNum, first_type, creator);
  }
  *volume = reply.vRefNum;
  std::memcpy(name, reply.fName, size_t(reply.fName[0]) + 1);
  return true;
}

bool open_library_file(library_file& library, ConstStr255Param name, short volume, int16_t cannot_open_message) {
  // OpenRFPerm makes the opened file the current resource file; the saved one is put back whether
  // or not the open worked.
  const short saved = CurResFile();
  const short previous = library.ref;
  short file = OpenRFPerm(name, volume, fsRdWrPerm);
  if (file == -1) file = OpenRFPerm(name, volume, fsRdPerm);
  UseResFile(saved);
  if (file == -1) {
    report_error(cannot_open_message);
    return false;
  }
  copy_pstring(library.file_name, name);
  library.volume = volume;
  library.ref = file;
  // A previous reference equal to the new one is the same open file, and closing it would close
  // the library just opened. The preferences file is never closed here.
  if (previous != -1 && previous != preferences_file && previous != file) CloseResFile(previous);
  return true;
}

void create_typed_file(ConstStr255Param name, short volume, OSType type, OSType creator) {
  ParamBlockRec saved = {};
  PBGetVol(&saved, false);
  // CreateResFile takes only a name and works on the default volume, so the default is switched to
  // the target for the call and restored afterwards.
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
    // The get call leaves a value in ioDirID. Clearing it makes the set call find the file by name
    // on the volume reference alone, as the get did.
    info.fileParam.ioDirID = 0;
    PBHSetFInfo(&info, false);
  }
  // With no name, the restore goes by the saved reference alone.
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
  // A folder that cannot be opened as a working directory is skipped, and the walk goes on.
  if (PBOpenWD(&wd, false) != noErr) return true;
  short directory = wd.ioVRefNum;
  long subfolders[max_scanned_subfolders];
  int subfolder_count = 0;
  // Entries are read by index from 1 until the catalog call fails, which ends the list.
  for (short index = 1;; ++index) {
    // Cancelling is checked before every entry; false goes up through every level of the
    // recursion.
    if (user_cancelled()) return false;
    Str255 name;
    CInfoPBRec info = {};
    info.hFileInfo.ioNamePtr = name;
    info.hFileInfo.ioVRefNum = directory;
    info.hFileInfo.ioFDirIndex = index;
    if (PBGetCatInfo(&info, false) != noErr) break;
    if (info.hFileInfo.ioFlAttrib & kioFlAttribDirMask) {
      // Sub-folders past the 199th are skipped without notice. The ones kept are walked only after
      // all of this folder's files are reported.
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
  // The cancel answer is dropped: a cancelled walk simply ends.
  scan_one(volume, folder, type_count, types, procedure, reference);
}
