/*
 * Reads and changes the frame's desktop placement through the current host's operations, any of
 * which may be absent. Without a host or the operation, a read gives an all-zero placement and a
 * change does nothing.
 */
#include "platform/win32/frame_placement.h"

#include "toolbox/host/host.h"

frame_placement get_frame_placement() {
  const host_ops* host = host_current();
  if (host == nullptr || host->frame == nullptr) return {};
  host_frame frame{};
  host->frame(&frame);
  return {frame.rect, frame.minimised, frame.maximised};
}

void set_frame_rect(const Rect& rect) {
  const host_ops* host = host_current();
  if (host != nullptr && host->place_frame != nullptr) host->place_frame(rect);
}

void maximise_frame() {
  const host_ops* host = host_current();
  if (host != nullptr && host->maximise_frame != nullptr) host->maximise_frame();
}
