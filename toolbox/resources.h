// Resource Manager: resource files in the classic layout, the chain of open files and the
// resources in them.
//
// A file's resources are its whole content here (no separate fork). Open files form a chain:
// the newest first, then older ones, down to the program's TARNWICK.RSR and the porting
// library's ASIPORT.RSR, which are opened first. Searches start at the current file
// (UseResFile) and go down the chain; the Get1/Count1 calls look at the current file only.
// Changes are kept in memory and written by UpdateResFile and CloseResFile, which write a
// complete new file and put it in place of the old one only when it is whole.
#pragma once

#include <string>

#include "toolbox/files.h"  // the access permissions (fsRdPerm ...)
#include "toolbox/types.h"

// Resource attributes.
enum : short {
  resSysHeap = 64,
  resPurgeable = 32,
  resLocked = 16,
  resProtected = 8,
  resPreload = 4,
  resChanged = 2,
};

// Resource file attributes.
enum : short { mapReadOnly = 128, mapCompact = 64, mapChanged = 32 };

// The program's byte-order conversion of its own resource types: called with direction 1
// (kResourceFlipToMemory) after a resource of a listed type is loaded and with 0
// (kResourceFlipToFile) on the copy that is written, with the type's index in the table, the
// data's size and the data. `types` is zero-terminated; a type listed twice uses its first index.
enum : short { kResourceFlipToFile = 0, kResourceFlipToMemory = 1 };
using ResourceFlipProc = void (*)(short direction, short type_index, long size, void* data);
void set_resource_flip(ResourceFlipProc proc, const OSType* types);

// Opening by volume, directory and name (the File Manager's naming). A file already open gives
// its reference number and does not become current; a newly opened one becomes current.
short OpenResFile(ConstStr255Param fileName);
short HOpenResFile(short vRefNum, long dirID, ConstStr255Param fileName, SignedByte permission);
short OpenRFPerm(ConstStr255Param fileName, short vRefNum, SignedByte permission);
void CreateResFile(ConstStr255Param fileName);  // dupFNErr when the file already has content
void HCreateResFile(short vRefNum, long dirID, ConstStr255Param fileName);

// Opening by POSIX path: the calls by volume and name come down to these. Returns the file's
// reference number, or -1 with ResError set.
short open_resource_file_at(const std::string& path, SignedByte permission);
OSErr create_resource_file_at(const std::string& path);

// Opens folder/ASIPORT.RSR (read-only) and then folder/TARNWICK.RSR (read/write when allowed)
// at the bottom of the chain; TARNWICK.RSR is the current file afterwards.
OSErr open_system_resource_files(const std::string& folder);

OSErr ResError();

// Files.
short CurResFile();
void UseResFile(short refNum);
void CloseResFile(short refNum);  // a file whose changes cannot be written stays open
void UpdateResFile(short refNum);
short HomeResFile(Handle theResource);

// Getting resources. With SetResLoad(false) the handles come back empty until LoadResource.
void SetResLoad(Boolean load);
Handle GetResource(ResType theType, short theID);
Handle Get1Resource(ResType theType, short theID);
Handle GetNamedResource(ResType theType, ConstStr255Param name);
Handle Get1NamedResource(ResType theType, ConstStr255Param name);
Handle GetIndResource(ResType theType, short index);
Handle Get1IndResource(ResType theType, short index);
short CountResources(ResType theType);
short Count1Resources(ResType theType);
short CountTypes();
short Count1Types();
void GetIndType(ResType* theType, short index);
void Get1IndType(ResType* theType, short index);
void LoadResource(Handle theResource);
void ReleaseResource(Handle theResource);  // refused (resAttrErr) while changed and unwritten
void DetachResource(Handle theResource);   // likewise

// Information.
void GetResInfo(Handle theResource, short* theID, ResType* theType, StringPtr name);
void SetResInfo(Handle theResource, short theID, ConstStr255Param name);  // name nullptr: kept
short GetResAttrs(Handle theResource);
void SetResAttrs(Handle theResource, short attrs);
long GetMaxResourceSize(Handle theResource);
long SizeResource(Handle theResource);
short UniqueID(ResType theType);
short Unique1ID(ResType theType);

// Changing files. A changed resource's handle is kept from purging until it is written.
void AddResource(Handle theData, ResType theType, short theID, ConstStr255Param name);
void RemoveResource(Handle theResource);
void ChangedResource(Handle theResource);
void WriteResource(Handle theResource);

// Strings: 'STR ' resources and items (from 1) of 'STR#' string lists.
StringHandle GetString(short stringID);
void GetIndString(Str255 theString, short strListID, short index);
