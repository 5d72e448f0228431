#include "shell/startup/program_parts.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "brush/clone_source.h"
#include "brush/deferred_strokes.h"
#include "brush/pen_queue.h"
#include "brush/pen_store.h"
#include "brush/stroke_state.h"
#include "brush/stroke_tracking.h"
#include "effects/clone_source_rows.h"
#include "effects/box_blur.h"
#include "effects/effect_neighbours.h"
#include "effects/install_effects.h"
#include "fileformats/document_files.h"
#include "fileformats/file_type_table.h"
#include "fileformats/image_kinds.h"
#include "fileformats/open_image_command.h"
#include "fileformats/resource_byte_order.h"
#include "floaters/floater_neighbours.h"
#include "imagestore/image/image_neighbours.h"
#include "imagestore/undo/undo_neighbours.h"
#include "imagestore/view/view_services.h"
#include "imagestore/windows/document_input.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/document_windows.h"
#include "masks/frisk_ren/frisk_ren.h"
#include "materials/paper.h"
#include "materials/paper_commands.h"
#include "palettes/palette_places.h"
#include "platform/win32/frame_command.h"
#include "platform/win32/win_help.h"
#include "scene3d/menus/install_model_menus.h"
#include "scene3d/mesh_orientation.h"
#include "scene3d/scene.h"
#include "scene3d/scene_hooks.h"
#include "shell/info_readout/info_readout.h"
#include "shell/menus/adjust_menus.h"
#include "shell/menus/file_commands.h"
#include "shell/menus/install_menus.h"
#include "shell/menus/menu_bar.h"
#include "shell/menus/menu_commands.h"
#include "shell/menus/menu_ids.h"
#include "shell/menus/menu_queries.h"
#include "shell/menus/menu_services.h"
#include "shell/menus/undo_items.h"
#include "shell/messages.h"
#include "shell/progress.h"
#include "shell/settings_dialogs/install_settings_dialogs.h"
#include "shell/settings_dialogs/new_image_dialog.h"
#include "shell/startup/app_start.h"
#include "shell/startup/layer_services.h"
#include "shell/preferences.h"
#include "shell/startup/program_clipboard.h"
#include "shell/startup/quit.h"
#include "shell/window_commands/window_commands.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"
#include "toolbox/standard_file.h"
#include "toolbox/system.h"

