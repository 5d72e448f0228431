/*
 * Runs file-format plug-ins from the import and export menus, and for import requests by file
 * type. A menu run builds a zeroed message naming the plug-in and its option and opens a standard
 * file dialog in the saved import or export folder. It then records the chosen file in the
 * plug-in's entry, saves the folder for next time and calls ai_plugin_run. last_export_file holds
 * the latest export choice, whose folder import_with_ai_reader reuses under a generated name.
 */
#include "plugins/ai_file_format_runs.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "fileformats/standard_file_dialogs.h"
#include "imagestore/image/image_record.h"
#include "plugins/ai_host.h"
#include "plugins/plugin_menus.h"
#include "plugins/plugin_texts.h"
#include "scene3d/scene_record.h"
#include "shell/menus/menu_queries.h"
#include "shell/saved_folders.h"
#include "toolbox/standard_file.h"

// Written by run_ai_writer; import_with_ai_reader replaces only its name.
file_specification last_export_file;

namespace {

constexpr uint32_t eps_file_type = four_cc("EPSF");
constexpr uint32_t text_file_type = four_cc("TEXT");
constexpr int import_folder = 0, export_folder = 1;
constexpr size_t import_name_length = 32;

// The saved folder becomes the dialogs' current folder, when one is saved.
bool use_saved_folder(int which) {
  const folder_ref& folder = saved_folders[which];
  // A volume of 0 marks a folder that was never saved, and the dialogs then keep their current
  // folder.
  if (folder.volume == 0) return false;
  sf_use_remembered_folder({folder.volume, long(folder.directory)});
  return true;
}

void remember_folder(int which) {
  sf_remembered_folder folder;
  sf_remember_folder(&folder);
  saved_folders[which] = {uint32_t(folder.directory), folder.save_disk};
}

// The file the dialog chose: its folder's volume and directory and its name.
void chosen_file(const char* name, file_specification* file) {
  std::memset(file, 0, sizeof *file);
  WDPBRec info{};
  info.ioVRefNum = chosen_file_volume;
  // The dialog's volume reference is turned into a volume and directory. When that fails, the raw
  // reference is kept and the folder stays 0 from the memset.
  if (PBGetWDInfo(&info, false) == noErr) {
    file->volume = info.ioWDVRefNum;
    file->parent_folder = uint32_t(info.ioWDDirID);
  } else {
    file->volume = chosen_file_volume;
  }
  // The name is stored with a length byte in front, so it is cut at 255 characters.
  const size_t length = std::min<size_t>(std::strlen(name), 255);
  file->name[0] = uint8_t(length);
  std::memcpy(file->name + 1, name, length);
}

ai_plug_in_record* ai_entry_with_item(plugin_menu_list* list, int16_t item) {
  plugin_entry* entry = entry_with_item(list, item);
  // The entry is treated as a plug-in record only after is_ai_entry accepts it; otherwise the
  // result is null.
  return entry && is_ai_entry(entry) ? reinterpret_cast<ai_plug_in_record*>(entry) : nullptr;
}

ai_file_format_message new_message(const ai_plug_in_record* entry, int32_t option) {
  ai_file_format_message message;
  std::memset(&message, 0, sizeof message);
  message.file_format_reference = entry->plugin_reference;
  message.option = option;
  return message;
}

// Turns a length-prefixed name into a string of exactly that many bytes.
std::string c_text(const uint8_t* name) { return std::string(reinterpret_cast<const char*>(name + 1), name[0]); }

}  // namespace

void offered_export_name(const uint8_t* name, char* out) {
  std::string text = c_text(name);
  // Only the last extension is dropped: "a.b.c" becomes "a.b", and a name without a dot is
  // unchanged.
  if (const size_t dot = text.rfind('.'); dot != std::string::npos) text.resize(dot);
  // The name is cut so that it and its terminator fit in chosen_name_size bytes, which out must
  // provide.
  text.resize(std::min<size_t>(text.size(), chosen_name_size - 1));
  std::memcpy(out, text.c_str(), text.size() + 1);
}

