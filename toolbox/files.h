// File Manager: volumes, directories and files of the toolbox over POSIX folders and files.
//
// Volume references and directory ids map onto folders. The root "/" is volume -1, named
// "Root"; the program's folder (TARNWICK_HOME) is volume -2, named "Tarnwick". Directory id 2
// is a volume's root folder and 1 its parent; every other folder gets an id the first time it
// is seen, kept for the run. The default volume and directory start as the working directory.
//
// The calls are synchronous; a parameter block is cleared before use and ioResult holds the
// result too. A name that a call returns through ioNamePtr needs room for a Str255. Files
// have only a data fork: resource files are ordinary data files, so PBOpenRF and FSOpenRF
// open the same file as PBOpen. A file's type and creator come from its extension through the
// registered file-type table ('????' when unknown); SetFInfo keeps a new type and creator for
// the rest of the run, not on disk.
#pragma once

#include <string>
#include <vector>

#include "toolbox/types.h"

enum : long { fsRtParID = 1, fsRtDirID = 2 };

// Permissions of an access path.
enum : SInt8 { fsCurPerm = 0, fsRdPerm = 1, fsWrPerm = 2, fsRdWrPerm = 3, fsRdWrShPerm = 4 };

// Positioning modes of ioPosMode.
enum : short { fsAtMark = 0, fsFromStart = 1, fsFromLEOF = 2, fsFromMark = 3 };

// ioFlAttrib bits.
enum : SInt8 { kioFlAttribLockedMask = 0x01, kioFlAttribDirMask = 0x10, kioFlAttribFileOpenMask = SInt8(0x80) };

struct FInfo {
  OSType fdType;
  OSType fdCreator;
  UInt16 fdFlags;
  Point fdLocation;
  SInt16 fdFldr;
};

struct FXInfo {
  SInt16 fdIconID;
  SInt16 fdUnused[3];
  SInt8 fdScript;
  SInt8 fdXFlags;
  SInt16 fdComment;
  SInt32 fdPutAway;
};

struct DInfo {
  Rect frRect;
  UInt16 frFlags;
  Point frLocation;
  SInt16 frView;
};

struct DXInfo {
  Point frScroll;
  SInt32 frOpenChain;
  SInt8 frScript;
  SInt8 frXFlags;
  SInt16 frComment;
  SInt32 frPutAway;
};

// The fields every parameter block begins with.
struct ParamBlockHeader {
  void* qLink;
  short qType;
  short ioTrap;
  Ptr ioCmdAddr;
  ProcPtr ioCompletion;  // not called: every call is synchronous
  OSErr ioResult;
  StringPtr ioNamePtr;
  short ioVRefNum;
};

struct IOParam : ParamBlockHeader {
  short ioRefNum;
  SInt8 ioVersNum;
  SInt8 ioPermssn;
  Ptr ioMisc;
  Ptr ioBuffer;
  long ioReqCount;
  long ioActCount;
  short ioPosMode;
  long ioPosOffset;
};

struct FileParam : ParamBlockHeader {
  short ioFRefNum;
  SInt8 ioFVersNum;
  SInt8 filler1;
  short ioFDirIndex;
  SInt8 ioFlAttrib;
  SInt8 ioFlVersNum;
  FInfo ioFlFndrInfo;
  unsigned long ioFlNum;
  unsigned short ioFlStBlk;
  long ioFlLgLen;
  long ioFlPyLen;
  unsigned short ioFlRStBlk;
  long ioFlRLgLen;
  long ioFlRPyLen;
  unsigned long ioFlCrDat;
  unsigned long ioFlMdDat;
};

struct VolumeParam : ParamBlockHeader {
  long filler2;
  short ioVolIndex;
  unsigned long ioVCrDate;
  unsigned long ioVLsBkUp;
  unsigned short ioVAtrb;
  unsigned short ioVNmFls;
  unsigned short ioVDirSt;
  short ioVBlLn;
  unsigned short ioVNmAlBlks;
  long ioVAlBlkSiz;
  long ioVClpSiz;
  unsigned short ioAlBlSt;
  unsigned long ioVNxtFNum;
  unsigned short ioVFrBlk;
};

union ParamBlockRec {
  IOParam ioParam;
  FileParam fileParam;
  VolumeParam volumeParam;
};
using ParmBlkPtr = ParamBlockRec*;

// The hierarchical forms add the directory id.
struct HFileParam : ParamBlockHeader {
  short ioFRefNum;
  SInt8 ioFVersNum;
  SInt8 filler1;
  short ioFDirIndex;
  SInt8 ioFlAttrib;
  SInt8 ioFlVersNum;
  FInfo ioFlFndrInfo;
  long ioDirID;
  unsigned short ioFlStBlk;
  long ioFlLgLen;
  long ioFlPyLen;
  unsigned short ioFlRStBlk;
  long ioFlRLgLen;
  long ioFlRPyLen;
  unsigned long ioFlCrDat;
  unsigned long ioFlMdDat;
};

