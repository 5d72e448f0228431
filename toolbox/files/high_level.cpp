// The high-level calls: each fills a cleared parameter block and makes the matching call.
#include <cstdint>
#include <cstring>

#include "toolbox/files.h"

namespace {

// Casts away const because the block's name field is a plain StringPtr.
StringPtr name_ptr(ConstStr255Param name) { return const_cast<StringPtr>(name); }

// A block cleared to its last byte: its variants are larger than the first.
ParamBlockRec cleared_block() {
  ParamBlockRec pb;
  std::memset(&pb, 0, sizeof pb);
  return pb;
}

// A cleared block naming a file or volume.
ParamBlockRec named_block(ConstStr255Param name, short vRefNum) {
  ParamBlockRec pb = cleared_block();
  pb.ioParam.ioNamePtr = name_ptr(name);
  pb.ioParam.ioVRefNum = vRefNum;
  return pb;
}

OSErr open_with(OSErr (*call)(ParmBlkPtr, Boolean), ConstStr255Param fileName, short vRefNum, short* refNum) {
  ParamBlockRec pb = named_block(fileName, vRefNum);
  // Asks for the current permission rather than a fixed read or write mode.
  pb.ioParam.ioPermssn = fsCurPerm;
  OSErr err = call(&pb, false);
  *refNum = pb.ioParam.ioRefNum;
  return err;
}

OSErr transfer(OSErr (*call)(ParmBlkPtr, Boolean), short refNum, long* count, const void* buffPtr) {
  ParamBlockRec pb = cleared_block();
  pb.ioParam.ioRefNum = refNum;
  pb.ioParam.ioBuffer = static_cast<Ptr>(const_cast<void*>(buffPtr));
  // count is in and out: the requested size goes in, and the actual count from ioActCount comes
  // back, also on error, so a short transfer is reported. fsAtMark continues from the current
  // mark, so successive reads move through the file.
  pb.ioParam.ioReqCount = *count;
  pb.ioParam.ioPosMode = fsAtMark;
  OSErr err = call(&pb, false);
  *count = pb.ioParam.ioActCount;
  return err;
}

}  // namespace

OSErr FSOpen(ConstStr255Param fileName, short vRefNum, short* refNum) {
  return open_with(PBOpen, fileName, vRefNum, refNum);
}

OSErr FSOpenRF(ConstStr255Param fileName, short vRefNum, short* refNum) {
  return open_with(PBOpenRF, fileName, vRefNum, refNum);
}

OSErr FSRead(short refNum, long* count, void* buffPtr) { return transfer(PBRead, refNum, count, buffPtr); }

OSErr FSWrite(short refNum, long* count, const void* buffPtr) { return transfer(PBWrite, refNum, count, buffPtr); }

OSErr FSClose(short refNum) {
  ParamBlockRec pb = cleared_block();
  pb.ioParam.ioRefNum = refNum;
  return PBClose(&pb, false);
}

OSErr GetEOF(short refNum, long* logEOF) {
  ParamBlockRec pb = cleared_block();
  pb.ioParam.ioRefNum = refNum;
  OSErr err = PBGetEOF(&pb, false);
  *logEOF = err == noErr ? long(reinterpret_cast<intptr_t>(pb.ioParam.ioMisc)) : 0;
  return err;
}

OSErr SetEOF(short refNum, long logEOF) {
  ParamBlockRec pb = cleared_block();
  pb.ioParam.ioRefNum = refNum;
  // The new length travels in the same pointer-sized field.
  pb.ioParam.ioMisc = reinterpret_cast<Ptr>(intptr_t(logEOF));
  return PBSetEOF(&pb, false);
}

OSErr GetFPos(short refNum, long* filePos) {
  ParamBlockRec pb = cleared_block();
  pb.ioParam.ioRefNum = refNum;
  OSErr err = PBGetFPos(&pb, false);
  *filePos = pb.ioParam.ioPosOffset;
  return err;
}

OSErr SetFPos(short refNum, short posMode, long posOff) {
  ParamBlockRec pb = cleared_block();
  pb.ioParam.ioRefNum = refNum;
  pb.ioParam.ioPosMode = posMode;
  pb.ioParam.ioPosOffset = posOff;
  return PBSetFPos(&pb, false);
}

OSErr Create(ConstStr255Param fileName, short vRefNum, OSType creator, OSType fileType) {
  ParamBlockRec pb = named_block(fileName, vRefNum);
  OSErr err = PBCreate(&pb, false);
  if (err != noErr) return err;
  // The same block is reused, so the name and volume carry over to PBSetFInfo. If it fails, the
  // file stays created and only the error is returned.
  pb.fileParam.ioFlFndrInfo.fdType = fileType;
  pb.fileParam.ioFlFndrInfo.fdCreator = creator;
  return PBSetFInfo(&pb, false);
}

OSErr FSDelete(ConstStr255Param fileName, short vRefNum) {
  ParamBlockRec pb = named_block(fileName, vRefNum);
  return PBDelete(&pb, false);
}

OSErr GetFInfo(ConstStr255Param fileName, short vRefNum, FInfo* fndrInfo) {
  ParamBlockRec pb = named_block(fileName, vRefNum);
  OSErr err = PBGetFInfo(&pb, false);
  if (err == noErr) *fndrInfo = pb.fileParam.ioFlFndrInfo;
  return err;
}

OSErr SetFInfo(ConstStr255Param fileName, short vRefNum, const FInfo* fndrInfo) {
  ParamBlockRec pb = named_block(fileName, vRefNum);
  // The caller's Finder info replaces the file's whole record.
  pb.fileParam.ioFlFndrInfo = *fndrInfo;
  return PBSetFInfo(&pb, false);
}

OSErr FlushVol(ConstStr255Param volName, short vRefNum) {
  ParamBlockRec pb = named_block(volName, vRefNum);
  return PBFlushVol(&pb, false);
}

OSErr GetVol(StringPtr volName, short* vRefNum) {
  ParamBlockRec pb = cleared_block();
  pb.ioParam.ioNamePtr = volName;
  OSErr err = PBGetVol(&pb, false);
  *vRefNum = pb.ioParam.ioVRefNum;
  return err;
}

OSErr SetVol(ConstStr255Param volName, short vRefNum) {
  ParamBlockRec pb = named_block(volName, vRefNum);
  return PBSetVol(&pb, false);
}
