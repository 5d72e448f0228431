#include "shell/startup/app_start.h"

#include <filesystem>

#include "brush/brush_library.h"
#include "brush/install_brush.h"
#include "brush/start_brush.h"
#include "effects/install_effects.h"
#include "effects/lighting/light_sets.h"
#include "fileformats/document_files.h"
#include "fileformats/install_fileformats.h"
#include "fileformats/scanning/install_scanning.h"
#include "fileformats/scanning/twain_session.h"
#include "floaters/floater_neighbours.h"
#include "imagestore/density_tables.h"
#include "imagestore/install_image_store.h"
#include "imagestore/rulers/install_rulers_guides_grid.h"
#include "imagestore/tiles/tile_store.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/windows/document_windows.h"
#include "masks/frisket_install.h"
#include "masks/frisket_tool/frisket_tool_install.h"
#include "masks/outline_commands/outline_commands_install.h"
#include "masks/text/text_install.h"
#include "masks/shape_install.h"
#include "masks/shape_items.h"
#include "masks/color_range/install_color_range.h"
#include "materials/colour_sets/install_colour_sets.h"
#include "materials/current_colours.h"
#include "materials/gradations/grad_library.h"
#include "materials/gradations/install_gradations.h"
#include "materials/install_materials.h"
#include "materials/libraries/item_libraries.h"
#include "materials/paper_library.h"
#include "palettes/button_pieces.h"
#include "palettes/control_tables.h"
#include "palettes/palette_build.h"
#include "palettes/palette_backgrounds.h"
#include "palettes/palette_install.h"
#include "palettes/palette_places.h"
#include "plugins/install_plugins.h"
#include "plugins/plugin_hosts.h"
#include "scene3d/dialogs/model_preferences.h"
#include "scene3d/menus/install_model_menus.h"
#include "scene3d/view_tools/model_view_tools.h"
#include "scene3d/model_painting/model_painting.h"
#include "scene3d/texture_tools/model_texture_tools.h"
#include "scene3d/render/render_hooks.h"
#include "scene3d/windows/model_windows.h"
#include "shell/about_dialog.h"
#include "shell/info_readout/info_readout.h"
#include "shell/main_loop/event_loop.h"
#include "shell/main_loop/window_objects.h"
#include "shell/menus/adjust_menus.h"
#include "shell/menus/install_menus.h"
#include "shell/messages.h"
#include "shell/preferences.h"
#include "shell/program_state.h"
#include "shell/settings_dialogs/install_settings_dialogs.h"
#include "shell/settings_dialogs/preference_dialogs.h"
#include "shell/startup/program_parts.h"
#include "shell/startup/program_tablet.h"
#include "shell/startup/quit.h"
#include "shell/units.h"
#include "shell/window_commands/window_commands.h"
#include "toolbox/dialogs.h"
#include "toolbox/files.h"
#include "toolbox/host/program_folder.h"
#include "toolbox/memory.h"
#include "toolbox/menus.h"
#include "toolbox/quickdraw.h"
#include "toolbox/quickdraw/devices.h"
#include "toolbox/resources.h"
#include "toolbox/system.h"
#include "toolbox/windows.h"

startup_hooks startup_hooks_table;
CCrsrHandle colour_cursor_200;

