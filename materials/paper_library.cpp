/*
 * Keeps a single resource file open as the paper library and records it in current_paper: its
 * reference number, whether it holds flat papers, its name and its volume. open_paper_library
 * checks a file for papers before it replaces the previous library, and leaves the caller's
 * current resource file as it found it. save_paper_to_library writes into the open library and
 * asks a swappable replace alert before it overwrites a paper of the same name.
 */
#include "materials/paper_library.h"

#include <algorithm>
#include <cstring>

#include "materials/paper.h"
#include "shell/messages.h"
#include "shell/pstrings.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

constexpr int16_t cannot_open_message = 14, no_papers_message = 143;
constexpr short program_folder_volume = -2;
constexpr short default_names_list = 3, default_paper_library_item = 4;
constexpr int16_t keep_old_paper = 2;

// The default answer is always "keep", so a name clash stores nothing until the dialogs install
// their alert.
int16_t keep_old_paper_alert(ConstStr255Param) { return keep_old_paper; }

paper_replace_alert replace_alert = keep_old_paper_alert;

void copy_name63(StringPtr destination, ConstStr255Param name) {
  // Names longer than 63 characters are cut: a 70-character name is stored as its first 63.
  destination[0] = std::min<uint8_t>(name[0], 63);
  std::memcpy(destination + 1, name + 1, destination[0]);
}

}  // namespace

bool open_paper_library(ConstStr255Param name, short volume) {
  const short saved = CurResFile();
  short library = OpenRFPerm(name, volume, fsRdWrPerm);
  // A file that cannot be opened for writing is opened read-only instead.
  if (library == -1) library = OpenRFPerm(name, volume, fsRdPerm);
  if (library == -1) {
    UseResFile(saved);
    report_error(cannot_open_message);
    return false;
  }
  // A file that was open already (the current library, or another file of the chain) is not
  // current after OpenRFPerm and must not be closed here.
  const bool newly_opened = library != saved && CurResFile() == library;
  UseResFile(library);
  bool flat = false;
  if (Count1Resources(grain_paper_type) == 0) {
    flat = Count1Resources(flat_paper_type) > 0;
    if (!flat) {
      // Only a file this call opened, and that is not the open library, is closed, so a rejected
      // file never closes the library in use.
      if (newly_opened && library != current_paper.library_ref) CloseResFile(library);
      UseResFile(saved);
      report_error(no_papers_message);
      return false;
    }
  }
  UseResFile(saved);
  // The previous library is closed only after the new one has passed; reopening the same file
  // keeps it open.
  if (library != current_paper.library_ref && current_paper.library_ref != -1) {
    CloseResFile(current_paper.library_ref);
  }
  current_paper.library_ref = library;
  current_paper.flat = flat;
  copy_name63(current_paper.library_name, name);
  current_paper.library_volume = volume;
  return true;
}

bool open_paper_library_at_start(ConstStr255Param stored_name) {
  if (stored_name[0] != 0 && open_paper_library(stored_name, program_folder_volume)) return true;
  Str255 default_name;
  GetIndString(default_name, default_names_list, default_paper_library_item);
  if (default_name[0] == 0 || equal_pstring(default_name, stored_name)) return false;
  return open_paper_library(default_name, program_folder_volume);
}

bool save_paper_to_library(Handle paper, ConstStr255Param name) {
  if (current_paper.library_ref == -1) {
    DisposeHandle(paper);
    return false;
  }
  Handle old = find_library_paper(grain_paper_type, name);
  // The old paper is released and the new handle disposed, since the handle is consumed on every
  // path.
  if (old != nullptr && replace_alert(name) == keep_old_paper) {
    ReleaseResource(old);
    DisposeHandle(paper);
    return false;
  }
  const short saved = CurResFile();
  UseResFile(current_paper.library_ref);
  bool stored = true;
  if (old != nullptr) {
    RemoveResource(old);
    stored = ResError() == noErr;  // a read-only library keeps its paper
    if (stored) {
      DisposeHandle(old);
    } else {
      ReleaseResource(old);
    }
  }
  if (stored) {
    AddResource(paper, grain_paper_type, Unique1ID(grain_paper_type), name);
    stored = ResError() == noErr;
  }
  if (stored) {
    // Detaching takes the handle out of the resource map, so the DisposeHandle below frees it
    // whether or not it was added.
    WriteResource(paper);
    DetachResource(paper);
  }
  DisposeHandle(paper);
  // The map is written and the volume flushed so the change reaches the disk now.
  UpdateResFile(current_paper.library_ref);
  FlushVol(nullptr, current_paper.library_volume);
  UseResFile(saved);
  return stored;
}

void set_paper_replace_alert(paper_replace_alert alert) {
  // Null restores the default, which keeps old papers.
  replace_alert = alert != nullptr ? alert : keep_old_paper_alert;
}
