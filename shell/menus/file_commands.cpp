#include "shell/menus/file_commands.h"

#include <algorithm>
#include <cstring>

#include "fileformats/document_files.h"
#include "imagestore/windows/document_windows.h"
#include "scene3d/model_file/read_model_file.h"
#include "shell/messages.h"
#include "toolbox/files.h"
#include "toolbox/resources.h"
#include "toolbox/standard_file.h"

namespace {

constexpr int16_t unknown_file_type_message = 44;
constexpr short save_prompt_item = 553;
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

bool is_image_type(OSType type) {
  static constexpr OSType image_types[] = {four_cc("RIFF"), four_cc("TIFF"), four_cc("PICT"), four_cc("8BIM"),
                                           four_cc("8BPS"), four_cc("BMP "), four_cc("PCX "), four_cc("TPIC"),
                                           four_cc("GIFf"), four_cc("JPEG"), four_cc("PYRA")};
  for (OSType image_type : image_types)
    if (type == image_type) return true;
  return false;
}

bool open_image_document(const image_name_info& spec) {
  image_record* document = nullptr;
  int16_t kind = 0;
  if (!read_image_by_type(&spec, false, true, &document, &kind)) return false;
  return open_image_window(document);
}

// Where the standard file dialogs open.
constexpr Point dialog_place{80, 80};

bool save_document_as(image_record* document) {
  Str255 prompt;
  GetIndString(prompt, 1, save_prompt_item);
  SFReply reply{};
  SFPutFile(dialog_place, prompt, document->file_name, nullptr, &reply);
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
  if (!is_image_type(type)) {
    report_error(unknown_file_type_message);
    return false;
  }
  image_name_info spec{};
  spec.volume = volume;
  spec.directory = uint32_t(directory);
  std::memcpy(spec.name, name, std::min<size_t>(name[0], sizeof spec.name - 1) + 1);
  spec.name[0] = uint8_t(std::min<size_t>(name[0], sizeof spec.name - 1));
  return open_image_document(spec);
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
  SFReply reply{};
  SFGetFile(dialog_place, nullptr, nullptr, -1, nullptr, nullptr, &reply);
  if (reply.good) open_document_file(reply.vRefNum, 0, reply.fName);
}

void close_command(int16_t, EventModifiers) { close_document(); }

bool save_document(image_record* document) {
  if (!document_has_file(document)) return save_document_as(document);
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