namespace {
constexpr Size big_memory_bytes = 7000000;
constexpr OSType program_owner = four_cc("QJVO");
constexpr short file_names_list = 3, preferences_file_item = 8;
constexpr int16_t message_no_memory = 11, message_processor = 77, message_colour_drawing = 78, message_cannot_open = 251,
                  message_no_palettes = 288;

// The cursors in the order start-up loads them: first and last id of each run.
struct cursor_run {
  int16_t first, last;
};
constexpr cursor_run cursor_runs[] = {
    {200, 200}, {4, 4},     {2, 2},     {204, 212}, {215, 218}, {220, 226}, {116, 123}, {136, 139},
    {99, 99},   {98, 98},   {140, 155}, {213, 213}, {128, 135}, {228, 251},
};
struct loaded_cursor {
  int16_t id;
  CursHandle cursor;
};
loaded_cursor loaded_cursors[86];
int loaded_cursor_count;

void load_program_cursors() {
  loaded_cursor_count = 0;
  for (const cursor_run& run : cursor_runs) {
    for (int16_t id = run.first; id <= run.last; ++id) {
      CursHandle cursor = load_cursor(id);
      loaded_cursors[loaded_cursor_count++] = {id, cursor};
      if (id == watch_cursor) SetCursor(*cursor);
    }
  }
  colour_cursor_200 = GetCCursor(200);
}

void get_screen_rects(Rect* main_rect, Rect* second_rect, uint8_t* has_second) {
  *has_second = 0;
  GDHandle main_device = GetMainDevice();
  for (GDHandle device = GetDeviceList(); device != nullptr; device = GetNextDevice(device)) {
    if (device == main_device) {
      *main_rect = (*device)->gdRect;
    } else {
      *second_rect = (*device)->gdRect;
      *has_second = 1;
    }
  }
}

bool check_system() {
  int32_t answer = 0;
  if (Gestalt(gestaltProcessorType, &answer) != noErr || answer < 3) {
    report_error(message_processor);
    return false;
  }
  has_fpu = Gestalt(gestaltFPUType, &answer) == noErr && answer != 0;
  if (Gestalt(gestaltQuickdrawVersion, &answer) != noErr || !(answer & gestalt32BitQD)) {
    report_error(message_colour_drawing);
    return false;
  }
  return true;
}

// The program's folder: the resource references are not File Manager numbers, so the folder
// comes from the program's folder volume, whose root is TARNWICK_HOME.
bool find_program_folder() {
  Str255 volume_name = "\011Tarnwick:";
  HParamBlockRec volume{};
  volume.volumeParam.ioNamePtr = volume_name;
  if (PBHGetVInfo(&volume, false) != noErr) return false;
  program_folder_ref = {uint32_t(fsRtDirID), int16_t(-volume.volumeParam.ioVRefNum)};
  WDPBRec wd{};
  wd.ioVRefNum = volume.volumeParam.ioVRefNum;
  wd.ioWDDirID = fsRtDirID;
  wd.ioWDProcID = long(program_owner);
  if (PBOpenWD(&wd, false) != noErr) return false;
  program_folder_wd = wd.ioVRefNum;
  return true;
}

void open_preferences_file() {
  Str255 name;
  GetIndString(name, file_names_list, preferences_file_item);
  preferences_file = OpenRFPerm(name, program_folder_wd, fsRdWrPerm);
  UseResFile(app_resource_file);
  if (preferences_file == -1) {
    report_error_with_name(message_cannot_open, name);
    ExitToShell();
  }
  // The preferences file is the lighting and the gradation library too, under the same reference
  // number.
  open_lighting_library(name, program_folder_wd);
  open_grad_library(name, program_folder_wd);
}

// The picture dialog stays on the screen while start-up works.
DialogPtr show_splash() {
  DialogPtr splash = new_about_dialog();
  if (!splash) {
    report_error(message_no_memory);
    ExitToShell();
  }
  ShowWindow(splash);
  DrawDialog(splash);
  return splash;
}

// One library of the program's folder, reported with its name when it cannot be opened.
bool open_library_at_start(bool (*open)(ConstStr255Param name, short volume), ConstStr255Param name) {
  if (open(name, program_folder_wd)) return true;
  report_error_with_name(message_cannot_open, name);
  return false;
}

// The default libraries in their order (brushes, papers, portfolio, patterns, image hoses, each
// as it is built): one that cannot be opened is reported by its opener and the next is tried;
// when any failed, the program ends once all were tried.
void open_default_libraries() {
  bool all_opened = true;
  Str255 brush_library_name;
  pref_name(pref_brush_library, brush_library_name);
  all_opened &= open_brush_library_at_start(brush_library_name);
  Str255 paper_library;
  pref_name(pref_paper_library, paper_library);
  all_opened &= open_paper_library_at_start(paper_library);
  Str255 portfolio, patterns, nozzles;
  pref_name(pref_portfolio_library, portfolio);
  GetIndString(patterns, file_names_list, default_pattern_library_item);
  GetIndString(nozzles, file_names_list, default_nozzle_library_item);
  all_opened &= open_library_at_start(open_portfolio_library, portfolio);
  all_opened &= open_library_at_start(open_pattern_library, patterns);
  all_opened &= open_library_at_start(open_nozzle_library, nozzles);
  if (!all_opened) ExitToShell();
}
}  // namespace

int16_t screen_key_for(const Rect& main_screen) {
  const int16_t width = int16_t(main_screen.right - main_screen.left);
  const int16_t height = int16_t(main_screen.bottom - main_screen.top);
  return width == 640 && height != 480 ? height : width;
}

