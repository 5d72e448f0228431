// The pop-out of the selection tool's sub-modes: a row of cells beside the tool icon, the
// current sub-mode first, chosen by releasing the button over a cell.
#include <algorithm>
#include <cstring>

#include "imagestore/windows/current_tool.h"
#include "palettes/control_tables.h"
#include "palettes/object_looks.h"
#include "palettes/pics.h"
#include "palettes/tool_selection.h"
#include "shell/pixel_maps.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

// Cells start every 28 pixels but their frames are 30 wide, so neighbouring 2-pixel frames share
// one divider; the popout is 2 + 28 x count pixels wide.
constexpr int16_t cell_pitch = 28, cell_width = 30, popout_height = 30, popout_inset = 3, frame_thickness = 2;

void fill_white(const Rect& r) {
  ForeColor(whiteColor);
  PaintRect(&r);
  ForeColor(blackColor);
}

// Draws the sub-mode group's button picture for submode, inset 2 pixels from the top, the bottom
// and the cell's left divider. When the button, its pic or the picture is missing, the cell stays
// blank.
void draw_cell_picture(WindowPtr window, int16_t cell, int16_t submode) {
  radio_group_record* group = table_entry(palette_tables.radio_group_by_number, submode_group_number);
  palette_object* icon = find_group_button(group, submode);
  if (icon == nullptr) return;
  Handle pic = icon->radio_button_icon.picture.pic;
  if (pic == nullptr || !picture_present(pic)) return;
  // The PicHandle is made for this one draw and killed after it.
  PicHandle picture = pic_to_picture(pic);
  if (picture == nullptr) return;
  const Rect& port = window->portRect;
  const int16_t left = int16_t(port.left + cell_pitch * cell);
  const Rect inner = {int16_t(port.top + 2), int16_t(left + 2), int16_t(port.bottom - 2), int16_t(left + cell_pitch)};
  DrawPicture(picture, &inner);
  KillPicture(picture);
}

void draw_popout(WindowPtr window, int16_t count, int16_t current) {
  SetPort(window);
  EraseRect(&window->portRect);
  for (int16_t cell = 0; cell < count; ++cell) draw_cell_picture(window, cell, popout_cell_submode(cell, current));
  const Rect& port = window->portRect;
  // The bars and dividers are white like an unhighlighted cell frame, so redrawing a red frame in
  // white erases it. With count 2 the dividers fall at 0, 28 and 56, and the last one fills the
  // right edge of a 58-pixel window.
  fill_white({port.top, port.left, int16_t(port.top + frame_thickness), port.right});
  fill_white({int16_t(port.bottom - frame_thickness), port.left, port.bottom, port.right});
  for (int16_t i = 0; i <= count; ++i) {
    const int16_t left = int16_t(port.left + cell_pitch * i);
    fill_white({port.top, left, port.bottom, int16_t(left + frame_thickness)});
  }
}

}  // namespace

Rect tool_popout_rect(const Rect& icon_global, int16_t count) {
  Rect r = {int16_t(icon_global.top + popout_inset), int16_t(icon_global.left + popout_inset),
            int16_t(icon_global.top + popout_inset + popout_height),
            int16_t(icon_global.left + popout_inset + 2 + cell_pitch * count)};
  RgnHandle desktop = GetGrayRgn();
  RgnHandle outside = NewRgn();
  // Without both regions, the rectangle is returned unadjusted.
  if (desktop == nullptr || outside == nullptr) {
    if (outside != nullptr) DisposeRgn(outside);
    return r;
  }
  RectRgn(outside, &r);
  // outside becomes the part of the popout that lies on no screen.
  DiffRgn(outside, desktop, outside);
  if (!EmptyRgn(outside)) {
    const Rect box = (**outside).rgnBBox;
    bool moved = false;
    // When that part covers only the top, the popout moves down by its height, and likewise up,
    // right or left: a popout with top -5 on a desktop that starts at 0 moves down 5.
    if (box.top == r.top && box.bottom != r.bottom) {
      OffsetRect(&r, 0, int16_t(box.bottom - box.top));
      moved = true;
    } else if (box.bottom == r.bottom && box.top != r.top) {
      OffsetRect(&r, 0, int16_t(box.top - box.bottom));
      moved = true;
    }
    if (box.left == r.left && box.right != r.right) {
      OffsetRect(&r, int16_t(box.right - box.left), 0);
      moved = true;
    } else if (box.right == r.right && box.left != r.left) {
      OffsetRect(&r, int16_t(box.left - box.right), 0);
      moved = true;
    }
    // When no edge rule applies, as when the popout lies wholly off the desktop, it is kept below
    // the menu bar and left of the desktop's right edge.
    if (!moved) {
      const Rect whole = (**desktop).rgnBBox;
      if (r.top < whole.top + GetMBarHeight()) OffsetRect(&r, 0, int16_t(whole.top + GetMBarHeight() - r.top));
      if (r.right > whole.right) OffsetRect(&r, int16_t(whole.right - r.right), 0);
    }
  }
  DisposeRgn(outside);
  return r;
}