ai_result run_ai_reader(int16_t item, int16_t) {
  // Returns -1 when the list is empty or no plug-in entry sits at the item.
  if (ring_is_empty(&acquire_list.entries)) return ai_result(-1);
  ai_plug_in_record* entry = ai_entry_with_item(&acquire_list, item);
  if (!entry) return ai_result(-1);
  ai_file_format_message message = new_message(entry, ai_option_read);
  use_saved_folder(import_folder);
  file_filter_types[0] = entry->file_type;
  // EPS readers are also offered TEXT files; the list ends at the first 0.
  file_filter_types[1] = entry->file_type == eps_file_type ? text_file_type : 0;
  file_filter_types[2] = 0;
  file_filter_creator = 0;
  char name[chosen_name_size];
  const std::string prompt = c_text(entry->title);
  const bool chosen = get_file_dialog(prompt.c_str(), name);
  // The type filter is cleared before the result is checked, so a cancelled dialog also leaves it
  // clear.
  file_filter_types[0] = file_filter_types[1] = 0;
  // On cancel nothing is recorded and the plug-in is not run.
  if (!chosen) return AI_STOP;
  chosen_file(name, &message.file);
  entry->last_file = message.file;
  remember_folder(import_folder);
  return ai_plugin_run(entry, &message);
}

ai_result run_ai_writer(int16_t item, int16_t) {
  if (ring_is_empty(&export_list.entries)) return ai_result(-1);
  ai_plug_in_record* entry = ai_entry_with_item(&export_list, item);
  if (!entry) return ai_result(-1);
  ai_file_format_message message = new_message(entry, ai_option_write);
  const WindowPtr front = front_content_window();
  if (!front) return AI_STOP;
  char offered[chosen_name_size];
  // The offered name comes from the current document when its window is in front, otherwise from
  // the current scene's file; with neither, the export stops.
  if (current_document && current_document->window == front)
    offered_export_name(current_document->file_name, offered);
  else if (const scene_record* scene = current_scene())
    offered_export_name(scene->file_spec.name, offered);
  else
    return AI_STOP;
  // Falls back to the saved import folder when no export folder is saved.
  if (!use_saved_folder(export_folder)) use_saved_folder(import_folder);
  const std::string prompt = format_plugin_text(export_prompt_item, c_text(entry->title), 0);
  char name[chosen_name_size];
  if (!put_file_dialog(prompt.c_str(), name, offered)) return AI_STOP;
  chosen_file(name, &message.file);
  last_export_file = message.file;
  entry->last_file = message.file;
  remember_folder(export_folder);
  return ai_plugin_run(entry, &message);
}

ai_result import_with_ai_reader(uint32_t file_type) {
  ai_plug_in_record* importer = nullptr;
  for (ring_node* node = acquire_list.entries.next; node && node != &acquire_list.entries; node = node->next) {
    auto* entry = reinterpret_cast<plugin_entry*>(node);
    auto* record = reinterpret_cast<ai_plug_in_record*>(node);
    // The first importer in list order with a matching file type is used.
    if (is_ai_entry(entry) && record->entry_kind == entry_kind_importer && record->file_type == file_type) {
      importer = record;
      break;
    }
  }
  if (!importer) return AI_BAD_PARAMETER;
  if (!current_document) return AI_NO_DOCUMENT;
  ai_file_format_message message = new_message(importer, 0);
  // The counter is raised before the name is built, so each import's name carries a fresh number,
  // even when the plug-in then fails.
  ++current_document->group_counter;
  std::string name = format_plugin_text(import_name_item, {}, current_document->group_counter);
  // The generated name is capped at 32 characters, so its length fits the length byte.
  name.resize(std::min(name.size(), import_name_length));
  last_export_file.name[0] = uint8_t(name.size());
  std::memcpy(last_export_file.name + 1, name.data(), name.size());
  // The message takes the last export's volume and folder together with the new name.
  message.file = last_export_file;
  return ai_plugin_run(importer, &message);
}
