// The interface preferences (dialog 12): the palettes' two drop shadows, the highlight colour,
// the colour around images in their windows, and interface files. Each change takes effect when
// it is made; OK (or Escape) checks the shadow values and writes the settings.
#include <cstring>

#include "imagestore/compositing/layer_compositing.h"
#include "imagestore/tiles/tile_store.h"
#include "imagestore/view/view_services.h"
#include "imagestore/windows/document_windows.h"
#include "materials/current_colours.h"
#include "shell/dialog_helpers.h"
#include "shell/main_loop/event_loop.h"
#include "shell/menus/menu_bar.h"
#include "shell/messages.h"
#include "shell/numeric_items.h"
#include "shell/program_state.h"
#include "shell/pstrings.h"
#include "shell/settings_dialogs/preference_dialogs.h"
#include "toolbox/controls.h"
#include "toolbox/cursors.h"
#include "toolbox/dialogs.h"
#include "toolbox/menus.h"
#include "toolbox/resources.h"
#include "toolbox/standard_file.h"
#include "toolbox/text_utils.h"

namespace {

constexpr int16_t interface_dialog_id = 12;
constexpr int16_t out_of_range_message = 13;
constexpr int16_t untitled_text = 6;
enum : int16_t {
  ok_item = 1,
  first_value_item = 3,  // 3, 6, 9, 12, 15, 18; each with a title before and after it
  paper_background_item = 20,
  clone_background_item = 23,
  rect_program_background_item = 24,
  highlight_item = 27,
  window_background_item = 28,
  load_item = 29,
  save_item = 30,
  defaults_item = 31,
  first_group_box = 32,  // 32, 34, 36, 38, 40; their titles follow, hidden
  last_group_box = 40,
};
// The radio pairs of the background pictures: grey grain or the current colours.
constexpr int16_t radio_pairs[2][2] = {{21, 22}, {25, 26}};

// Only valid for items that are controls: the item's handle is reinterpreted, not checked.
ControlHandle control(DialogPtr dialog, int16_t item) { return reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, item)); }

// Maps shadow index 0..5 to its edit field; for example, index 4 gives 3 + 12 = 15.
int16_t value_item(int16_t index) { return int16_t(first_value_item + 3 * index); }

// A user-item procedure installed on each group box; the item number is passed on so
// draw_group_box knows which box it draws.
void draw_interface_group_boxes(DialogPtr dialog, int16_t item) {
  Rect box;
  dialog_item_handle(dialog, item, &box);
  draw_group_box(dialog, &box, item);
}

// Index i fills shadow[i / 3][i % 3], so items 3, 6 and 9 show the first shadow and 12, 15 and 18
// the second; for example, i = 5 puts shadow[1][2] in item 18.
void show_values(DialogPtr dialog, const interface_settings& settings) {
  for (int16_t i = 0; i < 6; ++i) set_item_long(dialog_item_handle(dialog, value_item(i)), settings.shadow[i / 3][i % 3]);
}

// Each value that passes is kept; the first that does not shows message 13 and selects it.
bool validate_values(DialogPtr dialog, interface_settings* settings) {
  // Values are stored as they pass, so on a failure the earlier ones are already changed in
  // *settings and the later ones keep their old values.
  for (int16_t i = 0; i < 6; ++i) {
    Str255 text;
    GetDialogItemText(dialog_item_handle(dialog, value_item(i)), text);
    int32_t value = 0;
    StringToNum(text, &value);
    if (!store_shadow_value(settings, i, value)) {
      report_error(out_of_range_message);
      // Selecting the whole text lets the user retype the rejected value at once.
      SelectDialogItemText(dialog, value_item(i), 0, 32767);
      return false;
    }
  }
  return true;
}

// The document windows show the new colour around their images.
void repaint_documents() {
  for (image_record* image : document_ring) pad_tile_margins(image);
  invalidate_all_documents();
}

void repaint_palettes() {
  interface_dialog_hooks.repaint_palettes();
}

void apply_settings(const interface_settings& settings) {
  // The copy becomes the live settings straight away, not only on OK; the window background is
  // also copied into its own global before both kinds of window are repainted.
  palette_interface = settings;
  window_background_colour = settings.window_background;
  repaint_documents();
  repaint_palettes();
}