namespace {

constexpr int16_t out_of_memory_message = 11;
constexpr int16_t help_missing_message = 530;

// The settings resources of the preferences file (and the 3D preferences) are kept in their
// stored order by the code that reads and writes them, so the byte-order callback leaves them alone: their places in the
// table hold a type that no resource has, which keeps every other type at its index.
OSType program_flip_types[swap_type_count + 1];

void register_byte_order() {
  static constexpr OSType kept_as_stored[] = {four_cc("PTRP"), four_cc("SHPF"), four_cc("SVSF"), four_cc("UNPR"),
                                              four_cc("MDLP")};
  for (int i = 0; i <= swap_type_count; ++i) {
    program_flip_types[i] = swap_type_table[i];
    for (OSType kept : kept_as_stored)
      if (program_flip_types[i] == kept) program_flip_types[i] = four_cc("none");
  }
  set_resource_flip(resource_flip_callback, program_flip_types);
  register_program_file_types();
}

void install_menu_bar() {
  if (!install_program_menus()) {
    report_error(out_of_memory_message);
    ExitToShell();
  }
  add_menu_services(&program_loop_services);
}

// The painting tool's drag runs from the document window's idle and mouse-up slots, which hand
// it no event: the mouse is read where the step happens.
EventRecord mouse_event(EventKind what) {
  EventRecord event{};
  event.what = what;
  event.when = TickCount();
  GetMouse(&event.where);
  LocalToGlobal(&event.where);
  return event;
}
bool stroke_active() { return stroke_tracking.busy != 0; }
void stroke_step() {
  const EventRecord event = mouse_event(nullEvent);
  track_stroke_drag(&event);
}
void stroke_end() {
  const EventRecord event = mouse_event(mouseUp);
  track_stroke_up(&event);
}
bool stroke_down(EventRecord* event) { return track_stroke_down(event); }

bool any_document_window() { return current_document_window != nullptr; }
bool close_current_document() { return close_document(); }

// Model files find their textures through the image readers and the open dialog.
image_record* open_texture_file(const file_spec_record& spec, bool with_window, bool quiet) {
  image_name_info name{};
  name.volume = spec.volume;
  name.directory = uint32_t(spec.folder);
  name.name[0] = uint8_t(std::min<int>(spec.name[0], sizeof name.name - 1));
  std::memcpy(name.name + 1, spec.name + 1, name.name[0]);
  const bool reported = report_unknown_file_types;
  report_unknown_file_types = !quiet;
  image_record* image = nullptr;
  int16_t kind = 0;
  const bool read = read_image_by_type(&name, false, true, &image, &kind);
  report_unknown_file_types = reported;
  if (!read) return nullptr;
  if (with_window && !open_image_window(image)) return nullptr;
  return image;
}

bool choose_texture_file(ConstStr255Param prompt, file_spec_record* chosen) {
  SFReply reply{};
  SFGetFile(Point{80, 80}, prompt, nullptr, -1, nullptr, nullptr, &reply);
  if (!reply.good) return false;
  chosen->volume = reply.vRefNum;
  chosen->folder = 0;
  std::memcpy(chosen->name, reply.fName, size_t(reply.fName[0]) + 1);
  return true;
}

// The undo saves report progress by a message item of string list 1 and a count of steps.
void undo_save_begin(int16_t message) {
  Str255 text;
  GetIndString(text, 1, message);
  begin_progress(text);
}
bool undo_save_update(int32_t done, int32_t total) {
  const int64_t fraction = total > 0 ? int64_t(done) * 65536 / total : 0;
  return update_progress(uint16_t(std::clamp<int64_t>(fraction, 0, progress_complete)));
}
void undo_save_end() { end_progress(); }

// The floaters and the image record report progress by a message item and a fraction
// (0..65535); the floaters also raise a guard under which no Command-period counts.
void fraction_progress_update(int32_t fraction) {
  update_progress(uint16_t(std::clamp<int32_t>(fraction, 0, progress_complete)));
}
bool fraction_progress_cancelled(int32_t fraction) {
  return update_progress(uint16_t(std::clamp<int32_t>(fraction, 0, progress_complete)));
}
void block_progress_cancel(bool blocked) { progress.no_cancel_check = blocked; }

// A reversed step may have changed any part of the document: its whole window is redrawn.
void invalidate_whole_document(image_record* document) {
  const Rect whole = {0, 0, document->height, document->width};
  invalidate_image_rect(document, &whole);
}

// Command-Shift-K: the current model's selected object made consistent in orientation.
void orient_selected_object() {
  int16_t object;
  if (scene_record* scene = current_scene(); scene && selected_object(&object)) orient_mesh(scene, object);
}

// The frame's Help menu: its About item runs the application menu's About command, and a help
// page that is not in the program's folder is reported.
void install_frame_help() {
  init_help_file_path();
  set_frame_about_command([] { do_menu_command(menu_choice(application_menu, 1), 0); });
  set_missing_help_reporter([] { report_error(help_missing_message); });
}

}  // namespace

