/*
 * Carries out the Papers menu commands. Each fetches the default name from string list 1, runs its
 * dialog with the values kept for the run, builds the paper and stores it in the library. Only a
 * successful save calls the show_new_paper hook. install_paper_commands makes the caution alert
 * the library's question before a paper is replaced.
 */
#include "materials/paper_commands.h"

#include "floaters/selection_state.h"
#include "imagestore/image/image_record.h"
#include "materials/make_paper_dialog.h"
#include "materials/paper_capture.h"
#include "materials/paper_generator.h"
#include "materials/paper_library.h"
#include "materials/paper_name_dialog.h"
#include "shell/messages.h"
#include "toolbox/cursors.h"
#include "toolbox/dialogs.h"
#include "toolbox/resources.h"

paper_command_neighbours paper_command_hooks{};

namespace {

constexpr int16_t message_list = 1, default_name_item = 6, out_of_memory_message = 11;

// Kept for the run: the last accepted values of the dialogs.
int16_t kept_fade = 16;
// make_paper_dialog writes these only when confirmed, so a cancel keeps the earlier values.
float kept_spacing = 5.0f, kept_angle = 0.0f;
uint16_t kept_surface = 1;

void store_paper(Handle paper, ConstStr255Param name) {
  // The drawer is asked to show the paper only when saving succeeded.
  if (save_paper_to_library(paper, name)) paper_command_hooks.show_new_paper(name);
}

}  // namespace

void capture_paper_command() {
  image_record* document = current_document;
  if (document == nullptr) return;
  uint8_t marquee = 0, floating = 0;
  selection_state(document, &marquee, &floating);
  // Captures only with a marquee present and nothing floating.
  if (!marquee || floating) return;
  const Rect rect = document->header.bounds;
  Str255 name;
  GetIndString(name, message_list, default_name_item);
  if (!paper_name_dialog(name, &kept_fade)) return;
  Handle paper = capture_paper(document, rect, kept_fade);
  if (paper == nullptr) {
    report_error(out_of_memory_message);
    return;
  }
  store_paper(paper, name);
}

void make_paper_command() {
  Str255 name;
  GetIndString(name, message_list, default_name_item);
  if (!make_paper_dialog(name, &kept_spacing, &kept_angle, &kept_surface)) return;
  // render_generated_paper reports a shortage of memory itself.
  if (Handle paper = render_generated_paper(kept_spacing, kept_angle, int16_t(kept_surface))) store_paper(paper, name);
}

int16_t ask_to_replace_paper(ConstStr255Param name) {
  // An empty Pascal string fills ^1 to ^3.
  const unsigned char empty[] = {0};
  ParamText(name, empty, empty, empty);
  SetCursor(&arrow_cursor);
  // Returns the item hit in the alert, with alert_key_filter filtering the keys.
  return CautionAlert(replace_paper_alert_id, alert_key_filter);
}

void install_paper_commands() { set_paper_replace_alert(ask_to_replace_paper); }