// The picture operations write into the program's resource file.
template <class Operation>
void in_program_file(Operation operation) {
  // With no program resource file, the reference is negative and the operation is skipped
  // entirely.
  if (app_resource_file < 0) return;
  // Restoring the previous current resource file keeps the callers' later resource lookups pointed
  // where they were.
  const short saved = CurResFile();
  UseResFile(app_resource_file);
  operation();
  UseResFile(saved);
}

bool radio_on(DialogPtr dialog, int16_t item) { return GetControlValue(control(dialog, item)) != 0; }

// The picture buttons that the palettes can serve; the clone source only when it wraps around.
void enable_picture_items(DialogPtr dialog) {
  const interface_dialog_hooks_table& h = interface_dialog_hooks;
  // HiliteControl 0 enables and 255 disables. Each picture button needs its hook replaced from the
  // default and a program resource file; the clone button also needs the clone source to wrap.
  const bool palettes =
      !still_default(h, &interface_dialog_hooks_table::make_palette_background) && app_resource_file >= 0;
  HiliteControl(control(dialog, paper_background_item), palettes ? 0 : 255);
  const bool wraps = palettes && h.clone_source_wraps();
  HiliteControl(control(dialog, clone_background_item), wraps ? 0 : 255);
  const bool programs =
      !still_default(h, &interface_dialog_hooks_table::make_rect_program_background) && app_resource_file >= 0;
  HiliteControl(control(dialog, rect_program_background_item), programs ? 0 : 255);
}

// Return, Enter and Escape all end the dialog as OK does: it has no Cancel.
Boolean interface_filter(DialogPtr dialog, EventRecord* event, int16_t* item_hit) {
  if (event->what == keyDown || event->what == autoKey) {
    const char key = char(event->message & charCodeMask);
    if (key == '\r' || key == 3 || key == 27) {
      *item_hit = ok_item;
      return true;
    }
  }
  // Any other key or event goes to the common alert filter.
  return alert_key_filter(dialog, event, item_hit);
}

void load_file(DialogPtr dialog, interface_settings* settings) {
  // Only interface files are listed; the single entry matches the count of 1 passed to SFGetFile.
  const SFTypeList types = {interface_file_type};
  static const unsigned char no_prompt[] = {0};
  SFReply reply{};
  SFGetFile(Point{80, 80}, no_prompt, nullptr, 1, types, nullptr, &reply);
  // A cancelled Open leaves everything unchanged, and tiles_idle is not called on this path.
  if (!reply.good) return;
  // The load copies the file's pictures into the program file, so the backgrounds are reloaded
  // from there before the fields and the live settings follow.
  if (load_interface_file(reply.fName, reply.vRefNum, app_resource_file, settings)) {
    show_values(dialog, *settings);
    in_program_file(interface_dialog_hooks.reload_backgrounds);
    apply_settings(*settings);
  }
  tiles_idle();
}

void save_file(DialogPtr dialog, interface_settings* settings) {
  // A bad value stops here, before the Save dialog appears, so a file never gets numbers that OK
  // would reject.
  if (!validate_values(dialog, settings)) return;
  Str255 name;
  // The offered name is the untitled string with ".IFC" appended.
  GetIndString(name, 1, untitled_text);
  static const unsigned char extension[] = {4, '.', 'I', 'F', 'C'};
  append_pstring(name, extension);
  static const unsigned char no_prompt[] = {0};
  SFReply reply{};
  SFPutFile(Point{80, 80}, no_prompt, name, nullptr, &reply);
  // A cancelled Save writes nothing; tiles_idle runs in both cases.
  if (reply.good) save_interface_file(reply.fName, reply.vRefNum, app_resource_file, *settings);
  tiles_idle();
}

}  // namespace

void load_interface_preferences(short app_file) {
  const short saved = CurResFile();
  // load_palette_settings reads only the current file, so app_file is made current and then
  // restored.
  UseResFile(app_file);
  load_palette_settings(&palette_interface);
  UseResFile(saved);
  // When the load fails, palette_interface keeps its earlier value, and the window background
  // follows it either way.
  window_background_colour = palette_interface.window_background;
}

