/*
 * Wraps the standard get-file and put-file dialogs. Prompts and default names are turned into
 * length-prefixed strings. The type list handed to the get-file dialog is the leading non-zero
 * entries of file_filter_types, and file_filter hides files by creator and type. A good reply has
 * its name copied out as a zero-terminated string, and its volume number is kept.
 */
#include "fileformats/standard_file_dialogs.h"

#include <algorithm>
#include <cstring>

#include "toolbox/standard_file.h"

OSType file_filter_types[3] = {0, 0, 0};
OSType file_filter_creator = 0;
int16_t chosen_file_volume = 0;

namespace {

constexpr Point dialog_place{80, 100};

void to_pstring(const char* text, Str255 out) {
  // A null text becomes empty, and anything longer is cut to 255 bytes.
  const size_t length = text ? std::min<size_t>(std::strlen(text), 255) : 0;
  out[0] = uint8_t(length);
  if (length) std::memcpy(out + 1, text, length);
}

int16_t leading_types() {
  int16_t count = 0;
  while (count < 3 && file_filter_types[count] != 0) ++count;
  return count;
}

bool take_reply(const SFReply& reply, char* name) {
  if (!reply.good) return false;
  chosen_file_volume = reply.vRefNum;
  std::memcpy(name, reply.fName + 1, reply.fName[0]);
  name[reply.fName[0]] = 0;
  return true;
}

}  // namespace

bool get_file_dialog(const char* prompt, char* name) {
  Str255 text;
  to_pstring(prompt, text);
  SFReply reply{};
  const int16_t count = leading_types();
  // -1 asks the dialog for files of every type when no type is set.
  SFGetFile(dialog_place, text, file_filter, count > 0 ? count : -1, file_filter_types, nullptr, &reply);
  return take_reply(reply, name);
}

bool put_file_dialog(const char* prompt, char* name, const char* default_name) {
  Str255 text, offered;
  to_pstring(prompt, text);
  to_pstring(default_name, offered);
  // The offered name is cut to 63 characters, so a reply that keeps it fits chosen_name_size.
  offered[0] = std::min<uint8_t>(offered[0], chosen_name_size - 1);
  SFReply reply{};
  SFPutFile(dialog_place, text, offered, nullptr, &reply);
  return take_reply(reply, name);
}

Boolean file_filter(CInfoPBPtr info) {
  const FInfo& finder = info->hFileInfo.ioFlFndrInfo;
  if (file_filter_creator != 0 && finder.fdCreator != file_filter_creator) return true;
  const int16_t count = leading_types();
  // With no types set, every file that passed the creator test is shown.
  if (count == 0) return false;
  return std::find(file_filter_types, file_filter_types + count, finder.fdType) == file_filter_types + count;
}
