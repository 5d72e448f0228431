// Reading a folder for the file dialogs and making their replies.
#include "toolbox/standard_file/sf_folder.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <strings.h>

#include "toolbox/files/names.h"
#include "toolbox/files/paths.h"

namespace {
// Copies at most room bytes after a length byte, with no terminator. For example, "Notes" with
// room 63 gives out[0] = 5 followed by the five letters, and a longer name is cut to room.
void to_pascal(const std::string& text, unsigned char* out, size_t room) {
  size_t n = std::min(text.size(), room);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, text.data(), n);
}

// The catalog information of a named entry of the folder.
bool catalog_info(const files::Directory& folder, const std::string& name, CInfoPBRec* pb, Str255 pname) {
  to_pascal(name, pname, 255);
  // The whole record is zeroed first, so only the name, volume and directory id select the entry.
  // ioNamePtr points into the caller's pname, which must still exist during PBGetCatInfo.
  std::memset(pb, 0, sizeof *pb);
  pb->hFileInfo.ioNamePtr = pname;
  pb->hFileInfo.ioVRefNum = folder.volume->ref;
  pb->hFileInfo.ioDirID = folder.id;
  return PBGetCatInfo(pb, false) == noErr;
}

bool listed(const CInfoPBRec& pb, const sf_listing& listing) {
  // A num_types of zero or below admits every type; otherwise the file's type must be one of the
  // first num_types entries.
  if (listing.num_types > 0 &&
      std::find(listing.types, listing.types + listing.num_types, pb.hFileInfo.ioFlFndrInfo.fdType) ==
          listing.types + listing.num_types)
    return false;
  // The filter gets a copy, so it cannot change the caller's record. A filter that returns true
  // hides the file.
  CInfoPBRec copy = pb;
  return !listing.filter || !listing.filter(&copy);
}
}  // namespace

std::vector<sf_entry> read_folder(const files::Directory& folder, const sf_listing& listing) {
  std::vector<sf_entry> entries;
  std::error_code error;
  // The error_code form makes an unreadable folder yield no entries instead of throwing.
  for (const auto& item : std::filesystem::directory_iterator(folder.path, error)) {
    std::string disk = item.path().filename().string();
    if (disk.empty() || disk[0] == '.') continue;
    std::string name = files::disk_to_mac_name(disk);
    // Names longer than 63 characters are dropped because a reply's fName holds at most 63.
    if (name.size() > 63) continue;
    CInfoPBRec pb;
    Str255 pname;
    if (!catalog_info(folder, name, &pb, pname)) continue;
    bool is_folder = pb.hFileInfo.ioFlAttrib & kioFlAttribDirMask;
    // Folders are kept whatever the type list and filter say.
    if (is_folder || listed(pb, listing)) entries.push_back({name, is_folder});
  }
  // Folders sort before files, and names compare without case. Equal names fall back to a byte
  // compare, so "A" sorts before "a".
  std::sort(entries.begin(), entries.end(), [](const sf_entry& a, const sf_entry& b) {
    if (a.folder != b.folder) return a.folder;
    int order = strcasecmp(a.name.c_str(), b.name.c_str());
    return order != 0 ? order < 0 : a.name < b.name;
  });
  return entries;
}

bool folder_of_path(const std::string& path, files::Directory* out) {
  std::string full = files::normalised_path(path);
  if (!files::is_directory(full)) return false;
  files::Location where = files::location_of_path(full, nullptr);
  *out = files::Directory{where.volume, files::directory_id(*where.volume, full), full};
  return true;
}

bool make_reply(const files::Directory& folder, const std::string& name, SFReply* reply) {
  // The 63-character limit matches the room that to_pascal is given for fName below.
  if (name.empty() || name.size() > 63) return false;
  WDPBRec wd = {};
  wd.ioVRefNum = folder.volume->ref;
  wd.ioWDDirID = folder.id;
  // If the working directory cannot be opened, the reply is left untouched.
  if (PBOpenWD(&wd, false) != noErr) return false;
  CInfoPBRec pb;
  Str255 pname;
  reply->fType = catalog_info(folder, name, &pb, pname) ? pb.hFileInfo.ioFlFndrInfo.fdType : four_cc("????");
  reply->vRefNum = wd.ioVRefNum;
  reply->version = 0;
  reply->copy = false;
  to_pascal(name, reply->fName, 63);
  reply->good = true;
  return true;
}
