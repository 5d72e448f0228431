/*
 * Keeps the plug-ins folder in memory and in the preferences file's "PGIN" 0 slot, where volume 0
 * and the FF marker both mean none. read_plugin_folder loads it at start-up. choose_plugin_folder
 * shows the alert and then the get-file dialog. The dialog's hook records the folder shown when OK
 * is pressed, in dialog_chose and dialog_folder, which are read once SFPGetFile returns.
 * save_folder then writes the result back. plugin_folder holds the toolbox volume number negated.
 */
#include "plugins/photoshop/ps_plugin_folder.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "shell/library_files.h"
#include "shell/messages.h"
#include "shell/preferences.h"
#include "shell/program_state.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"
#include "toolbox/standard_file.h"

folder_ref plugin_folder = {};
bool plugin_folder_asked = false;
bool plugin_folder_chosen = false;

namespace {

constexpr ResType folder_resource_type = four_cc("PGIN");
constexpr int16_t folder_resource_id = 0;
constexpr uint8_t no_folder[4] = {0xFF, 0xFF, 0xFF, 0xFF};
constexpr int16_t choose_alert = 145;
constexpr int16_t alert_choose = 1;  // the other button declines
constexpr int16_t folder_dialog = 1604;
constexpr int16_t folder_prompt_item = 62;  // of string list 1
constexpr OSType folder_types[] = {four_cc("8BAM"), four_cc("8BEM"), four_cc("8BFM"), four_cc("8BPI"), four_cc("8EFF")};
constexpr Point centred = {-1, -1};

bool folder_stored = false;
// The folder the dialog showed when OK was chosen.
bool dialog_chose = false;
folder_ref dialog_folder = {};

// The stored slot; false when there is none or it says none.
bool read_slot(uint8_t slot[folder_slot_size]) {
  // -1 means no preferences file is open.
  if (preferences_file == -1) return false;
  // The current resource file is saved and restored, so callers keep their resource chain.
  const short saved = CurResFile();
  UseResFile(preferences_file);
  Handle stored = Get1Resource(folder_resource_type, folder_resource_id);
  bool found = false;
  if (stored != nullptr) {
    const Size size = GetHandleSize(stored);
    // Zeroed first so that a short resource leaves the rest of the slot zero; at most the slot's
    // size is copied.
    std::memset(slot, 0, folder_slot_size);
    std::memcpy(slot, *stored, size_t(std::min<Size>(size, folder_slot_size)));
    // A resource shorter than 4 bytes, or one that starts with the marker, counts as none.
    found = size >= 4 && std::memcmp(slot, no_folder, 4) != 0;
    ReleaseResource(stored);
  }
  UseResFile(saved);
  return found;
}

void save_folder() {
  uint8_t slot[folder_slot_size] = {};
  if (plugin_folder.volume == 0)
    std::memcpy(slot, no_folder, sizeof no_folder);
  else
    folder_to_path(plugin_folder, slot);
  if (preferences_file != -1) replace_settings_resource(preferences_file, folder_resource_type, folder_resource_id, slot, folder_slot_size);
  // Later resource lookups start from the application's file again.
  UseResFile(app_resource_file);
  flush_volume(program_folder_wd);
  // Set only when a folder, not the marker, was written.
  folder_stored = plugin_folder.volume != 0;
}

}  // namespace

void read_plugin_folder() {
  plugin_folder = {};
  uint8_t slot[folder_slot_size];
  folder_stored = read_slot(slot);
  // folder_stored can stay true while the volume is 0, when the stored path no longer leads to a
  // folder.
  if (folder_stored) path_to_folder(&plugin_folder, slot);
  UseResFile(app_resource_file);
}

bool plugin_folder_set() { return folder_stored; }

void make_plugin_folder_current() {
  if (plugin_folder.volume == 0) return;
  LMSetSFSaveDisk(plugin_folder.volume);
  LMSetCurDirStore(long(plugin_folder.directory));
}

int16_t open_plugin_folder_directory() {
  if (plugin_folder.volume == 0) return 0;
  WDPBRec wd = {};
  // The stored volume is negated back into the toolbox's number.
  wd.ioVRefNum = int16_t(-plugin_folder.volume);
  wd.ioWDDirID = long(plugin_folder.directory);
  // On failure the answer is 0, and the start-up then asks for a folder again.
  if (PBOpenWD(&wd, false) != noErr) return 0;
  return wd.ioVRefNum;
}

uintptr_t folder_dialog_hook(DialogPtr dialog, uint32_t message, uintptr_t command, intptr_t, void*) {
  if (message == sf_msg_init) {
    uint8_t slot[folder_slot_size];
    folder_ref stored = {};
    if (read_slot(slot)) path_to_folder(&stored, slot);
    // The folder comes fresh from the preferences, not from plugin_folder.
    if (stored.volume != 0) sf_set_folder(dialog, int16_t(-stored.volume), long(stored.directory));
    return 0;
  }
  // Every other message and button answers 0.
  if (message != sf_msg_command || command != uintptr_t(sf_ok_id)) return 0;
  // A folder's path typed in the name field is gone to first.
  Str255 typed;
  sf_selected_name(dialog, typed);
  // A name that begins with '/' is taken as a POSIX path, and the dialog moves to it before the
  // shown folder is read.
  if (typed[0] > 0 && typed[1] == '/') {
    const std::string path(reinterpret_cast<const char*>(typed + 1), typed[0]);
    sf_set_folder_path(dialog, path.c_str());
  }
  int16_t volume = 0;
  long directory = 0;
  if (!sf_shown_folder(dialog, &volume, &directory)) return 0;
  dialog_chose = true;
  // The volume is stored negated; the braces give the directory first.
  dialog_folder = {uint32_t(directory), int16_t(-volume)};
  sf_end_dialog(dialog, false);
  return 1;
}

bool choose_plugin_folder(int16_t) {
  Str255 prompt;
  GetIndString(prompt, 1, folder_prompt_item);
  ParamText(prompt, nullptr, nullptr, nullptr);
  dialog_chose = false;
  // When the alert is declined the dialog never opens, so dialog_chose stays false.
  if (show_stop_alert(choose_alert) == alert_choose) {
    SFReply reply = {};
    SFPGetFile(centred, prompt, nullptr, int16_t(std::size(folder_types)), folder_types, folder_dialog_hook, &reply,
               folder_dialog, nullptr);
  }
  // With no choice made, a folder chosen earlier in this run is kept, and otherwise the folder
  // becomes none. It is saved either way, so declining with nothing chosen stores the marker.
  if (dialog_chose) {
    plugin_folder_asked = false;
    plugin_folder_chosen = true;
    plugin_folder = dialog_folder;
  } else if (!plugin_folder_chosen) {
    plugin_folder = {};
  }
  save_folder();
  return plugin_folder.volume != 0;
}

// The item and the modifiers are ignored.
void choose_plugin_folder_command(int16_t, EventModifiers) { choose_plugin_folder(plugin_folder_which); }
