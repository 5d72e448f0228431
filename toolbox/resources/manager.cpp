// The chain of open resource files and the calls that find, load, change and write resources.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>

#include "toolbox/memory.h"
#include "toolbox/quickdraw/pictures/pictures.h"
#include "toolbox/resources.h"
#include "toolbox/resources/file_format.h"
#include "toolbox/resources/res_error.h"

namespace {

struct OpenResourceFile;

// One resource of an open file, owned by its type's list through a unique_ptr; by_handle and
// write_file hold raw pointers to it, which stay valid as lists grow, until RemoveResource or
// CloseResFile removes it.
struct ResourceEntry {
  OpenResourceFile* file;
  ResType type;
  ResourceRecord record;     // attributes carry resChanged; data position/length describe the file
  bool on_disk = false;      // the file holds data for it
  // When present, these bytes take precedence over the file's data for loading and sizing, until
  // write_file puts them into the file.
  std::optional<std::vector<uint8_t>> written;  // file-order data from WriteResource, not yet in the file
  Handle handle = nullptr;
  bool purge_held = false;   // the handle was purgeable and is held while changed
};

// The device and inode let a second open of the same file under another path return the existing
// refnum. types keeps the map's order with added types at the end, and write_file writes in this
// order.
struct OpenResourceFile {
  short refnum;
  std::string path;
  dev_t device;
  ino_t inode;
  int fd;
  bool writable;
  bool changed = false;
  uint16_t attributes;
  std::vector<std::pair<ResType, std::vector<std::unique_ptr<ResourceEntry>>>> types;
};

// current is the refnum at which chain searches start; 0 matches no file, so chain searches then
// find nothing. by_handle maps each resource handle back to its entry.
struct ResourceManager {
  std::vector<std::unique_ptr<OpenResourceFile>> chain;  // oldest first
  short current = 0;
  short next_refnum = 1;
  // Set by SetResLoad; when false, found resources get empty handles until LoadResource.
  bool load = true;
  OSErr error = noErr;
  std::unordered_map<Handle, ResourceEntry*> by_handle;
  ResourceFlipProc flip = nullptr;
  const OSType* flip_types = nullptr;
  // State of the random generator in unique_id, carried across calls.
  uint32_t unique_seed = 0x2545F491;
};

ResourceManager& rm() {
  static ResourceManager manager;
  return manager;
}

// Returns err so a caller can set ResError and return it in one step.
OSErr set_error(OSErr err) {
  rm().error = err;
  return err;
}

OpenResourceFile* file_of(short refnum) {
  for (auto& file : rm().chain)
    if (file->refnum == refnum) return file.get();
  return nullptr;
}

// The chain from the current file down to the oldest.
template <typename Visit>
void walk_chain(Visit visit) {
  auto& chain = rm().chain;
  size_t start = chain.size();
  while (start > 0 && chain[start - 1]->refnum != rm().current) --start;
  for (size_t i = start; i > 0; --i)
    if (!visit(*chain[i - 1])) return;
}

// Returns nullptr when the file has no list for the type; a list that exists may still be empty.
std::vector<std::unique_ptr<ResourceEntry>>* entries_of(OpenResourceFile& file, ResType type) {
  for (auto& [code, entries] : file.types)
    if (code == type) return &entries;
  return nullptr;
}

ResourceEntry* entry_of(Handle h) {
  auto found = rm().by_handle.find(h);
  return found == rm().by_handle.end() ? nullptr : found->second;
}

// The open file or the resource of a call's argument; none sets ResError.
OpenResourceFile* resource_file_or_error(short refnum) {
  OpenResourceFile* file = file_of(refnum);
  if (!file) set_error(resFNotFound);
  return file;
}
ResourceEntry* resource_entry_or_error(Handle h) {
  ResourceEntry* entry = entry_of(h);
  if (!entry) set_error(resNotFound);
  return entry;
}

// Only ASCII letters are folded, and every other byte must match exactly.
unsigned char fold_case(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

// Resource names match regardless of the case of their letters.
bool same_name(const std::string& name, ConstStr255Param wanted) {
  // wanted is a Pascal string, its length byte first.
  if (name.size() != wanted[0]) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (fold_case(uint8_t(name[i])) != fold_case(wanted[i + 1])) return false;
  return true;
}

// A null name gives an empty string, which means no name.
std::string name_of(ConstStr255Param name) {
  return name ? std::string(reinterpret_cast<const char*>(name + 1), name[0]) : std::string();
}

// The program's type list ends with a 0 entry, and a type's position in it is the index handed to
// the flip procedure.
short flip_index(ResType type) {
  const OSType* types = rm().flip_types;
  if (!rm().flip || !types) return -1;
  for (short i = 0; types[i] != 0; ++i)
    if (types[i] == type) return i;
  return -1;
}

void flip(ResType type, short direction, uint8_t* data, long size) {
  // PICT headers are converted here, and a PICT entry in the program's list is converted again by
  // its procedure.
  if (type == four_cc("PICT")) flip_picture_header(data, size);  // the toolbox's own type
  short index = flip_index(type);
  if (index >= 0) rm().flip(direction, index, size, data);
}

// Reads the resource's data into its (empty) handle and converts it to memory order.
OSErr read_into_handle(ResourceEntry& entry) {
  Handle h = entry.handle;
  // Data from WriteResource comes before the file's copy.
  const long size = entry.written ? long(entry.written->size()) : long(entry.record.data_length);
  // Gives the empty or purged handle fresh storage of the needed size.
  ReallocateHandle(h, size);
  if (MemError() != noErr) return memFullErr;
  auto* data = reinterpret_cast<uint8_t*>(*h);
  if (entry.written) {
    if (size) std::memcpy(data, entry.written->data(), size_t(size));
  } else if (OSErr err = read_file_bytes(entry.file->fd, data, size_t(size), entry.record.data_position)) {
    // After a failed read the handle is emptied again, so it stays unloaded and a later load
    // retries.
    EmptyHandle(h);
    return err;
  }
  flip(entry.type, kResourceFlipToMemory, data, size);
  // The purgeable and locked attributes are applied only after the data is in place and converted.
  if (entry.record.attributes & resPurgeable) HPurge(h);
  if (entry.record.attributes & resLocked) HLock(h);
  return noErr;
}

// The entry's handle, made (empty) when it has none, and loaded when loading is on or forced.
Handle handle_for(ResourceEntry& entry, bool load) {
  // A new handle is marked as a resource and registered, so later calls map it back to this entry.
  if (!entry.handle) {
    Handle h = NewEmptyHandle();
    if (!h) {
      set_error(memFullErr);
      return nullptr;
    }
    HSetRBit(h);
    entry.handle = h;
    rm().by_handle[h] = &entry;
  }
  // An empty master pointer means never loaded or purged since, so a purged resource is read again
  // here.
  if (load && *entry.handle == nullptr) {
    if (OSErr err = read_into_handle(entry)) {
      set_error(err);
      return nullptr;
    }
  }
  set_error(noErr);
  return entry.handle;
}

// Only unregisters the handle; disposing it or leaving it to the caller is up to the caller.
void forget_handle(ResourceEntry& entry) {
  if (!entry.handle) return;
  rm().by_handle.erase(entry.handle);
  entry.handle = nullptr;
}

// A changed resource must not be purged before it is written, so a purgeable handle is made
// unpurgeable, with the flag recording that release_purge_hold should make it purgeable again.
void hold_from_purge(ResourceEntry& entry) {
  if (entry.purge_held || !entry.handle) return;
  if (HGetState(entry.handle) & kHandlePurgeBit) {
    HNoPurge(entry.handle);
    entry.purge_held = true;
  }
}

void release_purge_hold(ResourceEntry& entry) {
  if (entry.purge_held && entry.handle) HPurge(entry.handle);
  entry.purge_held = false;
}

// The data to write for a resource, in file order: from its changed handle, from an earlier
// WriteResource, or copied from the old file.
OSErr file_order_data(const ResourceEntry& entry, std::vector<uint8_t>* bytes) {
  // A changed resource's loaded handle comes first, and it is converted as a copy so the handle
  // stays in memory order.
  const bool from_handle = (entry.record.attributes & resChanged) && entry.handle && *entry.handle;
  if (from_handle) {
    const long size = GetHandleSize(entry.handle);
    auto* data = reinterpret_cast<const uint8_t*>(*entry.handle);
    bytes->assign(data, data + size);
    flip(entry.type, kResourceFlipToFile, bytes->data(), size);
    return noErr;
  }
  if (entry.written) {
    *bytes = *entry.written;
    return noErr;
  }
  // A resource never written to the file with nothing to take from memory is written with no
  // bytes.
  if (!entry.on_disk) return noErr;
  // Reads through the old descriptor, which write_file closes only after the new file is in place.
  bytes->resize(entry.record.data_length);
  return read_file_bytes(entry.file->fd, bytes->data(), bytes->size(), entry.record.data_position);
}

// Called after a write because the renamed file has a new inode.
void note_identity(OpenResourceFile& file) {
  struct stat status;
  if (fstat(file.fd, &status) == 0) {
    file.device = status.st_dev;
    file.inode = status.st_ino;
  }
}

// Writes the whole file anew and, once it is in place, takes its new layout.
OSErr write_file(OpenResourceFile& file) {
  // The written map drops mapChanged, and each record drops resChanged, without touching the open
  // file's own values.
  ResourceMapRecord map;
  map.attributes = file.attributes & ~(mapChanged);
  // order lists the entries in the same sequence as lay_out_file asks for data, so next++ pairs
  // each call with its entry.
  std::vector<ResourceEntry*> order;
  for (auto& [type, entries] : file.types) {
    ResourceTypeRecord type_record{type, {}};
    for (auto& entry : entries) {
      type_record.resources.push_back(entry->record);
      type_record.resources.back().attributes &= ~resChanged;
      order.push_back(entry.get());
    }
    map.types.push_back(std::move(type_record));
  }
  size_t next = 0;
  auto data = [&](ResType, const ResourceRecord&, std::vector<uint8_t>* bytes) {
    return file_order_data(*order[next++], bytes);
  };
  int fd = -1;
  // On failure nothing in the open file changes: the old descriptor, positions and change flags
  // stay, so a later update can retry.
  if (OSErr err = write_resource_file(file.path, &map, data, &fd)) return err;
  close(file.fd);
  file.fd = fd;
  note_identity(file);
  size_t index = 0;
  // The returned map keeps the same order, so index walks order again to hand each entry its new
  // position.
  for (auto& type_record : map.types) {
    for (auto& record : type_record.resources) {
      ResourceEntry& entry = *order[index++];
      entry.record.data_position = record.data_position;
      entry.record.data_length = record.data_length;
      entry.record.attributes &= ~resChanged;
      entry.on_disk = true;
      entry.written.reset();
      release_purge_hold(entry);
    }
  }
  file.changed = false;
  return noErr;
}

// Marks both the resource and its file, and holds the handle from purging until its data is
// written.
void mark_changed(ResourceEntry& entry) {
  entry.record.attributes |= resChanged;
  entry.file->changed = true;
  hold_from_purge(entry);
}

std::unique_ptr<ResourceEntry> new_entry(OpenResourceFile* file, ResType type, const ResourceRecord& record,
                                         bool on_disk) {
  auto entry = std::make_unique<ResourceEntry>();
  entry->file = file;
  entry->type = type;
  entry->record = record;
  entry->on_disk = on_disk;
  return entry;
}

// Refnums stay positive: once the counter passes 32767 and wraps, the loop climbs back to 1,
// skipping refnums still open.
short new_refnum() {
  while (file_of(rm().next_refnum) || rm().next_refnum <= 0) rm().next_refnum = short(rm().next_refnum + 1);
  return rm().next_refnum++;
}

}  // namespace

// Only the pointer to types is stored, so the 0-terminated list must remain valid while the
// procedure is installed.
void set_resource_flip(ResourceFlipProc proc, const OSType* types) {
  rm().flip = proc;
  rm().flip_types = types;
}

OSErr ResError() { return rm().error; }
OSErr set_res_error(OSErr err) { return set_error(err); }

short open_resource_file_at(const std::string& path, SignedByte permission) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) {
    set_error(errno == ENOENT ? fnfErr : ioErr);
    return -1;
  }
  // A file already open under the same device and inode returns its refnum without reopening it or
  // changing the current file.
  for (auto& open : rm().chain) {
    if (open->device == status.st_dev && open->inode == status.st_ino) {
      set_error(noErr);
      return open->refnum;
    }
  }
  // fsRdPerm opens read-only and every other permission read-write; only fsCurPerm falls back to
  // read-only when access is denied.
  bool writable = permission != fsRdPerm;
  int fd = open(path.c_str(), writable ? O_RDWR : O_RDONLY);
  if (fd < 0 && permission == fsCurPerm && errno == EACCES) {
    writable = false;
    fd = open(path.c_str(), O_RDONLY);
  }
  if (fd < 0) {
    set_error(errno == EACCES ? permErr : ioErr);
    return -1;
  }
  ResourceMapRecord map;
  if (OSErr err = read_resource_map(fd, &map)) {
    close(fd);
    set_error(err);
    return -1;
  }
  auto file = std::make_unique<OpenResourceFile>();
  file->refnum = new_refnum();
  file->path = path;
  file->fd = fd;
  // A map marked mapReadOnly is never written, whatever the descriptor allows.
  file->writable = writable && !(map.attributes & mapReadOnly);
  file->attributes = map.attributes;
  note_identity(*file);
  for (ResourceTypeRecord& type : map.types) {
    auto* entries = entries_of(*file, type.type);
    // A type listed twice in the map is merged into one list.
    if (!entries) entries = &file->types.emplace_back(type.type, std::vector<std::unique_ptr<ResourceEntry>>{}).second;
    for (ResourceRecord& record : type.resources) {
      record.attributes &= ~resChanged;
      entries->push_back(new_entry(file.get(), type.type, record, true));
    }
  }
  OpenResourceFile& opened = *file;
  rm().chain.push_back(std::move(file));
  // The new file goes at the newest end of the chain and becomes current.
  rm().current = opened.refnum;
  // Preloading runs after the file is in the chain; a resource whose load fails keeps an empty
  // handle and can be loaded later.
  if (rm().load) {
    for (auto& [type, entries] : opened.types)
      for (auto& entry : entries)
        if (entry->record.attributes & resPreload) handle_for(*entry, true);
  }
  set_error(noErr);
  return opened.refnum;
}