int16_t popout_cell_submode(int16_t cell, int16_t current) {
  // Cell 0 shows the current sub-mode, and the rest list the others in order, skipping it: with
  // current 1, cells 0, 1 and 2 give 1, 0 and 2.
  if (cell == 0) return current;
  return cell - 1 < current ? int16_t(cell - 1) : cell;
}

void draw_popout_cell_frame(WindowPtr window, int16_t cell, bool highlighted) {
  SetPort(window);
  const Rect& port = window->portRect;
  const int16_t left = int16_t(port.left + cell_pitch * cell);
  const Rect cell_rect = {port.top, left, port.bottom, int16_t(left + cell_width)};
  ForeColor(highlighted ? redColor : whiteColor);
  PenSize(frame_thickness, frame_thickness);
  FrameRect(&cell_rect);
  PenNormal();
  ForeColor(blackColor);
}

PicHandle pic_to_picture(Handle pic) {
  Rect frame;
  get_pic_rect(pic, &frame);
  // The frame's bottom and right serve as height and width, at 4 bytes to a pixel.
  const Size bytes = Size(frame.bottom) * frame.right * 4;
  Ptr pixels = NewPtr(bytes);
  if (pixels == nullptr) return nullptr;
  // The pixels go into a buffer of their own; the 32-bit pixmap points at it while the picture
  // records, and it is freed at the end.
  std::memcpy(pixels, pic_pixels(pic), size_t(bytes));
  CGrafPtr saved_port = nullptr;
  GDHandle saved_device = nullptr;
  // The saved GWorld is restored before the offscreen world is disposed.
  GetGWorld(&saved_port, &saved_device);
  GWorldPtr world = nullptr;
  PixMapHandle map = new_pixmap32_header();
  PicHandle picture = nullptr;
  if (map != nullptr && NewGWorld(&world, 32, &frame, nullptr, nullptr, 0) == noErr && world != nullptr) {
    SetGWorld(world, nullptr);
    ClipRect(&frame);
    picture = OpenPicture(&frame);
    if (picture != nullptr) {
      ForeColor(blackColor);
      BackColor(whiteColor);
      set_pixmap32_bounds(map, frame.bottom, frame.right, pixels);
      // The open picture records this CopyBits into the world; afterwards the world itself is
      // thrown away.
      CopyBits(reinterpret_cast<const BitMap*>(*map), &reinterpret_cast<GrafPtr>(world)->portBits, &frame, &frame,
               ditherCopy, nullptr);
      ClosePicture();
    }
    SetGWorld(saved_port, saved_device);
    DisposeGWorld(world);
  }
  if (map != nullptr) {
    // The pixmap is pointed at nothing before it is disposed; DisposePtr below frees the buffer.
    set_pixmap32_bounds(map, 0, 0, nullptr);
    DisposePixMap(map);
  }
  DisposePtr(pixels);
  // nullptr when the buffer, pixmap, world or picture cannot be made; otherwise the caller owns
  // the picture.
  return picture;
}

void tool_submode_popout() {
  if (current_tool != selection_tool) return;
  radio_group_record* tools = table_entry(palette_tables.radio_group_by_number, tool_group_number);
  palette_record* palette = table_entry(palette_tables.palette_by_number, tool_palette_number);
  if (tools == nullptr || tools->chosen == nullptr || palette == nullptr || palette->window == nullptr) return;
  constexpr int16_t count = 2;
  const int16_t current = get_tool6_submode();
  // LocalToGlobal works in the current port, so the palette window must be current to turn the
  // chosen icon's hit rectangle into global coordinates.
  SetPort(palette->window);
  Rect icon = tools->chosen->hit_rect;
  Point top_left = {icon.top, icon.left};
  LocalToGlobal(&top_left);
  OffsetRect(&icon, int16_t(top_left.h - icon.left), int16_t(top_left.v - icon.top));
  const Rect place = tool_popout_rect(icon, count);
  const unsigned char no_title[1] = {0};
  // The window is made hidden with a plain box and no title, in front of all windows, and is shown
  // at once.
  WindowPtr window = NewCWindow(nullptr, &place, no_title, false, plainDBox, in_front_of_all, false, 0);
  if (window == nullptr) return;
  ShowWindow(window);
  draw_popout(window, count, current);
  draw_popout_cell_frame(window, 0, true);
  // Tracking starts on cell 0, the current sub-mode, which is already highlighted.
  int16_t cell = 0;
  while (StillDown()) {
    SetPort(window);
    Point mouse;
    GetMouse(&mouse);
    int16_t now = -1;
    if (PtInRect(mouse, &window->portRect))
      now = std::clamp<int16_t>(int16_t((mouse.h - 1) / cell_pitch), 0, int16_t(count - 1));
    // Frames are redrawn only when the cell under the mouse changes.
    if (now == cell) continue;
    if (cell >= 0) draw_popout_cell_frame(window, cell, false);
    if (now >= 0) draw_popout_cell_frame(window, now, true);
    cell = now;
  }
  DisposeWindow(window);
  // The popout's port is gone, so the palette window is made current again.
  SetPort(palette->window);
  // Cell 0 is the current sub-mode and -1 means the button was released outside, so only a cell
  // above 0 changes the sub-mode.
  if (cell > 0) set_tool6_submode(popout_cell_submode(cell, current));
}