void interface_preferences_dialog() {
  DialogPtr dialog = new_dialog_centred_half(interface_dialog_id, nullptr, in_front_of_all);
  if (!dialog) return;
  disable_menu_bar();
  // The dialog edits a copy; the live settings change only through apply_settings.
  interface_settings settings = palette_interface;
  for (int16_t item = first_group_box; item <= last_group_box; item = int16_t(item + 2)) {
    int16_t kind = 0;
    Handle handle = nullptr;
    Rect box;
    GetDialogItem(dialog, item, &kind, &handle, &box);
    // Putting the procedure pointer in place of the handle turns each box into a user item drawn
    // by draw_interface_group_boxes.
    SetDialogItem(dialog, item, kind, reinterpret_cast<Handle>(draw_interface_group_boxes), &box);
    HideDialogItem(dialog, int16_t(item + 1));
  }
  show_values(dialog, settings);
  // Each pair starts on its first radio: grey grain for the palette, and the first choice for rect
  // programs.
  for (const auto& pair : radio_pairs) SetControlValue(control(dialog, pair[0]), 1);
  enable_picture_items(dialog);
  SelectDialogItemText(dialog, first_value_item, 0, 32767);
  SetCursor(&arrow_cursor);
  ShowWindow(dialog);
  draw_default_ring(dialog);
  // The loop ends only through OK with valid values; since the filter maps Escape to OK as well,
  // there is no way out that skips validation.
  for (;;) {
    int16_t hit = 0;
    ModalDialog(interface_filter, &hit);
    if (hit == ok_item) {
      if (!validate_values(dialog, &settings)) continue;
      break;
    }
    // Items 4..19 that are not value fields are titles. For example, hit 5 gives remainder 2 and
    // names 6, and hit 7 gives remainder 1 and names 6.
    if (hit >= 2 && hit <= 19 && (hit - first_value_item) % 3 != 0) {
      // A title selects the value it names: 2 and 4 name 3, 5 and 7 name 6, and so on.
      const int16_t named = int16_t(hit + ((hit - first_value_item) % 3 == 2 ? 1 : -1));
      SelectDialogItemText(dialog, named, 0, 32767);
      continue;
    }
    // The two items of a pair act as radios: the one clicked is set and its partner is cleared.
    for (const auto& pair : radio_pairs)
      if (hit == pair[0] || hit == pair[1]) {
        SetControlValue(control(dialog, pair[0]), hit == pair[0]);
        SetControlValue(control(dialog, pair[1]), hit == pair[1]);
      }
    const interface_dialog_hooks_table& h = interface_dialog_hooks;
    switch (hit) {
      case paper_background_item:
        // The grey or coloured choice is read from the first pair at the moment of the click.
        in_program_file([&] {
          h.make_palette_background(radio_on(dialog, radio_pairs[0][0]) ? grey_paper_background
                                                                         : coloured_paper_background);
        });
        break;
      case clone_background_item:
        in_program_file([&] { h.make_palette_background(clone_source_background); });
        break;
      case rect_program_background_item:
        // The hook is passed whether the second pair's first radio is on.
        in_program_file([&] { h.make_rect_program_background(radio_on(dialog, radio_pairs[1][0])); });
        break;
      case highlight_item:
        // Takes the current primary colour, keeping its low 24 bits.
        settings.highlight_colour = current_colors.primary & 0xFFFFFF;
        apply_settings(settings);
        break;
      case window_background_item:
        settings.window_background = current_colors.primary & 0xFFFFFF;
        apply_settings(settings);
        break;
      case load_item:
        load_file(dialog, &settings);
        break;
      case save_item:
        save_file(dialog, &settings);
        break;
      case defaults_item:
        // Defaults replace the shadows and both colours, reset the fields and restore the pictures
        // in the program file.
        settings = default_interface_settings;
        show_values(dialog, settings);
        in_program_file(h.restore_default_backgrounds);
        apply_settings(settings);
        tiles_idle();
        break;
      default:
        break;
    }
  }
  // The settings are applied once more and then saved to the program file only when it exists; the
  // menus are rebuilt after the dialog is gone.
  apply_settings(settings);
  if (app_resource_file >= 0) {
    const short saved = CurResFile();
    UseResFile(app_resource_file);
    save_palette_settings(settings);
    UseResFile(saved);
  }
  DisposeDialog(dialog);
  tiles_idle();
  adjust_program_menus();
  DrawMenuBar();
}