using HVolumeParam = VolumeParam;  // the fields the calls here answer

union HParamBlockRec {
  IOParam ioParam;
  HFileParam fileParam;
  HVolumeParam volumeParam;
};
using HParmBlkPtr = HParamBlockRec*;

// Catalog information of a file or a folder.
struct HFileInfo : ParamBlockHeader {
  short ioFRefNum;
  SInt8 ioFVersNum;
  SInt8 filler1;
  short ioFDirIndex;
  SInt8 ioFlAttrib;
  SInt8 ioACUser;
  FInfo ioFlFndrInfo;
  long ioDirID;
  unsigned short ioFlStBlk;
  long ioFlLgLen;
  long ioFlPyLen;
  unsigned short ioFlRStBlk;
  long ioFlRLgLen;
  long ioFlRPyLen;
  unsigned long ioFlCrDat;
  unsigned long ioFlMdDat;
  unsigned long ioFlBkDat;
  FXInfo ioFlXFndrInfo;
  long ioFlParID;
  long ioFlClpSiz;
};

struct DirInfo : ParamBlockHeader {
  short ioFRefNum;
  SInt8 ioFVersNum;
  SInt8 filler1;
  short ioFDirIndex;
  SInt8 ioFlAttrib;
  SInt8 ioACUser;
  DInfo ioDrUsrWds;
  long ioDrDirID;
  unsigned short ioDrNmFls;
  short filler3[23];  // up to the dates of HFileInfo, whose lengths are wider here
  unsigned long ioDrCrDat;
  unsigned long ioDrMdDat;
  unsigned long ioDrBkDat;
  DXInfo ioDrFndrInfo;
  long ioDrParID;
};

// The directory id, dates and parent id stand at the same places in both forms, so that a
// program may read either form's fields.
union CInfoPBRec {
  HFileInfo hFileInfo;
  DirInfo dirInfo;
};
using CInfoPBPtr = CInfoPBRec*;

struct WDPBRec : ParamBlockHeader {
  short filler1;
  short ioWDIndex;
  long ioWDProcID;
  short ioWDVRefNum;
  short filler2[7];
  long ioWDDirID;
};
using WDPBPtr = WDPBRec*;

struct FCBPBRec : ParamBlockHeader {
  short ioRefNum;
  short filler;
  short ioFCBIndx;
  short filler1;
  long ioFCBFlNm;
  short ioFCBFlags;
  unsigned short ioFCBStBlk;
  long ioFCBEOF;
  long ioFCBPLen;
  long ioFCBCrPs;
  short ioFCBVRefNum;
  long ioFCBClpSiz;
  long ioFCBParID;
};
using FCBPBPtr = FCBPBRec*;

// A file named by its volume, parent directory and name.
struct FSSpec {
  short vRefNum;
  long parID;
  Str63 name;
};

// --- Paths, volumes and directories.

// The POSIX path of the object that (vRefNum, dirID, name) names: name may be empty (the
// directory itself), a leaf name, a partial pathname (":a:b") or a full one ("Volume:a:b");
// ':' inside a Mac name maps to '/' on disk and back. Windows-form paths ("C:\\dir\\file")
// are translated. Returns noErr, nsvErr, dirNFErr, bdNamErr.
OSErr resolve_file_path(short vRefNum, long dirID, ConstStr255Param name, std::string* path);

// Sets up the volume table afresh: the program's folder (home; empty for none) and the
// default directory. The first File Manager call does this from TARNWICK_HOME and the
// working directory when nothing has.
void init_file_manager(const std::string& home, const std::string& default_directory);

// Volume information by ioVolIndex (> 0), else by the volume of ioNamePtr ("Name:") or
// ioVRefNum. Allocation blocks are counted in 16 bits, so the block size grows with the disk;
// ioVAtrb has the software-lock bit 0x8000 on a read-only file system. Dates and the counts
// of files and folders are 0: nothing here keeps them.
OSErr PBGetVInfo(ParmBlkPtr pb, Boolean async);
OSErr PBHGetVInfo(HParmBlkPtr pb, Boolean async);
OSErr PBFlushVol(ParmBlkPtr pb, Boolean async);

// The default volume: PBGetVol answers its reference (a working directory when one was set)
// and name; PBHGetVol adds the directory id. PBSetVol and PBHSetVol set it.
OSErr PBGetVol(ParmBlkPtr pb, Boolean async);
OSErr PBSetVol(ParmBlkPtr pb, Boolean async);
OSErr PBHGetVol(WDPBPtr pb, Boolean async);
OSErr PBHSetVol(WDPBPtr pb, Boolean async);