CursHandle load_cursor(int16_t id) {
  CursHandle cursor = GetCursor(id);
  if (cursor == nullptr) {
    debug_message("no cursor - application may be in use - exitting");
    ExitToShell();
  }
  return cursor;
}

CursHandle program_cursor(int16_t id) {
  for (int i = 0; i < loaded_cursor_count; ++i)
    if (loaded_cursors[i].id == id) return loaded_cursors[i].cursor;
  return nullptr;
}

bool init_toolbox() {
  MaxApplZone();
  Size grow = 0;
  const Size largest = MaxMem(&grow);
  big_memory = largest + grow > big_memory_bytes;
  InitGraf();
  InitWindows();
  InitMenus();
  InitCursor();
  init_file_manager(program_folder(), std::filesystem::current_path().string());
  if (open_system_resource_files(program_folder()) != noErr) return false;
  app_resource_file = CurResFile();
  for (int i = 0; i < 10; ++i) MoreMasters();
  if (!find_program_folder()) return false;
  if (!make_window_object_ring()) return false;
  decimal_separator = '.';
  get_screen_rects(&main_screen_rect, &second_screen_rect, &has_second_screen);
  screen_key = screen_key_for(main_screen_rect);
  drag_bounds = main_screen_rect;
  if (has_second_screen) UnionRect(&drag_bounds, &second_screen_rect, &drag_bounds);
  return check_system();
}

void init_application() {
  remove_unfinished_saves(0, 0);  // of saves killed outright in the folder the program starts in
  open_preferences_file();
  UseResFile(preferences_file);
  read_saved_folders(preferences_file, program_folder_ref);
  set_undo_levels(undo_depth);
  UseResFile(app_resource_file);
  FlushEvents(everyEvent, everyEvent);
  set_pref_u16_le(pref_memory_flags, pref_u16_le(pref_memory_flags) | memory_flag_porting_option);
  DialogPtr splash = show_splash();
  install_program();
  init_current_colors();
  // Libraries and the density tables are read through the byte-order table.
  startup_hooks_table.register_resource_byte_order();
  load_program_cursors();
  load_preferences(preferences_file, app_resource_file);
  // New shapes take the stored defaults; made afresh, the defaults leave them as they start.
  if (load_shape_preferences(preferences_file)) take_shape_preferences(shape_defaults);
  load_model_preferences(preferences_file);
  open_default_libraries();
  InsetRect(&drag_bounds, 4, 4);
  startup_hooks_table.install_menus();
  DrawMenuBar();
  init_tablet();
  start_pen_input();
  twain_init_identity();
  // The palette layout's words are converted as it is read.
  load_palette_layout(preferences_file, screen_key);
  load_palette_background();
  load_rect_program_background();
  load_standard_button_pieces();
  load_interface_preferences(app_resource_file);
  load_density_tables();
  start_plugin_hosts();
  DisposeDialog(splash);
  PurgeMem(8387584);
  init_tile_pool();
  // The start brush paints until the library's first brush takes its place.
  load_start_brush();
  choose_first_brush();
  tiles_idle();
  // Without palettes the program still runs, with its menus: start-up goes no further.
  if (!build_palettes(app_resource_file)) {
    report_error(message_no_palettes);
    return;
  }
  read_start_colour_set();
  refresh_palette_controls();
  tiles_idle();
  open_launch_document();
  adjust_menus();
}

// Each part fills the tables it serves from its own install step, in the order of start-up:
// start-up's own tables first, then from the image store up to the menus and dialogs.
void install_program() {
  set_main_loop_services(&program_loop_services);
  install_palettes();
  install_startup();
  install_image_store();
  install_document_windows();
  install_rulers_guides_grid();
  install_friskets();
  install_shapes();
  install_frisket_tool();
  install_text_tool(&program_loop_services);
  install_floaters();
  install_materials();
  install_gradations();
  install_item_libraries();
  install_brush();
  install_fileformats();
  install_scanning();
  install_effects();
  install_frisket_outline_commands();
  install_color_range();
  install_renderer();
  install_model_windows();
  install_model_painting();
  install_model_view_tools();
  install_model_texture_tools();
  install_model_preferences();
  install_model_menus();
  install_plugins();
  install_info_readout();
  install_menus();
  install_settings_dialogs();
  install_window_commands();
}

void app_main() {
  if (!init_toolbox()) ExitToShell();
  init_application();
  if (!main_loop_start()) ExitToShell();
  main_event_loop();
  main_loop_end();
  dispose_window_object_ring();
}
