// Windows made from 'WIND' resources: bounds, definition, visible and close-box flags,
// reference value and title, big-endian.
#include <algorithm>

#include "toolbox/memory.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

namespace {
struct wind_template {
  Rect bounds;
  int16_t procID;
  bool visible;
  bool go_away;
  int32_t refCon;
  Str255 title;
};

int16_t be16(const Byte* p) { return int16_t(p[0] << 8 | p[1]); }

// False when the data is too short for its fields or its title.
bool read_wind(Handle h, wind_template* wind) {
  constexpr size_t title_at = 18;
  size_t size = size_t(GetHandleSize(h));
  auto data = reinterpret_cast<const Byte*>(*h);
  if (size <= title_at || size < title_at + 1 + data[title_at]) return false;
  wind->bounds = {be16(data), be16(data + 2), be16(data + 4), be16(data + 6)};
  wind->procID = be16(data + 8);
  wind->visible = data[10] != 0;
  wind->go_away = data[12] != 0;
  wind->refCon = int32_t(uint32_t(uint16_t(be16(data + 14))) << 16 | uint16_t(be16(data + 16)));
  std::copy(data + title_at, data + title_at + 1 + data[title_at], wind->title);
  return true;
}
}  // namespace

CWindowPtr GetNewCWindow(int16_t windowID, void* storage, WindowPtr behind) {
  Handle h = GetResource(four_cc("WIND"), windowID);
  if (!h || !*h) return nullptr;
  wind_template wind;
  bool read = read_wind(h, &wind);
  ReleaseResource(h);
  if (!read) return nullptr;
  return NewCWindow(storage, &wind.bounds, wind.title, wind.visible, wind.procID, behind, wind.go_away, wind.refCon);
}

WindowPtr GetNewWindow(int16_t windowID, void* storage, WindowPtr behind) {
  return GetNewCWindow(windowID, storage, behind);
}
