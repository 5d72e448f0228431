/*
 * Loads Illustrator-style plug-in modules and calls into them. Start-up scans a folder tree for
 * 'ARPI' files and checks each file's PIPL resource and exported entry point before loading it. It
 * then sends the module "AI Startup Plug-in" through a temporary record. During that call the
 * module registers its entries through register_ai_entry, which files them in current_module and
 * in the acquire or export lists. After start-up, adopt_startup_globals hands those entries the
 * globals the module left. Later calls go through ai_plugin_send, which loads the module on demand
 * with a load count, points the message header at the record's globals and the basic suite, and
 * then releases the module.
 */
#include "plugins/ai_host.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/modules/module_file.h"
#include "platform/modules/module_loader.h"
#include "platform/modules/plugin_resources.h"
#include "plugins/plugin_menus.h"
#include "plugins/plugin_texts.h"
#include "plugins/suites/suite_lookup.h"
#include "plugins/suites/user_suite.h"
#include "shell/library_files.h"
#include "shell/plugin_errors.h"
#include "shell/program_state.h"
#include "shell/pstrings.h"
#include "shell/resource_ids.h"
#include "toolbox/events/events.h"
#include "toolbox/resources.h"

// Filled in by start_ai_plugins_in before any module starts, and every call's header points at it.
ai_basic_suite basic_suite;
// Set at the start of every send and never cleared afterwards, except when it points at
// load_ai_plugin's stack record, which is about to go out of scope.
ai_plug_in_record* record_being_called = nullptr;
ai_entry_point entry_point_being_called = nullptr;
bool plugin_run_cancelled = false;

namespace {

// The only file type scan_folder hands to load_ai_plugin.
constexpr OSType module_file_type = four_cc("ARPI");
// The code shown with the message about a module registering more than max_module_entries entries.
constexpr OSType too_many_entries_code = four_cc("INIT");
constexpr int16_t plugin_error_item = 8;
// The id of the "rsrc" resource that names a module's own resource file, opened in
// ai_plugin_acquire.
constexpr int16_t module_resource_file_id = 1985;
constexpr size_t max_resource_file_name = 63;

// The module that is starting, and what it registered.
struct starting_module {
  // register_ai_entry accepts registrations only while this is true, that is, inside the startup
  // send.
  bool starting;  // inside its "AI Startup Plug-in"
  Str255 file_name;
  short volume;
  uint32_t parent_folder;
  pipl_info pipl;
  // The entries registered during the current startup; adopt_startup_globals gives them their
  // globals and then empties the list.
  ai_plug_in_record* entries[max_module_entries];
  int entry_count;
};
starting_module current_module;
// Shared by all modules, so the too-many-entries message appears at most once per program run.
bool too_many_entries_shown = false;

std::string c_name(ConstStr255Param name) { return std::string(reinterpret_cast<const char*>(name + 1), name[0]); }

// The module's file name is appended, for example " in MyFormat", so the user can tell which
// module failed.
void report_result(ai_plug_in_record* record, ai_result result) {
  const std::string suffix = " in " + c_name(record->module_file_name);
  report_plugin_error(plugin_error_item, result, suffix.c_str());
}

// Keeps at most field_size - 1 bytes so the text and its length byte fit the field; for example, a
// 40-character name in a 32-byte field keeps 31 characters.
void copy_cut(uint8_t* out, size_t field_size, ConstStr255Param text) {
  const size_t length = std::min<size_t>(text[0], field_size - 1);
  out[0] = uint8_t(length);
  std::memcpy(out + 1, text + 1, length);
}

// The name of the module's own resource file, from its "rsrc" 1985: one plain leaf name.
bool resource_file_name(std::span<const uint8_t> data, Str255 name) {
  const auto end = std::find(data.begin(), data.end(), uint8_t{0});
  const size_t length = size_t(end - data.begin());
  if (end == data.end() || length == 0 || length > max_resource_file_name) return false;
  const std::string text(data.begin(), end);
  if (text == "." || text == ".." || text.find_first_of(":/\\") != std::string::npos) return false;
  name[0] = uint8_t(length);
  std::memcpy(name + 1, text.data(), length);
  return true;
}

// load_count drops to 0 so the next acquire loads the file again; resource_file becomes -1 so a
// later unload does not close it twice.
void unload(ai_plug_in_record* record) {
  if (record->resource_file > 0) CloseResFile(record->resource_file);
  record->resource_file = -1;
  free_module(record->module);
  record->module = nullptr;
  record->entry_point = nullptr;
  record->load_count = 0;
}

// Readers and importers go to acquire_list and every other kind to export_list, each appended at
// the end of its ring. Only readers and writers get a menu item; importers and other exporting
// kinds stay listed without one.
void list_entry(ai_plug_in_record* record) {
  plugin_menu_list* list = record->entry_kind == entry_kind_reader || record->entry_kind == entry_kind_importer
                               ? &acquire_list
                               : &export_list;
  ring_insert_after(list->entries.prev, &record->head.links);
  if (record->entry_kind == entry_kind_reader || record->entry_kind == entry_kind_writer) {
    append_plugin_item(list, record->entry_kind == entry_kind_reader ? import_menu : export_menu, record->title);
    record->head.has_menu_item = 1;
  }
}

}  // namespace