OSErr create_resource_file_at(const std::string& path) {
  struct stat status;
  // An existing empty file may be replaced, but one with contents gives dupFNErr; the new file has
  // no types and is not opened.
  if (stat(path.c_str(), &status) == 0 && status.st_size > 0) return set_error(dupFNErr);
  ResourceMapRecord empty;
  auto no_data = [](ResType, const ResourceRecord&, std::vector<uint8_t>*) { return noErr; };
  return set_error(write_resource_file(path, &empty, no_data, nullptr));
}

OSErr open_system_resource_files(const std::string& folder) {
  // The first file opens read-only and the second may open writable; the first failure stops the
  // sequence and returns its ResError.
  if (open_resource_file_at(folder + "/ASIPORT.RSR", fsRdPerm) < 0) return ResError();
  if (open_resource_file_at(folder + "/TARNWICK.RSR", fsCurPerm) < 0) return ResError();
  return noErr;
}

short CurResFile() {
  set_error(noErr);
  return rm().current;
}

void UseResFile(short refNum) {
  if (!file_of(refNum)) {
    set_error(resFNotFound);
    return;
  }
  rm().current = refNum;
  set_error(noErr);
}

void UpdateResFile(short refNum) {
  OpenResourceFile* file = resource_file_or_error(refNum);
  if (!file) return;
  // Nothing is written for an unchanged or read-only file; a write error becomes ResError.
  set_error(file->changed && file->writable ? write_file(*file) : OSErr(noErr));
}

