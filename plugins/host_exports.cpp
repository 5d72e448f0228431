// The memory and file calls of the host that modules link to while they are loaded. The
// program exports exactly these (host_exports.list).
#include <cstring>
#include <set>

#include "plugins/module_handles.h"
#include "plugins/plugin_interface.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

namespace {

// The name is copied into the caller's buffer, which must outlive the block, since the block keeps
// a pointer to it.
HParamBlockRec file_block(const file_specification* file, Str255 name) {
  std::memcpy(name, file->name, size_t(file->name[0]) + 1);
  HParamBlockRec block{};
  block.fileParam.ioNamePtr = name;
  block.fileParam.ioVRefNum = file->volume;
  block.fileParam.ioDirID = long(file->parent_folder);
  return block;
}

// Holds the handles modules made through host_new_handle and have not yet disposed of or handed
// over.
std::set<Handle>& module_handles() {
  static std::set<Handle> handles;
  return handles;
}

}  // namespace

bool is_module_handle(Handle handle) { return handle && module_handles().count(handle) != 0; }

// The host takes ownership of the handle: once erased, host_dispose_handle ignores it. The answer
// is true only for a handle the set held.
bool adopt_module_handle(Handle handle) { return handle && module_handles().erase(handle) != 0; }

extern "C" {

// A negative size gives nullptr without calling NewPtr.
void* host_new_pointer(int32_t size) { return size < 0 ? nullptr : NewPtr(size); }
void host_dispose_pointer(void* pointer) {
  if (pointer) DisposePtr(static_cast<Ptr>(pointer));
}
// Only handles made here enter the set, so host_dispose_handle can refuse any other handle.
void** host_new_handle(int32_t size) {
  Handle handle = size < 0 ? nullptr : NewHandle(size);
  if (handle) module_handles().insert(handle);
  return reinterpret_cast<void**>(handle);
}
// Only a handle the module made and still holds: not the host's own, nor one it handed over.
void host_dispose_handle(void** handle) {
  if (adopt_module_handle(reinterpret_cast<Handle>(handle))) DisposeHandle(reinterpret_cast<Handle>(handle));
}
// A null handle gives size 0.
int32_t host_handle_size(void** handle) { return handle ? int32_t(GetHandleSize(reinterpret_cast<Handle>(handle))) : 0; }
// The result of the resize is read back through MemError.
int16_t host_set_handle_size(void** handle, int32_t size) {
  if (!handle || size < 0) return paramErr;
  SetHandleSize(reinterpret_cast<Handle>(handle), size);
  return MemError();
}
void host_lock_handle(void** handle) {
  if (handle) HLock(reinterpret_cast<Handle>(handle));
}
void host_unlock_handle(void** handle) {
  if (handle) HUnlock(reinterpret_cast<Handle>(handle));
}

int16_t host_open_file(const file_specification* file, int8_t permission, int16_t* reference) {
  if (!file || !reference) return paramErr;
  Str255 name;
  HParamBlockRec block = file_block(file, name);
  block.ioParam.ioPermssn = permission;
  const OSErr error = PBHOpen(&block, false);
  *reference = error == noErr ? block.ioParam.ioRefNum : 0;
  return error;
}

// Creates the file, reads its Finder information into a fresh block, then writes the creator and
// type.
int16_t host_create_file(const file_specification* file, uint32_t creator, uint32_t file_type) {
  if (!file) return paramErr;
  Str255 name;
  HParamBlockRec block = file_block(file, name);
  if (const OSErr error = PBHCreate(&block, false); error != noErr) return error;
  block = file_block(file, name);
  if (const OSErr error = PBHGetFInfo(&block, false); error != noErr) return error;
  block.fileParam.ioFlFndrInfo.fdCreator = creator;
  block.fileParam.ioFlFndrInfo.fdType = file_type;
  // Set again before the set call so the block names the parent folder once more.
  block.fileParam.ioDirID = long(file->parent_folder);
  return PBHSetFInfo(&block, false);
}

// *count is the byte count to read; on return it holds the bytes actually read, even when an error
// such as end of file is returned.
int16_t host_read_file(int16_t reference, int32_t* count, void* buffer) {
  if (!count || !buffer || *count < 0) return paramErr;
  long bytes = *count;
  const OSErr error = FSRead(reference, &bytes, buffer);
  *count = int32_t(bytes);
  return error;
}

// As with reading, *count returns the bytes actually written.
int16_t host_write_file(int16_t reference, int32_t* count, const void* buffer) {
  if (!count || !buffer || *count < 0) return paramErr;
  long bytes = *count;
  const OSErr error = FSWrite(reference, &bytes, buffer);
  *count = int32_t(bytes);
  return error;
}

int16_t host_file_length(int16_t reference, int32_t* length) {
  if (!length) return paramErr;
  long bytes = 0;
  const OSErr error = GetEOF(reference, &bytes);
  *length = int32_t(bytes);
  return error;
}

int16_t host_close_file(int16_t reference) { return FSClose(reference); }

}  // extern "C"
