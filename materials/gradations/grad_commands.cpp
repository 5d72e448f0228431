/*
 * The gradation library commands. Saving names the current gradation and stores it. Capturing
 * builds a gradation from the current document's header bounds, names it, makes it current and
 * stores it. Choosing a library opens a file chooser in the folder remembered from the last
 * successful choice and opens the chosen file as the library. Saving and capturing both store
 * through store_and_show. On success it marks the ramp stale, opens the drawer and shows the
 * stored name. A library that was not written reports an error, and any other result ends quietly.
 * library_folder persists between calls to choose_grad_library.
 */
#include "materials/gradations/grad_commands.h"

#include "floaters/selection_state.h"
#include "imagestore/image/image_record.h"
#include "materials/gradations/grad_library.h"
#include "materials/gradations/grad_ramp.h"
#include "materials/gradations/gradation.h"
#include "materials/gradations/gradation_neighbours.h"
#include "shell/dialog_helpers.h"
#include "shell/library_files.h"
#include "shell/messages.h"
#include "shell/name_dialog.h"
#include "shell/pstrings.h"
#include "toolbox/cursors.h"
#include "toolbox/dialogs.h"
#include "toolbox/resources.h"
#include "toolbox/standard_file.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t message_list = 1;
constexpr int16_t out_of_memory_message = 11, captured_name_item = 267, choose_library_prompt = 317,
                  not_stored_message = 318;
constexpr int16_t replace_item = 1;
constexpr OSType settings_file_type = 0x514A5354;  // 'QJST'
constexpr OSType program_creator = 0x514A564F;     // 'QJVO'

// Where the library chooser last found a library; none until then.
struct remembered_folder {
  // set becomes true only after a successful choice. Until then, the chooser starts wherever the
  // standard file globals already point.
  bool set = false;
  int16_t save_disk = 0;
  long directory = 0;
};
remembered_folder library_folder;

// The stored gradation shown in the drawer; a library that cannot be written says so.
bool store_and_show(Handle record, ConstStr255Param name) {
  // ask_to_replace_gradation is passed as the question to ask when a gradation of that name
  // already exists.
  switch (store_library_gradation(record, name, ask_to_replace_gradation)) {
    case grad_store_result::stored:
      mark_grad_ramp_stale();
      gradation_neighbours.open_gradation_drawer();
      gradation_neighbours.show_gradation_in_drawer(name);
      return true;
    case grad_store_result::not_written:
      report_error(not_stored_message);
      return false;
    // Any other result returns false with no message.
    default:
      return false;
  }
}

}  // namespace

// The same buffer supplies the dialog's starting text and receives the answer.
bool gradation_name_dialog(StringPtr name) { return ask_name(grad_name_dialog_id, name, name); }

bool ask_to_replace_gradation(ConstStr255Param name) {
  // An empty Pascal string fills the other three ParamText slots, so only the first carries the
  // name.
  const unsigned char empty[] = {0};
  ParamText(name, empty, empty, empty);
  // The arrow cursor replaces whatever tool cursor was showing while the alert is up.
  SetCursor(&arrow_cursor);
  // True only when item 1, the replace button, ends the alert.
  return CautionAlert(replace_gradation_alert_id, alert_key_filter) == replace_item;
}

void save_gradation_command() {
  if (current_gradation.record == nullptr) return;
  Str255 name;
  // The dialog opens with the current name already filled in.
  copy_pstring(name, current_gradation.name);
  if (!gradation_name_dialog(name)) return;
  store_and_show(current_gradation.record, name);
}

void capture_gradation_command() {
  image_record* document = current_document;
  if (document == nullptr) return;
  Str255 name;
  // The captured gradation's default name comes from the message list.
  GetIndString(name, message_list, captured_name_item);
  if (!gradation_name_dialog(name)) return;
  // The new gradation is made before the old one goes: short of memory, the old one stays.
  Handle captured = capture_gradation(document, document->header.bounds);
  if (captured == nullptr) {
    report_error(out_of_memory_message);
    return;
  }
  // The capture becomes the current gradation before it is stored, so it is current even if the
  // store fails.
  take_gradation(captured, name);
  store_and_show(captured, name);
}

void choose_grad_library() {
  // The remembered disk and directory are written into the standard file globals, so the chooser
  // opens there.
  if (library_folder.set) {
    LMSetSFSaveDisk(library_folder.save_disk);
    LMSetCurDirStore(library_folder.directory);
  }
  Str255 prompt, name;
  GetIndString(prompt, message_list, choose_library_prompt);
  short volume = 0;
  // The file types offered are the library type, the settings type, and the program's creator
  // code.
  const OSType types[] = {grad_library_file_type, settings_file_type, program_creator};
  if (choose_library_file(prompt, name, &volume, types, program_creator)) {
    // The folder is remembered only after a file has been chosen. A cancel keeps the old one.
    library_folder = {true, LMGetSFSaveDisk(), LMGetCurDirStore()};
    open_grad_library(name, volume);
  }
  // The drawer opens whether or not a library was chosen.
  gradation_neighbours.open_gradation_drawer();
}