void CloseResFile(short refNum) {
  OpenResourceFile* file = resource_file_or_error(refNum);
  if (!file) return;
  // A file whose changes cannot be written stays open, so that nothing is lost.
  if (file->changed && file->writable) {
    if (OSErr err = write_file(*file)) {
      set_error(err);
      return;
    }
  }
  // Handles are disposed because their entries go with the file.
  for (auto& [type, entries] : file->types) {
    for (auto& entry : entries) {
      if (!entry->handle) continue;
      Handle h = entry->handle;
      forget_handle(*entry);
      DisposeHandle(h);
    }
  }
  close(file->fd);
  auto& chain = rm().chain;
  size_t index = 0;
  while (chain[index].get() != file) ++index;
  // Closing the current file makes the next older one current, or 0 when it was the oldest; with
  // chain [1, 2, 3] and 2 current, closing 2 makes 1 current.
  if (rm().current == refNum) rm().current = index > 0 ? chain[index - 1]->refnum : 0;
  chain.erase(chain.begin() + long(index));
  set_error(noErr);
}

short HomeResFile(Handle theResource) {
  ResourceEntry* entry = entry_of(theResource);
  set_error(entry ? noErr : resNotFound);
  return entry ? entry->file->refnum : -1;
}

// Changes only whether later gets load data, and leaves ResError as it is.
void SetResLoad(Boolean load) { rm().load = load; }

