#include "shell/menus/file_commands.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "fileformats/document_files.h"
#include "fileformats/open_image_command.h"
#include "fileformats/open_image_dialog.h"
#include "fileformats/standard_file_dialogs.h"
#include "imagestore/windows/document_windows.h"
#include "scene3d/dialogs/open_model_dialog.h"
#include "scene3d/model_file/read_model_file.h"
#include "shell/messages.h"
#include "shell/pstrings.h"
#include "shell/resource_ids.h"
#include "toolbox/files.h"
#include "toolbox/resources.h"
#include "toolbox/standard_file.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t unknown_file_type_message = 44;
constexpr int16_t model_prompt_item = 55;
constexpr short save_prompt_item = 558;
constexpr OSType model_file_type = four_cc("MODL");

OSType file_type_of(int16_t volume, int32_t directory, ConstStr255Param name) {
  Str255 file_name;
  std::memcpy(file_name, name, size_t(name[0]) + 1);
  HParamBlockRec pb{};
  pb.fileParam.ioNamePtr = file_name;
  pb.fileParam.ioVRefNum = volume;
  pb.fileParam.ioDirID = directory;
  return PBHGetFInfo(&pb, false) == noErr ? pb.fileParam.ioFlFndrInfo.fdType : 0;
}

// A file already open is not read again: its document comes to the front as it is, so that two
// copies of one file can never overwrite each other's changes.
bool show_image_document(image_record* document) {
  if (document == nullptr) return false;
  if (!document->window) return open_image_window(document);
  SelectWindow(static_cast<WindowPtr>(document->window));
  return true;
}

// Where the standard file dialogs open.
constexpr Point dialog_place{80, 80};

sf_remembered_folder model_folder;

// The model half of File > Open: a get-file dialog over model files, then the model's window.
// The dialog's second and third types are cleared afterwards, chosen or not.
void open_model_command() {
  sf_use_remembered_folder(model_folder);
  Str255 prompt;
  GetIndString(prompt, model_strings, model_prompt_item);
  p_to_cstr(prompt);
  file_filter_types[0] = model_file_type;
  file_filter_creator = 0;
  char name[chosen_name_size];
  const bool chosen = get_file_dialog(reinterpret_cast<const char*>(prompt), name);
  file_filter_types[1] = file_filter_types[2] = 0;
  if (!chosen) return;
  file_spec_record spec{};
  spec.volume = chosen_file_volume;
  std::memcpy(spec.name + 1, name, std::strlen(name));
  spec.name[0] = uint8_t(std::strlen(name));
  if (file_type_of(spec.volume, 0, spec.name) != model_file_type) return;
  read_model_file(spec);
  sf_remember_folder(&model_folder);
}

// The name Save As offers: a document read from another kind of file is offered its name with
// the native extension, so that the native file never takes the other file's name.
void offered_name(const image_record* document, Str255 name) {
  std::memcpy(name, document->file_name, size_t(document->file_name[0]) + 1);
  if (document->file_settings[0] == native_image_kind || name[0] == 0) return;
  static constexpr char native_extension[] = ".RIF";
  const std::string_view old_name(reinterpret_cast<const char*>(name + 1), name[0]);
  const size_t dot = old_name.rfind('.');
  const size_t keep = std::min<size_t>(dot == std::string_view::npos || dot == 0 ? old_name.size() : dot,
                                       63 - (sizeof native_extension - 1));
  std::memcpy(name + 1 + keep, native_extension, sizeof native_extension - 1);
  name[0] = uint8_t(keep + sizeof native_extension - 1);
}

bool save_document_as(image_record* document) {
  Str255 prompt;
  GetIndString(prompt, 1, save_prompt_item);
  Str255 name;
  offered_name(document, name);
  SFReply reply{};
  SFPutFile(dialog_place, prompt, name, nullptr, &reply);
  if (!reply.good) return false;
  image_name_info spec{};
  spec.volume = reply.vRefNum;
  std::memcpy(spec.name, reply.fName, size_t(reply.fName[0]) + 1);
  return save_document_as_native(document, &spec);
}

}  // namespace

bool open_document_file(int16_t volume, int32_t directory, ConstStr255Param name) {
  const OSType type = file_type_of(volume, directory, name);
  if (type == model_file_type) {
    file_spec_record spec{};
    spec.volume = volume;
    spec.folder = directory;
    std::memcpy(spec.name, name, size_t(name[0]) + 1);
    read_model_file(spec);
    return true;
  }
  if (const image_kind* kind = find_image_kind(type); kind == nullptr || kind->reader == nullptr) {
    report_error(unknown_file_type_message);
    return false;
  }
  image_name_info spec{};
  spec.volume = volume;
  spec.directory = uint32_t(directory);
  spec.name[0] = uint8_t(std::min<size_t>(name[0], sizeof spec.name - 1));
  std::memcpy(spec.name + 1, name + 1, spec.name[0]);
  return show_image_document(open_image_command(&spec));
}

void open_dropped_files(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    short folder = 0;
    OSType type = 0;
    Str255 name;
    // A file that cannot be reached is skipped silently; the others open one after another.
    if (file_reference_of_path(path, &folder, &type, name)) open_document_file(folder, 0, name);
  }
}

void open_command(int16_t, EventModifiers) {
  if (!open_model_or_image_dialog(&open_as_model)) return;
  if (open_as_model)
    open_model_command();
  else
    show_image_document(open_image_command(nullptr));
}

void close_command(int16_t, EventModifiers) { close_document(); }

bool save_document(image_record* document) {
  if (!document_has_file(document) || document->file_settings[0] != native_image_kind)
    return save_document_as(document);
  image_name_info spec{};
  spec.volume = document->file_volume;
  spec.directory = document->file_directory;
  std::memcpy(spec.name, document->file_name, size_t(document->file_name[0]) + 1);
  return save_document_as_native(document, &spec);
}

void save_command(int16_t, EventModifiers) {
  if (current_document) save_document(current_document);
}

void save_as_command(int16_t, EventModifiers) {
  if (current_document) save_document_as(current_document);
}
