// Reading by file type, and saving through a temporary file in the document's folder.
#include "fileformats/document_files.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "fileformats/file_messages.h"
#include "fileformats/native_format.h"
#include "fileformats/native_writer.h"
#include "fileformats/preview_pictures.h"
#include "shell/messages.h"
#include "shell/pstrings.h"
#include "toolbox/dialogs.h"
#include "toolbox/files.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

// Consulted only when the file's type has no kind or its kind has no reader; files that cannot be
// opened are reported either way.
bool report_unknown_file_types = true;

namespace {

// A document read with a resolution below this gets 72, so zero or near-zero values from a file
// are replaced.
constexpr float smallest_resolution = 0.2f;

// Names a file by the spec's volume and directory, with the name passed separately so callers can
// use the temporary name; name must stay alive while the block is used.
HParamBlockRec file_block(const image_name_info* spec, StringPtr name) {
  HParamBlockRec pb{};
  pb.fileParam.ioNamePtr = name;
  pb.fileParam.ioVRefNum = spec->volume;
  pb.fileParam.ioDirID = long(spec->directory);
  return pb;
}

// The name is copied into a local Str63 first. The reference number is stored even on failure, but
// callers use it only after noErr.
OSErr open_file(const image_name_info* spec, SignedByte permission, short* ref_num) {
  Str63 name;
  copy_pstring(name, spec->name);
  HParamBlockRec pb = file_block(spec, name);
  pb.ioParam.ioPermssn = permission;
  const OSErr error = PBHOpen(&pb, false);
  *ref_num = pb.ioParam.ioRefNum;
  return error;
}

void close_file(short ref_num) {
  ParamBlockRec pb{};
  pb.ioParam.ioRefNum = ref_num;
  PBClose(&pb, false);
}

constexpr char temporary_suffix[] = ".saving";

// The temporary name beside the file: hidden, and kept within a name's 63 characters.
void temporary_name(ConstStr255Param name, Str63 out) {
  static const char (&suffix)[sizeof temporary_suffix] = temporary_suffix;
  // Room left for the name: 63 minus the leading dot minus the 7-character suffix is 55, so a
  // 60-character name keeps its first 55 characters and the result is exactly 63 long.
  const uint8_t keep = uint8_t(std::min<int>(name[0], 63 - 1 - int(sizeof suffix - 1)));
  out[0] = uint8_t(1 + keep + sizeof suffix - 1);
  out[1] = '.';
  std::memcpy(out + 2, name + 1, keep);
  std::memcpy(out + 2 + keep, suffix, sizeof suffix - 1);
}

void delete_file(const image_name_info* spec, StringPtr name) {
  HParamBlockRec pb = file_block(spec, name);
  PBHDelete(&pb, false);
}

// Creation may find the file already there (dupFNErr), such as a temporary left by an earlier
// save; the end of file is then set to zero so no old bytes trail the new data.
OSErr write_to_new_file(image_record* document, const image_name_info* spec, StringPtr name) {
  HParamBlockRec create = file_block(spec, name);
  OSErr error = PBHCreate(&create, false);
  if (error != noErr && error != dupFNErr) return error;
  image_name_info temporary = *spec;
  copy_pstring(temporary.name, name);
  short ref_num = 0;
  if ((error = open_file(&temporary, fsRdWrPerm, &ref_num)) != noErr) return error;
  ParamBlockRec eof{};
  eof.ioParam.ioRefNum = ref_num;
  eof.ioParam.ioMisc = nullptr;
  PBSetEOF(&eof, false);
  // If the buffer has to come from the heap, io_buffer_alloc leaves 65,536 bytes of free memory.
  if (!io_buffer_alloc(65'536)) {
    close_file(ref_num);
    return memFullErr;
  }
  // global_stream is reset and given only this reference number; write_native_image writes through
  // it.
  global_stream = {};
  global_stream.pb.ioParam.ioRefNum = ref_num;
  error = write_native_image(document, &global_stream);
  io_buffer_free();
  ParamBlockRec close{};
  close.ioParam.ioRefNum = ref_num;
  // The file is closed even after a write error. The close result is returned only when the write
  // succeeded, so a failed close still fails the save.
  const OSErr closed = PBClose(&close, false);
  return error != noErr ? error : closed;
}

// Marks the document as opened and unchanged, which document_has_file checks later. The kind is
// set to native here, and read_image_by_type then overwrites it with the reader's kind.
void set_document_name(image_record* document, const image_name_info* spec) {
  document->file_volume = spec->volume;
  document->file_directory = spec->directory;
  copy_pstring(document->file_name, spec->name);
  copy_pstring32(document->header.name, spec->name);
  document->file_settings[0] = native_image_kind;
  document->opened_flag = 1;
  document->changed = 0;
  if (document->window != nullptr) SetWTitle(static_cast<WindowPtr>(document->window), spec->name);
}

}  // namespace

bool read_image_by_type(const image_name_info* spec, bool replace, bool read_chunks, image_record** document,
                        int16_t* kind) {
  *document = nullptr;
  Str63 name;
  copy_pstring(name, spec->name);
  HParamBlockRec info = file_block(spec, name);
  const OSErr info_error = PBHGetFInfo(&info, false);
  // The kind is looked up only when the Finder info was read. A failed lookup is handled below
  // together with open failures.
  const image_kind* image_kind = info_error == noErr ? find_image_kind(info.fileParam.ioFlFndrInfo.fdType) : nullptr;
  if (info_error == noErr && (image_kind == nullptr || image_kind->reader == nullptr)) {
    if (report_unknown_file_types) report_error(message_unreadable_file);
    return false;
  }
  short ref_num = 0;
  // A failed info lookup takes the same path as an open failure and gets the cannot-open message
  // with the file's name. tmfoErr (too many files open) gets its own message.
  if (const OSErr error = info_error != noErr ? info_error : open_file(spec, fsRdPerm, &ref_num); error != noErr) {
    if (error == tmfoErr) {
      report_error(message_too_many_files);
    } else {
      report_error_with_file_name(message_cannot_open_file, spec->name);
    }
    return false;
  }
  global_stream = {};
  global_stream.pb.ioParam.ioRefNum = ref_num;
  *document = image_kind->reader(spec, replace, read_chunks);
  close_file(ref_num);
  if (*document == nullptr) return false;
  set_document_name(*document, spec);
  (*document)->file_settings[0] = image_kind->kind;
  if ((*document)->resolution < smallest_resolution) (*document)->resolution = 72.0f;
  *kind = image_kind->kind;
  return true;
}

bool document_has_file(const image_record* document) {
  // A document that was never read or saved, or has an empty name, has no file regardless of what
  // is on disk.
  if (!document->opened_flag || document->file_name[0] == 0) return false;
  std::string path;
  if (resolve_file_path(document->file_volume, long(document->file_directory), document->file_name, &path) != noErr) {
    return false;
  }
  // Existence is tested by opening for reading, so a file that exists but cannot be read counts as
  // missing.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

bool save_document_as_native(image_record* document, const image_name_info* spec) {
  Str63 temporary;
  temporary_name(spec->name, temporary);
  // The whole document is written under the temporary name first; only a complete write goes on to
  // the rename over the real name.
  OSErr error = write_to_new_file(document, spec, temporary);
  std::string from, to;
  if (error == noErr) {
    error = resolve_file_path(spec->volume, long(spec->directory), temporary, &from);
    if (error == noErr) error = resolve_file_path(spec->volume, long(spec->directory), spec->name, &to);
    // Any rename failure is reported as ioErr, which gives the general save-failed message.
    if (error == noErr && std::rename(from.c_str(), to.c_str()) != 0) error = ioErr;
  }
  if (error != noErr) {
    // On every failure the temporary file is deleted, so only a killed save leaves one for
    // remove_unfinished_saves. A failure before creation simply finds nothing to delete.
    delete_file(spec, temporary);
    report_error(error == dskFulErr ? message_save_disk_full : message_save_failed);
    return false;
  }
  set_document_name(document, spec);
  write_preview_picture(document);
  return true;
}

void remove_unfinished_saves(int16_t volume, uint32_t directory) {
  static const unsigned char no_name[] = {0};
  std::string folder;
  if (resolve_file_path(volume, long(directory), no_name, &folder) != noErr) return;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    const size_t suffix = sizeof temporary_suffix - 1;
    // Matches the names temporary_name builds: a leading dot, the suffix, and at least one
    // character between them, so a file named just ".saving" stays. Errors from iteration or
    // removal are gathered in error and ignored; an unreadable folder removes nothing.
    if (name.size() > 1 + suffix && name[0] == '.' && name.ends_with(temporary_suffix) && entry.is_regular_file(error))
      std::filesystem::remove(entry.path(), error);
  }
}