namespace {

using Match = bool (*)(const ResourceEntry&, const void* key);

ResourceEntry* find_in(OpenResourceFile& file, ResType type, Match match, const void* key) {
  auto* entries = entries_of(file, type);
  if (!entries) return nullptr;
  for (auto& entry : *entries)
    if (match(*entry, key)) return entry.get();
  return nullptr;
}

bool match_id(const ResourceEntry& entry, const void* key) { return entry.record.id == *static_cast<const short*>(key); }
bool match_name(const ResourceEntry& entry, const void* key) {
  return same_name(entry.record.name, static_cast<ConstStr255Param>(key));
}

// Across the chain the first file with a match wins, so a newer file hides the same type and id in
// older ones; otherwise only the current file is searched.
Handle get_resource(ResType type, bool whole_chain, Match match, const void* key) {
  ResourceEntry* found = nullptr;
  if (whole_chain) {
    walk_chain([&](OpenResourceFile& file) {
      found = find_in(file, type, match, key);
      return found == nullptr;
    });
  } else if (OpenResourceFile* file = file_of(rm().current)) {
    found = find_in(*file, type, match, key);
  }
  if (!found) {
    set_error(resNotFound);
    return nullptr;
  }
  // With loading off, the handle comes back empty.
  return handle_for(*found, rm().load);
}

// The index-th (from 1) resource of the type along the files visited.
Handle get_indexed(ResType type, short index, bool whole_chain) {
  ResourceEntry* found = nullptr;
  // remaining counts down across the files: index 5, with 3 of the type in the current file and 4
  // in the next, gives the next file's second entry. Indexes below 1 find nothing.
  long remaining = index;
  auto visit = [&](OpenResourceFile& file) {
    auto* entries = entries_of(file, type);
    if (entries && remaining >= 1 && remaining <= long(entries->size())) {
      found = (*entries)[size_t(remaining - 1)].get();
      return false;
    }
    if (entries) remaining -= long(entries->size());
    return true;
  };
  if (whole_chain) walk_chain(visit);
  else if (OpenResourceFile* file = file_of(rm().current)) visit(*file);
  if (!found) {
    set_error(resNotFound);
    return nullptr;
  }
  return handle_for(*found, rm().load);
}

short count_resources(ResType type, bool whole_chain) {
  long count = 0;
  auto visit = [&](OpenResourceFile& file) {
    if (auto* entries = entries_of(file, type)) count += long(entries->size());
    return true;
  };
  if (whole_chain) walk_chain(visit);
  else if (OpenResourceFile* file = file_of(rm().current)) visit(*file);
  set_error(noErr);
  // The total is clamped so it fits a short.
  return short(count < 32767 ? count : 32767);
}

// The distinct types of the files visited, in the order they are met.
std::vector<ResType> types_of(bool whole_chain) {
  std::vector<ResType> types;
  auto visit = [&](OpenResourceFile& file) {
    for (auto& [type, entries] : file.types)
      if (!entries.empty() && std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
    return true;
  };
  if (whole_chain) walk_chain(visit);
  else if (OpenResourceFile* file = file_of(rm().current)) visit(*file);
  return types;
}

void get_indexed_type(ResType* type, short index, bool whole_chain) {
  std::vector<ResType> types = types_of(whole_chain);
  const bool inside = index >= 1 && size_t(index) <= types.size();
  if (type) *type = inside ? types[size_t(index - 1)] : 0;
  set_error(inside ? noErr : resNotFound);
}

bool id_in_use(ResType type, short id, bool whole_chain) {
  bool used = false;
  auto visit = [&](OpenResourceFile& file) {
    used = find_in(file, type, match_id, &id) != nullptr;
    return !used;
  };
  if (whole_chain) walk_chain(visit);
  else if (OpenResourceFile* file = file_of(rm().current)) visit(*file);
  return used;
}

// A positive id not yet used, drawn at random as the toolbox does, so that callers that want
// an id in some range can draw again.
short unique_id(ResType type, bool whole_chain) {
  // A linear congruential step draws each candidate; (seed >> 16) % 32767 + 1 keeps ids within 1
  // to 32767. After a million ids already in use, it gives up with addResFailed and returns 0.
  uint32_t& seed = rm().unique_seed;
  for (int attempt = 0; attempt < 1000000; ++attempt) {
    seed = seed * 1103515245u + 12345u;
    const short id = short(((seed >> 16) % 32767) + 1);
    if (!id_in_use(type, id, whole_chain)) {
      set_error(noErr);
      return id;
    }
  }
  set_error(addResFailed);
  return 0;
}

}  // namespace

Handle GetResource(ResType theType, short theID) { return get_resource(theType, true, match_id, &theID); }
Handle Get1Resource(ResType theType, short theID) { return get_resource(theType, false, match_id, &theID); }
Handle GetNamedResource(ResType theType, ConstStr255Param name) {
  return get_resource(theType, true, match_name, name);
}
Handle Get1NamedResource(ResType theType, ConstStr255Param name) {
  return get_resource(theType, false, match_name, name);
}
Handle GetIndResource(ResType theType, short index) { return get_indexed(theType, index, true); }
Handle Get1IndResource(ResType theType, short index) { return get_indexed(theType, index, false); }
short CountResources(ResType theType) { return count_resources(theType, true); }
short Count1Resources(ResType theType) { return count_resources(theType, false); }
short CountTypes() {
  set_error(noErr);
  return short(types_of(true).size());
}
short Count1Types() {
  set_error(noErr);
  return short(types_of(false).size());
}
void GetIndType(ResType* theType, short index) { get_indexed_type(theType, index, true); }
void Get1IndType(ResType* theType, short index) { get_indexed_type(theType, index, false); }
short UniqueID(ResType theType) { return unique_id(theType, true); }
short Unique1ID(ResType theType) { return unique_id(theType, false); }

// Loads even when SetResLoad is off; a handle already loaded is left as it is.
void LoadResource(Handle theResource) {
  ResourceEntry* entry = resource_entry_or_error(theResource);
  if (!entry) return;
  handle_for(*entry, true);
}

namespace {
// The entry of a resource that may leave memory; a changed, unwritten one may not (its change
// would be lost), nor a handle that is no resource. Sets ResError either way.
ResourceEntry* entry_to_let_go(Handle theResource) {
  ResourceEntry* entry = resource_entry_or_error(theResource);
  if (!entry) return nullptr;
  if (entry->record.attributes & resChanged) {
    set_error(resAttrErr);
    return nullptr;
  }
  return entry;
}
}  // namespace

// The entry stays, so a later get makes a new handle for it.
void ReleaseResource(Handle theResource) {
  ResourceEntry* entry = entry_to_let_go(theResource);
  if (!entry) return;
  forget_handle(*entry);
  DisposeHandle(theResource);
  set_error(noErr);
}

// The caller keeps the handle as an ordinary one, and the next get makes a fresh handle for the
// entry.
void DetachResource(Handle theResource) {
  ResourceEntry* entry = entry_to_let_go(theResource);
  if (!entry) return;
  forget_handle(*entry);
  HClrRBit(theResource);
  set_error(noErr);
}

void GetResInfo(Handle theResource, short* theID, ResType* theType, StringPtr name) {
  ResourceEntry* entry = resource_entry_or_error(theResource);
  if (!entry) return;
  if (theID) *theID = entry->record.id;
  if (theType) *theType = entry->type;
  // Names are at most 255 characters, so name needs room for 256 bytes.
  if (name) {
    name[0] = uint8_t(entry->record.name.size());
    std::memcpy(name + 1, entry->record.name.data(), entry->record.name.size());
  }
  set_error(noErr);
}

// A null name keeps the old one. Only the file is marked changed, so the data still comes from the
// file or an earlier WriteResource.
void SetResInfo(Handle theResource, short theID, ConstStr255Param name) {
  ResourceEntry* entry = resource_entry_or_error(theResource);
  if (!entry) return;
  if (entry->record.attributes & resProtected) {
    set_error(resAttrErr);
    return;
  }
  entry->record.id = theID;
  if (name) entry->record.name = name_of(name);
  entry->file->changed = true;
  set_error(noErr);
}

short GetResAttrs(Handle theResource) {
  ResourceEntry* entry = entry_of(theResource);
  set_error(entry ? noErr : resNotFound);
  return entry ? entry->record.attributes : 0;
}

void SetResAttrs(Handle theResource, short attrs) {
  ResourceEntry* entry = resource_entry_or_error(theResource);
  if (!entry) return;
  // resChanged is the Resource Manager's own: ChangedResource sets it, writing clears it.
  entry->record.attributes = uint8_t((attrs & ~resChanged) | (entry->record.attributes & resChanged));
  entry->file->changed = true;
  set_error(noErr);
}

namespace {
long stored_size(const ResourceEntry& entry) {
  if (entry.written) return long(entry.written->size());
  return entry.on_disk ? long(entry.record.data_length) : 0;
}
}  // namespace

long GetMaxResourceSize(Handle theResource) {
  ResourceEntry* entry = entry_of(theResource);
  if (!entry) {
    set_error(resNotFound);
    return -1;
  }
  set_error(noErr);
  // A purged or unloaded handle counts as 0, so the larger of memory and storage is reported.
  const long in_memory = *theResource ? GetHandleSize(theResource) : 0;
  return std::max(in_memory, stored_size(*entry));
}

long SizeResource(Handle theResource) {
  ResourceEntry* entry = entry_of(theResource);
  if (!entry) {
    set_error(resNotFound);
    return -1;
  }
  set_error(noErr);
  // A changed, loaded handle gives its own size; otherwise the size comes from WriteResource data
  // or the file.
  if ((entry->record.attributes & resChanged) && *theResource) return GetHandleSize(theResource);
  return stored_size(*entry);
}

void AddResource(Handle theData, ResType theType, short theID, ConstStr255Param name) {
  OpenResourceFile* file = file_of(rm().current);
  // The current file must be writable, and the handle must be valid and not already a resource.
  if (!file || !file->writable || !IsValidHandle(theData) || entry_of(theData)) {
    set_error(addResFailed);
    return;
  }
  auto* entries = entries_of(*file, theType);
  if (!entries) entries = &file->types.emplace_back(theType, std::vector<std::unique_ptr<ResourceEntry>>{}).second;
  ResourceRecord record;
  record.id = theID;
  record.name = name_of(name);
  // The new entry is not in the file yet; marking it changed makes the next write take its data
  // from the handle.
  auto& entry = entries->emplace_back(new_entry(file, theType, record, false));
  entry->handle = theData;
  rm().by_handle[theData] = entry.get();
  HSetRBit(theData);
  mark_changed(*entry);
  set_error(noErr);
}

void RemoveResource(Handle theResource) {
  ResourceEntry* entry = entry_of(theResource);
  if (!entry || !entry->file->writable || (entry->record.attributes & resProtected)) {
    set_error(rmvResFailed);
    return;
  }
  // The purge hold is released while the handle is still known, and the handle itself stays with
  // the caller, no longer marked as a resource.
  release_purge_hold(*entry);
  forget_handle(*entry);
  HClrRBit(theResource);
  OpenResourceFile& file = *entry->file;
  for (auto type = file.types.begin(); type != file.types.end(); ++type) {
    auto& entries = type->second;
    auto found = std::find_if(entries.begin(), entries.end(), [&](auto& e) { return e.get() == entry; });
    if (found == entries.end()) continue;
    entries.erase(found);
    // An emptied type is dropped from the file's list, and the loop stops at once because erase
    // invalidates type.
    if (entries.empty()) file.types.erase(type);
    break;
  }
  file.changed = true;
  set_error(noErr);
}

void ChangedResource(Handle theResource) {
  ResourceEntry* entry = resource_entry_or_error(theResource);
  if (!entry) return;
  if (entry->record.attributes & resProtected) {
    set_error(resAttrErr);
    return;
  }
  if (!entry->file->writable) {
    set_error(wrPermErr);
    return;
  }
  mark_changed(*entry);
  set_error(noErr);
}

void WriteResource(Handle theResource) {
  ResourceEntry* entry = resource_entry_or_error(theResource);
  if (!entry) return;
  // Only a changed, loaded resource has anything to write.
  if (!(entry->record.attributes & resChanged) || !*theResource) {
    set_error(noErr);
    return;
  }
  std::vector<uint8_t> bytes;
  if (OSErr err = file_order_data(*entry, &bytes)) {
    set_error(err);
    return;
  }
  // The bytes are kept in memory, not put on disk; file->changed stays set, so the file is
  // rewritten whole at UpdateResFile or CloseResFile, and the handle may be purged meanwhile
  // because later loads use these bytes.
  entry->written = std::move(bytes);
  entry->record.attributes &= ~resChanged;
  release_purge_hold(*entry);
  set_error(noErr);
}
