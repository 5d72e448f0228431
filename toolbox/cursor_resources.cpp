// GetCursor and GetCCursor: cursor records made from the big-endian resource data.
#include <vector>

#include "toolbox/cursors.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {
// The Cursor record made for each CURS resource handle, so that every GetCursor of the same
// resource answers the same handle, as the resource itself would be. The record is made again
// from the resource's data at each call, so a handle that now holds another resource's data
// still answers that data.
struct made_cursor {
  Handle resource;
  CursHandle cursor;
};
std::vector<made_cursor>& made_cursors() {
  static std::vector<made_cursor> made;
  return made;
}

const Byte* bytes_of(Handle h) { return reinterpret_cast<const Byte*>(*h); }
}  // namespace

CursHandle GetCursor(short cursorID) {
  Handle resource = GetResource(four_cc("CURS"), cursorID);
  if (!resource || !*resource) return nullptr;
  Cursor record;
  if (!cursor_from_curs_data(bytes_of(resource), size_t(GetHandleSize(resource)), &record)) return nullptr;
  for (const made_cursor& made : made_cursors())
    if (made.resource == resource) {
      **made.cursor = record;
      return made.cursor;
    }
  auto cursor = reinterpret_cast<CursHandle>(NewHandle(sizeof(Cursor)));
  if (!cursor) return nullptr;
  **cursor = record;
  made_cursors().push_back({resource, cursor});
  return cursor;
}

CCrsrHandle GetCCursor(short crsrID) {
  Handle resource = GetResource(four_cc("crsr"), crsrID);
  if (!resource || !*resource) return nullptr;
  auto cursor = reinterpret_cast<CCrsrHandle>(NewHandle(sizeof(CCrsr)));
  if (!cursor) return nullptr;
  if (!ccursor_from_crsr_data(bytes_of(resource), size_t(GetHandleSize(resource)), *cursor)) {
    DisposeHandle(reinterpret_cast<Handle>(cursor));
    return nullptr;
  }
  return cursor;
}

void DisposeCCursor(CCrsrHandle cCrsr) { DisposeHandle(reinterpret_cast<Handle>(cCrsr)); }