// Working directories: a number standing for (ioVRefNum, ioWDDirID); PBGetWDInfo answers
// the volume and directory of ioVRefNum, or of the ioWDIndex-th open one.
OSErr PBOpenWD(WDPBPtr pb, Boolean async);
OSErr PBGetWDInfo(WDPBPtr pb, Boolean async);

// --- Files and folders by name.

OSErr PBCreate(ParmBlkPtr pb, Boolean async);
OSErr PBHCreate(HParmBlkPtr pb, Boolean async);
OSErr PBDelete(ParmBlkPtr pb, Boolean async);  // fBsyErr while the file is open
OSErr PBHDelete(HParmBlkPtr pb, Boolean async);
// ioFDirIndex > 0 asks for the n-th file of the directory instead of the named one.
OSErr PBGetFInfo(ParmBlkPtr pb, Boolean async);
OSErr PBHGetFInfo(HParmBlkPtr pb, Boolean async);
OSErr PBSetFInfo(ParmBlkPtr pb, Boolean async);
OSErr PBHSetFInfo(HParmBlkPtr pb, Boolean async);
// ioFDirIndex > 0: the n-th entry of the directory (files and folders, by name);
// 0: the entry named; < 0: the directory itself. The entry's id replaces ioDirID (a file's
// number, a folder's directory id), so a walk sets ioDirID again before each call.
OSErr PBGetCatInfo(CInfoPBPtr pb, Boolean async);

// --- Access paths.

OSErr PBOpen(ParmBlkPtr pb, Boolean async);
OSErr PBHOpen(HParmBlkPtr pb, Boolean async);
OSErr PBOpenRF(ParmBlkPtr pb, Boolean async);
OSErr PBHOpenRF(HParmBlkPtr pb, Boolean async);
OSErr PBClose(ParmBlkPtr pb, Boolean async);
// ioPosMode is fsAtMark, fsFromStart, fsFromLEOF or fsFromMark with ioPosOffset; afterwards
// ioActCount holds the bytes moved and ioPosOffset the new mark. A read that meets the end
// of the file answers eofErr with the bytes it did read.
OSErr PBRead(ParmBlkPtr pb, Boolean async);
OSErr PBWrite(ParmBlkPtr pb, Boolean async);
OSErr PBGetEOF(ParmBlkPtr pb, Boolean async);  // the length in ioMisc
OSErr PBSetEOF(ParmBlkPtr pb, Boolean async);
OSErr PBGetFPos(ParmBlkPtr pb, Boolean async);
OSErr PBSetFPos(ParmBlkPtr pb, Boolean async);
// Information on ioRefNum, or on the ioFCBIndx-th open file when that is above 0.
OSErr PBGetFCBInfo(FCBPBPtr pb, Boolean async);

// --- High-level calls.

OSErr FSOpen(ConstStr255Param fileName, short vRefNum, short* refNum);
OSErr FSOpenRF(ConstStr255Param fileName, short vRefNum, short* refNum);
OSErr FSRead(short refNum, long* count, void* buffPtr);
OSErr FSWrite(short refNum, long* count, const void* buffPtr);
OSErr FSClose(short refNum);
OSErr GetEOF(short refNum, long* logEOF);
OSErr SetEOF(short refNum, long logEOF);
OSErr GetFPos(short refNum, long* filePos);
OSErr SetFPos(short refNum, short posMode, long posOff);
OSErr Create(ConstStr255Param fileName, short vRefNum, OSType creator, OSType fileType);
OSErr FSDelete(ConstStr255Param fileName, short vRefNum);
OSErr GetFInfo(ConstStr255Param fileName, short vRefNum, FInfo* fndrInfo);
OSErr SetFInfo(ConstStr255Param fileName, short vRefNum, const FInfo* fndrInfo);
OSErr FlushVol(ConstStr255Param volName, short vRefNum);
OSErr GetVol(StringPtr volName, short* vRefNum);
OSErr SetVol(ConstStr255Param volName, short vRefNum);

// --- File types.

// A row of the program's file-type table: the Mac type of files with that extension
// (without the dot, compared without case) and the creator they are given.
struct FileTypeRow {
  OSType type;
  const char* extension;
  OSType creator;
};
void register_file_types(const FileTypeRow* table, int count);

// --- The program's launch.

// A POSIX path (absolute, or relative to the current folder) as a working directory on its
// folder, the file's type and its name; false when no such file can be reached.
bool file_reference_of_path(const std::string& path, short* working_directory, OSType* type, StringPtr name);

// The launch files for GetAppParms: the message (0 open, 1 print) and POSIX paths of files.
void set_launch_files(short message, const std::vector<std::string>& paths);
// The program's name, the application file's reference (0: the program's resources are not
// open through the File Manager) and a handle of the launch files: message (i16), count
// (i16), then for each file its volume as a working directory (i16), type (OSType), version
// (i16) and name (a length-prefixed string padded to an even length), in memory order.
void GetAppParms(StringPtr apName, short* apRefNum, Handle* apParam);
