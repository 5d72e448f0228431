// What each window shows, recomputed after every change of the list, and the repainting of
// what a change uncovers: frames in the Window Manager's port, content erased and added to
// the update region, the desktop filled with its pattern.
#include "toolbox/windows/definitions.h"
#include "toolbox/windows/window_list.h"

namespace {
// Paints a newly shown part of a window: the frame drawn, the content erased and, when asked,
// added to the update region.
void paint_window_area(WindowPeek w, RgnHandle area, bool add_to_update) {
  RgnHandle content = NewRgn();
  if (!content) return;
  // paint_frame draws only where area lies outside contRgn, so the frame never paints over
  // content.
  paint_frame(w, area);
  // The part inside the content is erased through the Window Manager's port clipped to it.
  SectRgn(area, w->contRgn, content);
  if (!EmptyRgn(content)) {
    in_wmgr_port(content, [&] { EraseRgn(content); });
    if (add_to_update) UnionRgn(w->updateRgn, content, w->updateRgn);
  }
  DisposeRgn(content);
}

// The window's visible region: its visible content, in its port's local coordinates.
void set_vis(WindowPeek w, RgnHandle visible_structure) {
  RgnHandle vis = w->port.visRgn;
  if (!vis) return;
  // Keeping only the content part of the global visible structure, then moving it by the port's
  // offset, makes it local: with local (0, 0) at global h 100, v 40, it moves by (-100, -40).
  SectRgn(visible_structure, w->contRgn, vis);
  Point offset = port_global_offset(&w->port);
  OffsetRgn(vis, int16_t(-offset.h), int16_t(-offset.v));
}
}  // namespace

RgnHandle visible_structure(WindowPeek w) {
  visible_parts parts = compute_visible_parts();
  RgnHandle found = nullptr;
  for (auto& [window, region] : parts.windows) {
    // swap hands the region to the caller and leaves null in parts, so only the others are
    // disposed; a window not in the list yields null.
    if (window == w) std::swap(found, region);
  }
  dispose_visible_parts(parts);
  return found;
}

visible_parts compute_visible_parts() {
  window_manager& m = wm();
  // Walked front to back, the desk shrinks by each visible structure, so each window gets only
  // what no window in front covers; hidden windows get an empty region.
  visible_parts parts{{}, NewRgn()};
  if (!parts.desk) return parts;
  CopyRgn(m.gray, parts.desk);
  for (WindowPeek w = m.list; w; w = w->nextWindow) {
    RgnHandle region = NewRgn();
    if (!region) break;
    if (w->visible) {
      SectRgn(w->strucRgn, parts.desk, region);
      DiffRgn(parts.desk, w->strucRgn, parts.desk);
    }
    parts.windows.emplace_back(w, region);
  }
  return parts;
}

void dispose_visible_parts(visible_parts& parts) {
  for (auto& entry : parts.windows) DisposeRgn(entry.second);
  DisposeRgn(parts.desk);
  parts = {};
}

void paint_frame(WindowPeek w, RgnHandle where) {
  RgnHandle frame = NewRgn();
  if (!frame) return;
  DiffRgn(where, w->contRgn, frame);
  if (!EmptyRgn(frame)) in_wmgr_port(frame, [&] { draw_frame(*w); });
  DisposeRgn(frame);
}

void repaint_frame(WindowPeek w) {
  if (RgnHandle region = visible_structure(w)) {
    paint_frame(w, region);
    DisposeRgn(region);
  }
}

void paint_desk(RgnHandle where) {
  if (EmptyRgn(where)) return;
  in_wmgr_port(where, [&] { FillRgn(where, &qd.gray); });
}

void calc_all_vis() {
  visible_parts parts = compute_visible_parts();
  for (auto& [window, region] : parts.windows) set_vis(window, region);
  dispose_visible_parts(parts);
}

exposure_guard::exposure_guard() {
  visible_parts parts = compute_visible_parts();
  // The guard now owns these regions and the desk, and disposes them in its destructor.
  for (auto& [window, region] : parts.windows) before_.push_back({window, region, 0, 0, false, true});
  desk_before_ = parts.desk;
}

exposure_guard::shown* exposure_guard::find(WindowPeek window) {
  for (auto& entry : before_) {
    if (entry.window == window) return &entry;
  }
  return nullptr;
}

