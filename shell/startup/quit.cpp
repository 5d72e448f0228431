/*
 * Runs the quit sequence through quit_hooks_table, whose entries other parts fill in, and holds
 * the main loop's services table. quit_application asks each part in turn and stops at the first
 * refusal. Only once all agree does it release the scrap, end the loop, write settings, and close
 * the tile file, pen task and tablet. It then sets quitting, so a second call returns true at
 * once.
 */
#include "shell/startup/quit.h"

#include "imagestore/image/image_record.h"
#include "imagestore/tiles/tile_store.h"
#include "shell/messages.h"
#include "shell/program_state.h"
#include "shell/resource_ids.h"
#include "shell/saved_folders.h"
#include "shell/startup/app_start.h"
#include "shell/startup/program_tablet.h"
#include "toolbox/dialogs.h"
#include "toolbox/resources.h"
#include "toolbox/scrap.h"

main_loop_services program_loop_services;
quit_hooks quit_hooks_table;

namespace {

// Closes the current window for as long as one is open; a refused close stops here and leaves the
// rest open.
bool ask_each_to_close(bool (*is_open)(), bool (*close)()) {
  while (is_open())
    if (!close()) return false;
  return true;
}

bool everything_agrees() {
  const quit_hooks& hooks = quit_hooks_table;
  if (!hooks.confirm_save_color_set()) return false;
  if (!ask_each_to_close(hooks.model_window_open, hooks.close_model_window)) return false;
  // The library is asked twice: for the File menu with item 0, then for its Quit item.
  if (!hooks.library_quit_check(file_menu, 0) || !hooks.library_quit_check(file_menu, file_quit_item)) return false;
  return ask_each_to_close(hooks.document_window_open, hooks.close_document);
}

void save_settings() {
  quit_hooks_table.save_palette_locations();
  if (preferences_file == -1) return;
  write_saved_folders(preferences_file);
  UseResFile(app_resource_file);
}
}  // namespace

bool quit_application() {
  if (main_loop.quitting) return true;
  if (!everything_agrees()) return false;
  if (quit_hooks_table.owns_clipboard())
    program_loop_services.export_clipboard();
  // The desk scrap leaves the heap with the program.
  UnloadScrap();
  main_loop_end();
  save_settings();
  close_tile_scratch_file();
  quit_hooks_table.pen_queue_remove_task();
  close_tablet();
  main_loop.quitting = 1;
  return true;
}

bool warn_before_close(image_record* document) {
  unsigned char name[64];
  // The name is cut to 63 bytes so that it and its length byte fit the 64-byte buffer.
  const uint8_t length = document->file_name[0] < 63 ? document->file_name[0] : 63;
  name[0] = length;
  for (int i = 1; i <= length; ++i) name[i] = document->file_name[i];
  const unsigned char empty[1] = {0};
  ParamText(name, empty, empty, empty);
  if (!document->changed) {
    show_stop_alert(close_alert_id);
    return true;
  }
  switch (show_caution_alert(save_question_id)) {
    case save_question_save:
      return quit_hooks_table.save_document(document);
    case save_question_dont_save:
      return true;
    default:
      return false;
  }
}

Boolean request_quit() {
  if (!quit_application()) return false;
  leave_main_loop = true;
  return true;
}
