/*
 * Opens a model file for reading and reads it in sequence through one File Manager parameter block
 * kept in a heap block. Opening stores the reference number and seeks to the start. Each read goes
 * on from the mark where the previous one stopped, so callers seek only to jump. Closing releases
 * both the file and the block. Every call is synchronous.
 */
#include "scene3d/model_file/file_block.h"

#include "toolbox/memory.h"

file_block* open_file_spec(const file_spec_record& spec) {
  auto* file = reinterpret_cast<file_block*>(NewPtrClear(sizeof(file_block)));
  if (!file) return nullptr;
  Str255 name;
  // Copies the Pascal string together with its length byte.
  BlockMoveData(spec.name, name, spec.name[0] + 1);
  HParamBlockRec open{};
  open.fileParam.ioNamePtr = name;
  open.fileParam.ioVRefNum = spec.volume;
  open.fileParam.ioDirID = spec.folder;
  open.ioParam.ioPermssn = fsRdPerm;
  if (PBHOpen(&open, false) != noErr) {
    // The block is freed when the open fails, so a null result leaves nothing to release.
    DisposePtr(reinterpret_cast<Ptr>(file));
    return nullptr;
  }
  file->pb.ioParam.ioRefNum = open.ioParam.ioRefNum;
  seek_file_block(file, 0);
  return file;
}

bool file_block_length(file_block* file, Size* length) {
  ParamBlockRec query{};
  query.ioParam.ioRefNum = file->pb.ioParam.ioRefNum;
  if (PBGetEOF(&query, false) != noErr) return false;
  *length = Size(reinterpret_cast<intptr_t>(query.ioParam.ioMisc));
  return true;
}

void seek_file_block(file_block* file, Size offset) {
  file->pb.ioParam.ioPosMode = fsFromStart;
  file->pb.ioParam.ioPosOffset = long(offset);
}

OSErr read_file_block(file_block* file, void* buffer, Size count) {
  IOParam& io = file->pb.ioParam;
  io.ioBuffer = static_cast<Ptr>(buffer);
  io.ioReqCount = long(count);
  const OSErr result = PBRead(&file->pb, false);
  // A short read is reported as eofErr even when PBRead itself returned noErr.
  const bool whole = io.ioActCount == long(count);
  // The next read goes on from where this one stopped.
  io.ioPosMode = fsAtMark;
  io.ioPosOffset = 0;
  if (result != noErr) return result;
  return whole ? noErr : eofErr;
}

OSErr close_file_block(file_block* file) {
  ParamBlockRec close{};
  close.ioParam.ioRefNum = file->pb.ioParam.ioRefNum;
  const OSErr result = PBClose(&close, false);
  DisposePtr(reinterpret_cast<Ptr>(file));
  return result;
}
