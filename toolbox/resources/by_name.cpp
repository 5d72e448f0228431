// The Resource Manager's calls that name files by volume, directory and name.
#include "toolbox/files.h"
#include "toolbox/resources.h"
#include "toolbox/resources/res_error.h"

namespace {

// A path that cannot be resolved makes its error the ResError and returns -1 without touching the
// chain; otherwise open_resource_file_at sets ResError itself.
short open_named(short vRefNum, long dirID, ConstStr255Param name, SignedByte permission) {
  std::string path;
  if (OSErr err = resolve_file_path(vRefNum, dirID, name, &path)) {
    set_res_error(err);
    return -1;
  }
  return open_resource_file_at(path, permission);
}

// A resolution failure leaves its error in ResError and creates nothing.
void create_named(short vRefNum, long dirID, ConstStr255Param name) {
  std::string path;
  if (OSErr err = resolve_file_path(vRefNum, dirID, name, &path)) {
    set_res_error(err);
    return;
  }
  create_resource_file_at(path);
}

}  // namespace

// fsCurPerm lets the open fall back to read-only when read-write access is denied.
short OpenResFile(ConstStr255Param fileName) { return open_named(0, 0, fileName, fsCurPerm); }
short HOpenResFile(short vRefNum, long dirID, ConstStr255Param fileName, SignedByte permission) {
  return open_named(vRefNum, dirID, fileName, permission);
}
// This call takes no directory, so 0 is passed for it.
short OpenRFPerm(ConstStr255Param fileName, short vRefNum, SignedByte permission) {
  return open_named(vRefNum, 0, fileName, permission);
}
void CreateResFile(ConstStr255Param fileName) { create_named(0, 0, fileName); }
void HCreateResFile(short vRefNum, long dirID, ConstStr255Param fileName) { create_named(vRefNum, dirID, fileName); }
