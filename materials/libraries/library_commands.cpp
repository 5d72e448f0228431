/*
 * Carries out the library palette commands. The three open buttons share one path: a standard file
 * dialog that starts in the saved library folder, followed by the open routine for that kind. Each
 * add command first checks its own can_ test. It then asks for a name, confirming before an
 * existing item is replaced. Next it writes the image's header as a floater record into the
 * library. A stored record then becomes the current pattern or hose item.
 */
#include "materials/libraries/library_commands.h"

#include "brush/image_hose.h"
#include "brush/image_hose_commands.h"
#include "imagestore/image/floater_mark.h"
#include "materials/libraries/item_libraries.h"
#include "materials/libraries/items_in_use.h"
#include "materials/libraries/library_items.h"
#include "shell/messages.h"
#include "shell/name_dialog.h"
#include "shell/saved_folders.h"
#include "toolbox/dialogs.h"
#include "toolbox/resources.h"
#include "toolbox/standard_file.h"

namespace {

constexpr int16_t message_list = 1;
constexpr int16_t pattern_name_dialog = 126, nozzle_name_dialog = 129;
constexpr int16_t replace_pattern_alert = 134, replace_nozzle_alert = 131, keep_existing = 2;
constexpr int library_folder_slot = 4;
constexpr Point centred = {-1, -1};

// The library folder lives in saved slot 4. When that slot has a volume, the dialog is pointed at
// it first. Only a confirmed choice writes the dialog's last directory and volume back into the
// slot, so a cancel leaves the slot unchanged. The dialog lists files of the single given type.
bool open_library_of_kind(OSType kind, int16_t prompt_item, bool (*open)(ConstStr255Param, short)) {
  folder_ref& folder = saved_folders[library_folder_slot];
  if (folder.volume != 0) {
    LMSetSFSaveDisk(folder.volume);
    LMSetCurDirStore(long(folder.directory));
  }
  Str255 prompt;
  GetIndString(prompt, message_list, prompt_item);
  SFReply reply = {};
  SFGetFile(centred, prompt, nullptr, 1, &kind, nullptr, &reply);
  if (!reply.good) return false;
  folder = {uint32_t(LMGetCurDirStore()), LMGetSFSaveDisk()};
  return open(reply.fName, reply.vRefNum);
}

// The name asked for, and whether an item of that name may be replaced.
bool ask_item_name(int16_t dialog_id, int16_t alert_id, library_container* library, ConstStr255Param initial,
                   Str255 name) {
  if (!ask_name(dialog_id, initial, name)) return false;
  if (!library_has_record(library, name)) return true;
  ParamText(name, nullptr, nullptr, nullptr);
  // A name not yet in the library needs no alert. Any alert button other than keep_existing (2)
  // lets the caller write over the item of that name.
  return show_caution_alert(alert_id) != keep_existing;
}

bool writable(const library_container* library) { return library != nullptr && !library->read_only; }

}  // namespace

bool open_portfolio_button() { return open_library_of_kind(portfolio_kind, open_portfolio_prompt, open_portfolio_library); }
bool open_pattern_button() { return open_library_of_kind(pattern_kind, open_pattern_prompt, open_pattern_library); }
bool open_nozzle_button() { return open_library_of_kind(nozzle_kind, open_nozzle_prompt, open_nozzle_library); }

bool can_add_to_pattern_library() {
  return current_document != nullptr && current_document->wrap_on && writable(pattern_library);
}

bool can_add_to_nozzle_library() {
  const image_record* hose = image_hose.image;
  // The hose must be a document image. The image shown from the nozzle drawer and any floater are
  // refused.
  return hose != nullptr && hose != drawer_hose_image && !is_floater(hose) && writable(nozzle_library);
}

void add_to_pattern_library() {
  if (!can_add_to_pattern_library()) return;
  image_record* document = current_document;
  Str255 name;
  if (!ask_item_name(pattern_name_dialog, replace_pattern_alert, pattern_library, document->file_name, name)) return;
  const record_position stored = write_library_floater(pattern_library, &document->header, name, true, 0, 0);
  // write_library_floater returns a no-record position on failure, and then the current pattern is
  // not changed.
  if (!is_no_record(stored)) choose_pattern_item(stored);
}

void add_to_nozzle_library() {
  if (!can_add_to_nozzle_library()) return;
  image_record* hose = image_hose.image;
  Str255 name;
  if (!ask_item_name(nozzle_name_dialog, replace_nozzle_alert, nozzle_library, hose->file_name, name)) return;
  // The grid stored with the item is copied from the live hose's counts, dimensions, item size,
  // snap and merge mask, so the item keeps the hose's current layout.
  const nozzle_grid grid = {{image_hose.counts[0], image_hose.counts[1], image_hose.counts[2]},
                            image_hose.dimensions, image_hose.item_width, image_hose.item_height,
                            image_hose.snap, image_hose.merge_mask};
  const record_position stored = write_library_floater(nozzle_library, &hose->header, name, true, 0, 0, &grid);
  // The stored item replaces the hose image it was made from.
  if (!is_no_record(stored)) choose_nozzle_item(stored);
}