// Refuses an empty name, a name of ai_module_name_size bytes or more, "." and "..", and any name
// containing ':' or '/', so the path stays inside the given volume.
bool module_path(short volume, ConstStr255Param file_name, std::string* path) {
  if (file_name[0] == 0 || file_name[0] >= ai_module_name_size) return false;
  const std::string name = c_name(file_name);
  if (name == "." || name == ".." || name.find_first_of(":/") != std::string::npos) return false;
  return resolve_file_path(volume, 0, file_name, path) == noErr;
}

void start_ai_plugins() {
  // After the scan, the program folder's working directory is made the default volume again.
  start_ai_plugins_in(int16_t(-program_folder_ref.volume), long(program_folder_ref.directory));
  SetVol(nullptr, program_folder_wd);
}

void start_ai_plugins_in(short volume, long folder) {
  // Must be set before the scan, because modules reach acquire_suite through this table during
  // their startup.
  basic_suite = {acquire_suite, release_suite};
  set_up_plugin_menus();
  const OSType types[] = {module_file_type};
  scan_folder(volume, folder, 1, types, load_ai_plugin, 0);
}

void load_ai_plugin(ConstStr255Param file_name, short volume, CInfoPBRec* info, intptr_t) {
  // Empty names and names starting with '~' are skipped.
  if (file_name[0] == 0 || file_name[1] == '~') return;
  std::string path;
  module_image image;
  // Every check here reads the file image only; no code of the module is loaded until
  // ai_plugin_acquire.
  if (!module_path(volume, file_name, &path) || !read_module_file(path, &image)) return;
  std::span<const uint8_t> list;
  if (!find_plugin_resource(image.resources, "PIPL", pipl_resource_id, &list) || list.size() < pipl_skipped_bytes)
    return;
  pipl_info pipl;
  read_pipl(list.subspan(pipl_skipped_bytes), &pipl);
  // A module needs a nonempty entry name, a positive PIPL version and an exported function of that
  // name.
  if (pipl.entry_name[0] == 0 || int32_t(pipl.version) <= 0 || !module_exports(image, pipl.entry_name)) return;

  // Filled before startup so register_ai_entry can copy the volume, folder and PIPL into each
  // entry.
  copy_pstring(current_module.file_name, file_name);
  current_module.volume = volume;
  current_module.parent_folder = uint32_t(info->hFileInfo.ioFlParID);
  current_module.pipl = pipl;
  current_module.entry_count = 0;

  // A temporary record used only for startup; it is never listed.
  ai_plug_in_record startup;
  init_ai_plug_in_record(&startup);
  copy_cut(startup.module_file_name, ai_module_name_size, file_name);
  copy_cut(startup.title, ai_title_size, file_name);
  startup.head.volume = volume;
  startup.parent_folder = current_module.parent_folder;
  startup.pipl = pipl;
  startup.resource_file = -1;
  // Acquiring once here keeps load_count at 1 or more across the startup and unload sends;
  // otherwise each send would load and free the module again.
  if (ai_plugin_acquire(&startup) != AI_NO_ERROR) return;
  current_module.starting = true;
  const ai_result result = ai_plugin_send(&startup, AI_STARTUP_SELECTOR, nullptr);
  current_module.starting = false;
  if (result != AI_NO_ERROR && result != AI_DEBUG) report_result(&startup, result);
  // Unload is sent whatever startup answered.
  ai_plugin_send(&startup, AI_UNLOAD_SELECTOR, nullptr);
  ai_plugin_release(&startup);
  // Runs while record_being_called still points at startup, so the kind of that record decides
  // whether the entries become shared.
  adopt_startup_globals(startup.globals);
  if (record_being_called == &startup) record_being_called = nullptr;
  // An empty name tells starting_module_name that no module is starting.
  current_module.file_name[0] = 0;
}

