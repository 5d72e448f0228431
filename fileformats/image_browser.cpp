// The image-file browser: the folder's image files as cells of a list drawn by the browser's own
// list definition, in a dialog sized to the screen.
#include "fileformats/image_browser.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fileformats/image_kinds.h"
#include "fileformats/preview_pictures.h"
#include "shell/dialog_helpers.h"
#include "shell/number_texts.h"
#include "shell/ui_font.h"
#include "toolbox/controls.h"
#include "toolbox/dialogs.h"
#include "toolbox/events/events.h"
#include "toolbox/files.h"
#include "toolbox/lists.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

namespace {

// Each cell holds a preview square and two text lines. The dialog's width and height are whole
// multiples of these sizes.
constexpr int16_t cell_width = 127, cell_height = 151;
constexpr int16_t preview_inset = 3;
constexpr int16_t scroll_bar_width = 16;
constexpr int16_t button_area = 30;
// This list definition id is registered by make_ldef_stub to call browser_cell_proc. It is
// released on every exit from image_browser_dialog.
constexpr int16_t browser_list_definition = 61;
// The filter invents items 3 and 20. It returns 3 for clicks in the list so the loop can update
// the OK button, and 20 for a double click on a selected cell.
enum : int16_t { ok_item = 1, cancel_item = 2, frame_item = 3, double_click_item = 20 };
enum : int16_t { no_preview_item = 104, cell_size_format_item = 154 };
constexpr uint32_t filled_cell_colour = 0xC0C0C0;
constexpr uint16_t no_selection = 0xFFFF;
constexpr OSType browsed_types[] = {four_cc("RIFF"), four_cc("TIFF"), four_cc("PICT"), four_cc("8BIM"), four_cc("8BPS"),
                                    four_cc("PCX "), four_cc("BMP "), four_cc("TPIC"), four_cc("GIFf"), four_cc("JPEG")};

// The open browser.
struct browser_state {
  ListHandle list;
  Rect list_rect;
  int16_t columns;
  uint16_t selected;
  bool first_time;  // the list draws nothing until the first null event
  int16_t volume;
  int16_t line_height;
};
// A single browser exists at a time. image_browser_dialog resets this on entry and on exit.
browser_state browser;

bool browsed(OSType type, bool native_only) {
  // With native_only, only RIFF files are listed.
  if (native_only) return type == four_cc("RIFF");
  return std::find(std::begin(browsed_types), std::end(browsed_types), type) != std::end(browsed_types);
}

std::string message_text(int16_t item) {
  Str255 text;
  GetIndString(text, 1, item);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

void set_rgb(uint32_t rgb) {
  // Each 8-bit component times 257 fills 16 bits. For example, 0xC0 becomes 0xC0C0.
  const RGBColor colour = {uint16_t((rgb >> 16 & 0xFF) * 257), uint16_t((rgb >> 8 & 0xFF) * 257), uint16_t((rgb & 0xFF) * 257)};
  RGBForeColor(&colour);
}

void draw_centred(const unsigned char* text, int16_t left, int16_t right, int16_t baseline) {
  MoveTo(int16_t((left + right - StringWidth(text)) / 2), baseline);
  DrawString(text);
}

void draw_preview(ConstStr255Param name, const Rect& cell) {
  // The preview square sits preview_inset pixels in from the cell's top-left. The picture is
  // fitted one pixel inside it.
  const Rect box = {int16_t(cell.top + preview_inset), int16_t(cell.left + preview_inset),
                    int16_t(cell.top + preview_inset + preview_side), int16_t(cell.left + preview_inset + preview_side)};
  const Rect area = {int16_t(box.top + 1), int16_t(box.left + 1), int16_t(box.bottom - 1), int16_t(box.right - 1)};
  // The preview is read from the given volume with directory 0. It is disposed right after
  // drawing.
  if (PicHandle picture = read_preview_picture(browser.volume, 0, name)) {
    const Rect fitted = fit_preview((**picture).picFrame, area);
    DrawPicture(picture, &fitted);
    KillPicture(picture);
    return;
  }
  Str255 text;
  GetIndString(text, 1, no_preview_item);
  // Without a preview, the text is centred in the square, its baseline 6 pixels below the middle.
  draw_centred(text, box.left, box.right, int16_t((box.top + box.bottom + 12) / 2));
}

// The name, and below it the size and kind, centred at the bottom of the cell.
void draw_cell_texts(const browser_cell_header& header, ConstStr255Param name, const Rect& cell) {
  use_ui_font();
  // The line height is measured once, with the interface font, on the first drawn cell.
  if (browser.line_height == 0) {
    FontInfo info;
    GetFontInfo(&info);
    browser.line_height = int16_t(info.ascent + info.descent + info.leading);
  }
  // The size line sits one line above the cell's bottom, and the name 12 pixels above it.
  const int16_t size_baseline = int16_t(cell.bottom - browser.line_height);
  Str255 shown;
  std::memcpy(shown, name, size_t(name[0]) + 1);
  truncate_with_ellipsis(shown, int16_t(cell_width - 3));
  draw_centred(shown, cell.left, cell.right, int16_t(size_baseline - 12));
  const image_kind* kind = find_image_kind(header.type);
  // The format's numbers are filled with height then width, and its "%s" becomes the kind's name,
  // or nothing for an unknown type.
  std::string line = fill_numbers(message_text(cell_size_format_item), {double(header.height), double(header.width)});
  if (const size_t at = line.find("%s"); at != std::string::npos) line.replace(at, 2, kind != nullptr ? message_text(kind->name_item) : "");
  Str255 size_text;
  size_text[0] = uint8_t(std::min<size_t>(line.size(), 255));
  std::memcpy(size_text + 1, line.data(), size_text[0]);
  truncate_with_ellipsis(size_text, int16_t(cell_width - 3));
  draw_centred(size_text, cell.left, cell.right, size_baseline);
  // The port's font is set back to font 0 at size 12 after the texts.
  TextFont(0);
  TextSize(12);
}

void invert_highlight(const Rect& cell) {
  Rect frame = cell;
  InsetRect(&frame, preview_inset, preview_inset);
  PenState pen;
  GetPenState(&pen);
  // The frame is drawn in XOR, so drawing it twice removes it. lHiliteMsg relies on this to toggle
  // the highlight.
  PenSize(2, 2);
  PenMode(patXor);
  FrameRect(&frame);
  SetPenState(&pen);
}

void draw_browser_cell(const uint8_t* data, int16_t length, const Rect& cell, bool selected) {
  // Cells with data get a grey ground; empty cells past the last file are painted white and left
  // bare.
  set_rgb(length > 0 ? filled_cell_colour : 0xFFFFFF);
  PaintRect(&cell);
  ForeColor(blackColor);
  if (length <= 0) return;
  // A grey line along the right and bottom edges sets each cell apart.
  set_rgb(0x808080);
  MoveTo(int16_t(cell.right - 1), cell.top);
  LineTo(int16_t(cell.right - 1), int16_t(cell.bottom - 1));
  LineTo(cell.left, int16_t(cell.bottom - 1));
  ForeColor(blackColor);
  if (length < browser_cell_header_bytes + 1) return;
  browser_cell_header header;
  std::memcpy(&header, data, sizeof header);
  Str255 name;
  // Cell data is the header followed by a Pascal name. The name's length is limited to the bytes
  // the cell actually holds.
  name[0] = uint8_t(std::min<int>(data[browser_cell_header_bytes], length - browser_cell_header_bytes - 1));
  std::memcpy(name + 1, data + browser_cell_header_bytes + 1, name[0]);
  RgnHandle saved_clip = NewRgn();
  if (saved_clip != nullptr) GetClip(saved_clip);
  // The preview and texts are clipped to the cell, and the earlier clip comes back afterwards.
  ClipRect(&cell);
  draw_preview(name, cell);
  draw_cell_texts(header, name, cell);
  if (saved_clip != nullptr) {
    SetClip(saved_clip);
    DisposeRgn(saved_clip);
  }
  if (selected) invert_highlight(cell);
}

void browser_cell_proc(int16_t message, Boolean selected, Rect* cell_rect, Cell, int32_t data_offset, int16_t data_length,
                       ListHandle list) {
  if (message == lDrawMsg) {
    // Cell data lies at data_offset within the list's shared cells handle.
    const uint8_t* data = data_length > 0 ? reinterpret_cast<const uint8_t*>(*(**list).cells) + data_offset : nullptr;
    draw_browser_cell(data, data_length, *cell_rect, selected);
  } else if (message == lHiliteMsg) {
    invert_highlight(*cell_rect);
  }
}

// The list with its scroll bar, and the line around both.
Rect list_frame() {
  Rect frame = browser.list_rect;
  // The frame encloses the list one pixel out and the scroll bar to its right.
  InsetRect(&frame, -1, -1);
  frame.right = int16_t(frame.right + scroll_bar_width);
  return frame;
}

void draw_browser_frame(DialogPtr dialog, int16_t) {
  const Rect frame = list_frame();
  FrameRect(&frame);
  // The list is updated only after its first null event has turned drawing on.
  if (!browser.first_time) LUpdate(dialog->visRgn, browser.list);
}

uint16_t selected_index() {
  Cell cell = {0, 0};
  // The search starts at cell (0, 0), and only one cell can be selected. The index is row·columns
  // + column.
  if (!LGetSelect(true, &cell, browser.list)) return no_selection;
  return uint16_t(cell.v * browser.columns + cell.h);
}

Boolean browser_event_filter(DialogPtr dialog, EventRecord* event, int16_t* item) {
  switch (event->what) {
    case nullEvent:
      if (browser.first_time) {
        browser.first_time = false;
        // Drawing is enabled only now, and invalidating the frame makes the next update draw the
        // list and its frame.
        LDoDraw(true, browser.list);
        const Rect frame = list_frame();
        GrafPtr saved;
        GetPort(&saved);
        SetPort(dialog);
        InvalRect(&frame);
        SetPort(saved);
      }
      return false;
    case activateEvt:
      if (reinterpret_cast<DialogPtr>(event->message) == dialog) LActivate((event->modifiers & activeFlag) != 0, browser.list);
      return false;
    case mouseDown: {
      Point where = event->where;
      GrafPtr saved;
      GetPort(&saved);
      SetPort(dialog);
      GlobalToLocal(&where);
      SetPort(saved);
      const Rect frame = list_frame();
      // Clicks outside the list fall through to ModalDialog, for the buttons.
      if (!PtInRect(where, &frame)) return false;
      SetPort(dialog);
      const bool double_click = LClick(where, event->modifiers, browser.list);
      SetPort(saved);
      browser.selected = selected_index();
      if (double_click && browser.selected != no_selection) {
        *item = double_click_item;
        return true;
      }
      *item = frame_item;
      return true;
    }
    case keyDown:
      *item = button_of_key(event);
      // Without a selection there is nothing to open: Return is passed over.
      if (*item == ok_item && browser.selected == no_selection) *item = frame_item;
      // A key that maps to no button leaves the event to ModalDialog.
      return *item != 0;
    default:
      return false;
  }
}

// The folder's image files as cell data, sorted by name.
std::vector<std::vector<uint8_t>> browser_cells(int16_t volume, bool native_only) {
  std::vector<std::vector<uint8_t>> cells;
  // Files are listed by index from 1 until the File Manager reports an error, which ends the
  // folder.
  for (short index = 1;; ++index) {
    Str255 name;
    HParamBlockRec pb{};
    pb.fileParam.ioNamePtr = name;
    pb.fileParam.ioVRefNum = volume;
    pb.fileParam.ioFDirIndex = index;
    if (PBHGetFInfo(&pb, false) != noErr) break;
    const OSType type = pb.fileParam.ioFlFndrInfo.fdType;
    if (!browsed(type, native_only)) continue;
    browser_cell_header header{};
    // probe_browser_file may leave the header unchanged, and it was zeroed, so a file of an
    // unknown kind still gets a cell, with zero sizes.
    probe_browser_file(&header, type, name, volume);
    std::vector<uint8_t> cell(browser_cell_header_bytes + size_t(name[0]) + 1);
    std::memcpy(cell.data(), &header, browser_cell_header_bytes);
    std::memcpy(cell.data() + browser_cell_header_bytes, name, size_t(name[0]) + 1);
    cells.push_back(std::move(cell));
  }
  // The arguments are swapped because compare_browser_names tests "greater than". The order is
  // therefore ascending by name.
  std::sort(cells.begin(), cells.end(), [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    return compare_browser_names(b.data() + browser_cell_header_bytes, a.data() + browser_cell_header_bytes);
  });
  return cells;
}

ControlHandle control_of(DialogPtr dialog, int16_t item, Rect* box) {
  int16_t kind = 0;
  Handle handle = nullptr;
  GetDialogItem(dialog, item, &kind, &handle, box);
  return reinterpret_cast<ControlHandle>(handle);
}

// The OK and Cancel buttons at the dialog's bottom right, and the frame around the list.
void lay_out_items(DialogPtr dialog, int16_t width, int16_t height) {
  // The buttons are placed right to left, starting 10 pixels from the dialog's right edge with 12
  // pixels between them, so OK ends up rightmost.
  int16_t right = int16_t(width - 10);
  for (int16_t item : {ok_item, cancel_item}) {
    Rect box;
    ControlHandle button = control_of(dialog, item, &box);
    const int16_t button_width = int16_t(box.right - box.left), button_height = int16_t(box.bottom - box.top);
    // The buttons are centred in the bottom strip. A 20-pixel button gets top = height − 25 and
    // bottom = height − 5.
    const int16_t top = int16_t(height - (button_area + button_height) / 2);
    MoveControl(button, int16_t(right - button_width), top);
    box = {top, int16_t(right - button_width), int16_t(top + button_height), right};
    int16_t kind = 0;
    Handle handle = nullptr;
    Rect old;
    GetDialogItem(dialog, item, &kind, &handle, &old);
    // The item rectangle is moved to match the control, so ModalDialog's hit tests follow the
    // button.
    SetDialogItem(dialog, item, kind, handle, &box);
    right = int16_t(right - button_width - 12);
  }
  int16_t kind = 0;
  Handle handle = nullptr;
  Rect box;
  GetDialogItem(dialog, frame_item, &kind, &handle, &box);
  const Rect frame = list_frame();
  // The frame item becomes a user item drawn by draw_browser_frame around the list's rectangle.
  SetDialogItem(dialog, frame_item, kind, reinterpret_cast<Handle>(draw_browser_frame), &frame);
}

void show_ok_state(DialogPtr dialog) {
  Rect box;
  ControlHandle ok = control_of(dialog, ok_item, &box);
  const bool chosen = browser.selected != no_selection;
  // Hilite 255 means inactive. Nothing is redrawn unless the wanted state differs from the
  // button's current one.
  if (((**ok).contrlHilite != 255) == chosen) return;
  HiliteControl(ok, chosen ? 0 : 255);
  GrafPtr saved;
  GetPort(&saved);
  SetPort(dialog);
  if (chosen) {
    draw_default_ring(dialog);
  } else {
    // The area 4 pixels around the button is erased to remove the default ring before the button
    // is redrawn.
    InsetRect(&box, -4, -4);
    EraseRect(&box);
    Draw1Control(ok);
  }
  SetPort(saved);
}

}  // namespace

bool compare_browser_names(ConstStr255Param a, ConstStr255Param b) {
  const int32_t common = std::min(a[0], b[0]);
  for (int32_t i = 1; i <= common; ++i)
    if (a[i] != b[i]) return int8_t(a[i]) > int8_t(b[i]);
  // On a shared prefix, the longer name counts as greater. For example, "abc" > "ab".
  return a[0] > b[0];
}

bool probe_browser_file(browser_cell_header* header, OSType type, ConstStr255Param name, int16_t volume) {
  const image_kind* kind = find_image_kind(type);
  // False leaves the header untouched.
  if (kind == nullptr || !browsed(type, false)) return false;
  int32_t height = 0, width = 0;
  probe_image_file(*kind, volume, name, &height, &width);
  header->type = type;
  // Probed sizes are clamped into 0..32767 to fit the header's int16_t fields.
  header->height = int16_t(std::clamp<int32_t>(height, 0, INT16_MAX));
  header->width = int16_t(std::clamp<int32_t>(width, 0, INT16_MAX));
  return true;
}

bool image_browser_dialog(int16_t volume, Str255 name, bool native_only) {
  name[0] = 0;
  Rect area = (**GetMainDevice()).gdRect;
  area.top = int16_t(area.top + GetMBarHeight() + 40);
  InsetRect(&area, 8, 8);
  DialogPtr dialog = GetNewDialog(image_browser_dialog_id, nullptr, in_front_of_all);
  if (dialog == nullptr) return false;
  // Columns are the width left after the scroll bar divided by the cell width. For example, 1008
  // pixels give 992 / 127 = 7 columns and a dialog 7·127 + 18 = 907 pixels wide.
  const int16_t columns = int16_t(std::max(1, (area.right - area.left - scroll_bar_width) / cell_width));
  const int16_t visible_rows = int16_t(std::max(1, (area.bottom - area.top - button_area) / cell_height));
  const int16_t width = int16_t(columns * cell_width + scroll_bar_width + 2);
  const int16_t height = int16_t(visible_rows * cell_height + button_area + 2);
  SizeWindow(dialog, width, height, false);
  MoveWindow(dialog, int16_t((area.left + area.right - width) / 2), int16_t((area.top + area.bottom - height) / 2), true);

  const std::vector<std::vector<uint8_t>> cells = browser_cells(volume, native_only);
  // There are at least as many rows as are visible, so the window is filled with (empty) cells
  // even for few files.
  const int16_t rows = int16_t(std::max<size_t>((cells.size() + size_t(columns) - 1) / size_t(columns), size_t(visible_rows)));
  browser = {};
  browser.columns = columns;
  browser.selected = no_selection;
  browser.first_time = true;
  browser.volume = volume;
  browser.list_rect = {1, 1, int16_t(height - 1 - button_area), int16_t(width - 1 - scroll_bar_width)};
  make_ldef_stub(browser_list_definition, browser_cell_proc);
  const Rect data_bounds = {0, 0, rows, columns};
  SetPort(dialog);
  // The list starts with drawing off. The filter turns it on at the first null event.
  browser.list = LNew(&browser.list_rect, &data_bounds, Point{cell_height, cell_width}, browser_list_definition, dialog,
                      false, false, false, true);
  if (browser.list == nullptr) {
    release_ldef_stub(browser_list_definition);
    DisposeDialog(dialog);
    return false;
  }
  (**browser.list).selFlags = int8_t(lOnlyOne | lNoNilHilite);
  (**browser.list).listFlags = lDoVAutoscroll;
  for (size_t i = 0; i < cells.size(); ++i)
    LSetCell(cells[i].data(), int16_t(cells[i].size()), Cell{int16_t(i / size_t(columns)), int16_t(i % size_t(columns))}, browser.list);
  lay_out_items(dialog, width, height);
  Rect box;
  // OK starts disabled, since nothing is selected yet.
  HiliteControl(control_of(dialog, ok_item, &box), 255);
  ShowWindow(dialog);

  int16_t item = 0;
  do {
    ModalDialog(browser_event_filter, &item);
    show_ok_state(dialog);
  } while (item != ok_item && item != double_click_item && item != cancel_item);
  // Cancel, or a dialog that ends with no selection, returns false with the name left empty.
  const bool chosen = item != cancel_item && browser.selected != no_selection;
  if (chosen) {
    const Cell cell = {int16_t(browser.selected / columns), int16_t(browser.selected % columns)};
    uint8_t data[browser_cell_header_bytes + 256];
    int16_t length = sizeof data;
    // LGetCell gets room for the header and the longest Pascal name, and reports the length it
    // copied.
    LGetCell(data, &length, cell, browser.list);
    if (length > browser_cell_header_bytes) {
      name[0] = uint8_t(std::min<int>(data[browser_cell_header_bytes], length - browser_cell_header_bytes - 1));
      std::memcpy(name + 1, data + browser_cell_header_bytes + 1, name[0]);
    }
  }
  LDispose(browser.list);
  release_ldef_stub(browser_list_definition);
  DisposeDialog(dialog);
  browser = {};
  return chosen;
}