void install_program_parts() {
  startup_hooks_table.install_menus = install_menu_bar;
  startup_hooks_table.register_resource_byte_order = register_byte_order;
  install_menus();
  install_settings_dialogs();
  install_model_menus();
  install_document_windows();
  install_floaters();
  install_window_commands();
  install_paper_commands();
  install_frame_help();
  install_effects();
  install_image_readers();
  open_image_neighbours.new_image_paper_colour = paper_colour_of_new_images;

  document_hooks.warn_before_close = warn_before_close;
  document_hooks.track_stroke_down = stroke_down;
  document_hooks.stroke = {stroke_active, stroke_step, stroke_end};
  document_hooks.cancel_straight_line = cancel_straight_line;
  document_hooks.draw_info_readout = draw_info_readout;
  document_hooks.set_clone_source_point = set_clone_source_point;
  document_hooks.forget_clone_source = forget_clone_source;
  document_hooks.paints_from_clone_source = brush_paints_from_clone_source;
  document_hooks.clone_source_missing = [] { return clone_source_image == nullptr; };
  pen_store_neighbours.fetch_clone_row = fetch_clone_row;
  pen_store_neighbours.rebuild_window_menu = rebuild_window_menu;
  program_loop_services.image_key_shortcuts = image_key_shortcuts;
  program_loop_services.any_modal_state = any_modal_state;

  undo_neighbours.begin_progress = undo_save_begin;
  undo_neighbours.update_progress = undo_save_update;
  undo_neighbours.end_progress = undo_save_end;
  undo_neighbours.invalidate_document = invalidate_whole_document;
  effect_hooks.disable_menu_bar = disable_menu_bar;
  floater_hooks.adjust_menus = adjust_menus;
  floater_hooks.begin_progress = undo_save_begin;
  floater_hooks.update_progress = fraction_progress_cancelled;
  floater_hooks.end_progress = undo_save_end;
  floater_hooks.block_cancel = block_progress_cancel;
  image_neighbours.begin_progress = undo_save_begin;
  image_neighbours.update_progress = fraction_progress_update;
  image_neighbours.end_progress = undo_save_end;
  install_layer_services();
  stroke_neighbours.adjust_menus = adjust_menus;
  undo_neighbours.set_undo_items = set_undo_items;
  scene_hooks.beep = [] { SysBeep(1); };
  effect_hooks.preferred_unit = [] { return int16_t(pref_u16_le(pref_default_units)); };

  quit_hooks_table.document_window_open = any_document_window;
  quit_hooks_table.close_document = close_current_document;
  quit_hooks_table.save_document = save_document;
  quit_hooks_table.pen_queue_remove_task = pen_queue_remove_task;
  quit_hooks_table.save_palette_locations = save_palette_locations;
  menu_neighbours.quit_application = quit_application;

  scene_hooks.open_image_file = open_texture_file;
  scene_hooks.choose_image_file = choose_texture_file;
  scene_hooks.document_with_window = [](int16_t n) { return n < window_order_capacity ? window_order_list[n] : nullptr; };
  scene_hooks.pattern_size = [](int16_t* height, int16_t* width) {
    *height = clone_source_image ? clone_source_image->height : 0;
    *width = clone_source_image ? clone_source_image->width : 0;
  };
  scene_hooks.pattern_row = fetch_tiled_row;
  scene_hooks.paper_size = [](int16_t* height, int16_t* width) {
    *height = current_paper.grain ? current_paper.height : 0;
    *width = current_paper.grain ? current_paper.width : 0;
  };
  scene_hooks.paper_row = paper_grain_row32;
  set_command_shift_action('K', orient_selected_object);
  set_dropped_files_proc(open_dropped_files);
  install_program_clipboard();
  frisk_ren_effects.box_blur = box_blur;
}

void start_pen_input() {
  if (!init_pen_queue()) {
    report_error(out_of_memory_message);
    ExitToShell();
  }
  init_stroke_buffer();
}

void open_launch_document() {
  Handle files = nullptr;
  GetAppParms(nullptr, nullptr, &files);
  if (!files) return;
  // message, count, then the first file: its folder as a working directory, type, version, name.
  const Size size = GetHandleSize(files);
  short count = 0, folder = 0;
  if (size > 12) {
    std::memcpy(&count, *files + 2, sizeof count);
    std::memcpy(&folder, *files + 4, sizeof folder);
  }
  Str255 name;
  const bool complete = count > 0 && size >= 12 + Size(uint8_t((*files)[12])) + 1;
  if (complete) std::memcpy(name, *files + 12, size_t(uint8_t((*files)[12])) + 1);
  DisposeHandle(files);
  if (complete) open_document_file(folder, 0, name);
}