const uint8_t* starting_module_name() { return current_module.file_name; }

void register_ai_entry(int16_t resource_id, uint32_t plugin_class, uint16_t entry_kind,
                       ConstStr255Param module_file_name, ConstStr255Param category, ConstStr255Param title,
                       uint16_t direction, uint32_t file_type, void* plugin_reference) {
  (void)category;  // filters are listed by category; the file formats registered here are not filters
  if (!current_module.starting) return;
  // A 25th entry and any later ones are dropped.
  if (current_module.entry_count >= max_module_entries) {
    if (!too_many_entries_shown) {
      too_many_entries_shown = true;
      const std::string text = format_plugin_text(too_many_entries_text, c_name(title), max_module_entries);
      report_plugin_error(plugin_error_item, too_many_entries_code, text.c_str());
    }
    return;
  }
  if (entry_kind < entry_kind_reader || entry_kind > entry_kind_quiet_writer) return;
  // Zero-filled; when the allocation fails, the entry is dropped without a message.
  auto* record = static_cast<ai_plug_in_record*>(std::calloc(1, sizeof(ai_plug_in_record)));
  if (!record) return;
  init_ai_plug_in_record(record);
  record->head.record_kind = record_kind_ai;
  record->head.resource_id = uint16_t(resource_id);
  record->head.plugin_class = plugin_class;
  record->head.volume = current_module.volume;
  record->entry_kind = entry_kind;
  record->direction = direction;
  record->file_type = file_type;
  record->plugin_reference = plugin_reference;
  copy_cut(record->module_file_name, ai_module_name_size, module_file_name);
  copy_cut(record->title, ai_title_size, title);
  record->pipl = current_module.pipl;
  record->parent_folder = current_module.parent_folder;
  record->resource_file = -1;
  // Recorded so adopt_startup_globals can reach the entry after startup returns.
  current_module.entries[current_module.entry_count++] = record;
  list_entry(record);
}

void adopt_startup_globals(void* globals) {
  for (int i = 0; i < current_module.entry_count; ++i) {
    ai_plug_in_record* entry = current_module.entries[i];
    entry->globals = globals;
    // When the startup record was marked shared, each entry reuses the entry point of the call in
    // progress, and ai_plugin_acquire then hands that entry point out without loading the file.
    if (record_being_called && record_being_called->head.record_kind == record_kind_ai_shared) {
      entry->head.record_kind = record_kind_ai_shared;
      entry->shared_entry_point = entry_point_being_called;
    }
    entry->head.version = started_interface_version;
  }
  // Reset so that a later call adopts no entries of this module.
  current_module.entry_count = 0;
}

// Counts nested acquires. Only the first acquire loads the file: the file and its export are
// checked, then the file is loaded, then its resource file is opened when "rsrc" 1985 exists. Any
// failure unloads the module again and answers AI_NO_MODULE.
ai_result ai_plugin_acquire(ai_plug_in_record* record) {
  if (!record) return AI_BAD_PARAMETER;
  if (record->load_count > 0) {
    ++record->load_count;
    return AI_NO_ERROR;
  }
  if (record->head.record_kind == record_kind_ai_shared) {
    record->entry_point = record->shared_entry_point;
    record->load_count = 1;
    return AI_NO_ERROR;
  }
  const char* entry_name = record->pipl.entry_name;
  std::string path;
  module_image image;
  // The file is read, and its entry point looked for, before any of its code is loaded.
  if (entry_name[0] == 0 || !module_path(record->head.volume, record->module_file_name, &path) ||
      !read_module_file(path, &image) || !module_exports(image, entry_name))
    return AI_NO_MODULE;
  record->module = load_module(path);
  record->entry_point = reinterpret_cast<ai_entry_point>(module_function(record->module, entry_name));
  // Set before the entry-point check so that unload on failure does not close an unrelated file
  // reference.
  record->resource_file = -1;
  if (!record->entry_point) {
    unload(record);
    return AI_NO_MODULE;
  }
  std::span<const uint8_t> data;
  if (find_plugin_resource(image.resources, "rsrc", module_resource_file_id, &data)) {
    Str255 name;
    // A bad name gives -1, just as a failed open does, and so the load fails.
    record->resource_file = resource_file_name(data, name) ? OpenRFPerm(name, record->head.volume, fsRdPerm) : -1;
    if (record->resource_file == -1) {
      unload(record);
      return AI_NO_MODULE;
    }
  }
  record->load_count = 1;
  return AI_NO_ERROR;
}