void exposure_guard::moved(WindowPeek window, int16_t dh, int16_t dv) {
  if (shown* entry = find(window)) {
    entry->dh = dh;
    entry->dv = dv;
  }
}

void exposure_guard::reshaped(WindowPeek window, bool update_new_content) {
  if (shown* entry = find(window)) {
    entry->reshaped = true;
    entry->update_new_content = update_new_content;
  }
}

void exposure_guard::redrawn(WindowPeek window) {
  // An empty old region makes all the window now shows count as exposed, so its whole visible
  // content is erased and added to the update region.
  if (shown* entry = find(window)) SetEmptyRgn(entry->region);
}

exposure_guard::~exposure_guard() {
  calc_all_vis();
  visible_parts after = compute_visible_parts();
  RgnHandle exposed = NewRgn();
  for (auto& [window, now] : after.windows) {
    if (!exposed) break;
    CopyRgn(now, exposed);
    if (shown* entry = find(window)) {
      RgnHandle kept = entry->region;
      if (entry->dh || entry->dv) {
        // What the window showed moves with it: its bits are copied where it shows them still.
        Rect from = (**kept).rgnBBox, to = from;
        // from is read before the region moves: for dh 20, dv 10, from {50, 60, 150, 260} gives to
        // {60, 80, 160, 280}, and the copy is clipped to what the window still shows.
        OffsetRgn(kept, entry->dh, entry->dv);
        OffsetRect(&to, entry->dh, entry->dv);
        SectRgn(kept, now, kept);
        const BitMap* screen = &wm().port.portBits;
        in_wmgr_port(kept, [&] { CopyBits(screen, screen, &from, &to, srcCopy, nullptr); });
      }
      // A reshaped window keeps only old content that is still content, so its frame is drawn
      // again wherever it shows.
      if (entry->reshaped) SectRgn(kept, window->contRgn, kept);
      DiffRgn(now, kept, exposed);
      paint_window_area(window, exposed, !entry->reshaped || entry->update_new_content);
    } else {
      paint_window_area(window, exposed, true);
    }
  }
  // Only desktop that a window covered before is filled.
  if (exposed && after.desk && desk_before_) {
    DiffRgn(after.desk, desk_before_, exposed);
    paint_desk(exposed);
  }
  DisposeRgn(exposed);
  dispose_visible_parts(after);
  for (auto& entry : before_) DisposeRgn(entry.region);
  DisposeRgn(desk_before_);
}

void PaintOne(WindowPtr window, RgnHandle clobbered) {
  WindowPeek w = peek(window);
  // A null window means the desktop: area starts empty and becomes the visible desktop within
  // clobbered.
  RgnHandle area = w ? visible_structure(w) : NewRgn();
  if (!area) return;
  if (w) {
    SectRgn(area, clobbered, area);
    paint_window_area(w, area, true);
  } else {
    visible_parts parts = compute_visible_parts();
    if (parts.desk) SectRgn(parts.desk, clobbered, area);
    dispose_visible_parts(parts);
    paint_desk(area);
  }
  DisposeRgn(area);
}

void PaintBehind(WindowPtr start, RgnHandle clobbered) {
  for (WindowPeek w = peek(start); w; w = w->nextWindow) PaintOne(as_window(w), clobbered);
  PaintOne(nullptr, clobbered);
}

void CalcVis(WindowPtr window) {
  WindowPeek w = peek(window);
  if (!w) return;
  if (RgnHandle region = visible_structure(w)) {
    set_vis(w, region);
    DisposeRgn(region);
  }
}

void CalcVisBehind(WindowPtr start, RgnHandle) {
  for (WindowPeek w = peek(start); w; w = w->nextWindow) CalcVis(as_window(w));
}

void ClipAbove(WindowPtr window) {
  window_manager& m = wm();
  if (!m.port_open) return;
  RgnHandle clip = m.port.clipRgn;
  // Changes the Window Manager's port clip whatever port is current: it is kept to the desktop,
  // less every visible window in front of this one, or less all of them if this one is not in the
  // list.
  SectRgn(clip, m.gray, clip);
  for (WindowPeek w = m.list; w && w != peek(window); w = w->nextWindow) {
    if (w->visible) DiffRgn(clip, w->strucRgn, clip);
  }
}
