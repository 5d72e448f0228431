// String resources: 'STR ' (one length-prefixed string) and 'STR#' (a 16-bit count, then the
// length-prefixed strings one after another).
#include <cstring>

#include "toolbox/memory.h"
#include "toolbox/resources.h"
#include "toolbox/resources/big_endian.h"

StringHandle GetString(short stringID) {
  return reinterpret_cast<StringHandle>(GetResource(four_cc("STR "), stringID));
}

void GetIndString(Str255 theString, short strListID, short index) {
  theString[0] = 0;
  Handle list = GetResource(four_cc("STR#"), strListID);
  if (!list || !*list) return;
  const auto* data = reinterpret_cast<const uint8_t*>(*list);
  const long size = GetHandleSize(list);
  if (size < 2 || index < 1 || index > read_be16(data)) return;
  long at = 2;
  for (short item = 1; item < index; ++item) {
    if (at >= size) return;
    at += 1 + data[at];
  }
  if (at >= size || at + 1 + data[at] > size) return;
  std::memcpy(theString, data + at, size_t(1 + data[at]));
}