// Does nothing for null or for a record that is not loaded; the last release unloads the module.
ai_result ai_plugin_release(ai_plug_in_record* record) {
  if (!record || record->load_count < 1) return AI_NO_ERROR;
  if (--record->load_count == 0) unload(record);
  return AI_NO_ERROR;
}

// Acquires around the single call, so a module that is not already held is loaded and freed again
// within this call. record_being_called is set first so suites can tell which module is calling. A
// message, when given, must begin with an ai_message_record; without one, a local header is used.
ai_result ai_plugin_send(ai_plug_in_record* record, const char* selector, void* message) {
  record_being_called = record;
  if (ai_plugin_acquire(record) != AI_NO_ERROR) return AI_NO_MODULE;
  entry_point_being_called = record->entry_point;
  if (!entry_point_being_called) {
    ai_plugin_release(record);
    return AI_NO_MODULE;
  }
  // Makes the module's resource file current for the call; app_resource_file is restored
  // afterwards.
  if (record->resource_file > 0) UseResFile(record->resource_file);
  ai_message_record own_header;
  auto* header = message ? static_cast<ai_message_record*>(message) : &own_header;
  header->plugin_reference = record->plugin_reference;
  header->globals = record->globals;
  header->basic_suite = &basic_suite;
  reset_user_progress();
  const ai_result result = entry_point_being_called(selector, message ? message : &own_header);
  // Copied back because the module may replace its globals during the call.
  record->globals = header->globals;
  if (result != AI_NO_ERROR && result != AI_STOP) report_result(record, result);
  ai_plugin_release(record);
  UseResFile(app_resource_file);
  return result;
}

// The record is held for the whole run, so Reload, About or get/go, and Unload all reach one
// loaded module. Holding Control when the run starts asks for About instead. The run's answer is
// the one from Unload, not from get or go.
ai_result ai_plugin_run(ai_plug_in_record* record, void* message) {
  plugin_run_cancelled = false;
  EventRecord event{};
  EventAvail(everyEvent, &event);
  const bool about = (event.modifiers & controlKey) != 0;
  if (const ai_result loaded = ai_plugin_acquire(record); loaded != AI_NO_ERROR) {
    // Reported here: a module that cannot be loaded any more must not fail without a word.
    if (record) report_result(record, loaded);
    return loaded;
  }
  ai_plugin_send(record, AI_RELOAD_SELECTOR, nullptr);
  if (about) {
    ai_plugin_send(record, AI_ABOUT_SELECTOR, nullptr);
  } else {
    // Reader through importer kinds use the file-format selectors; every other kind uses the
    // filter selectors.
    const bool file_format = record->entry_kind >= entry_kind_reader && record->entry_kind <= entry_kind_importer;
    const char* get = file_format ? AI_GET_FILE_FORMAT_SELECTOR : AI_GET_FILTER_SELECTOR;
    const char* go = file_format ? AI_GO_FILE_FORMAT_SELECTOR : AI_GO_FILTER_SELECTOR;
    // Go is sent only when get-parameters answers AI_NO_ERROR.
    if (ai_plugin_send(record, get, message) == AI_NO_ERROR) ai_plugin_send(record, go, message);
  }
  const ai_result answer = ai_plugin_send(record, AI_UNLOAD_SELECTOR, nullptr);
  ai_plugin_release(record);
  UseResFile(app_resource_file);
  return answer;
}
