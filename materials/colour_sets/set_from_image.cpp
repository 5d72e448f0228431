/*
 * Builds a new colour set from the front image's colours. The command asks for a colour count in a
 * modal dialog, and new_set_from_image then offers to save a changed set before doing any work.
 * Every pixel row is counted into the quantiser's histogram under a progress display. The
 * quantiser then fills a temporary colour table, and its distinct colours become numbered swatches
 * of a fresh set. The quantiser is always used in the order new histogram, count, make palette,
 * free histogram, and the histogram is freed even when counting is cancelled.
 */
#include "materials/colour_sets/set_from_image.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "imagestore/pixels/pixel_rows.h"
#include "materials/colour_sets/colour_quantiser.h"
#include "materials/colour_sets/colour_set.h"
#include "materials/colour_sets/colour_set_dialogs.h"
#include "materials/colour_sets/colour_set_editing.h"
#include "materials/colour_sets/colour_set_file.h"
#include "shell/dialog_helpers.h"
#include "shell/messages.h"
#include "shell/progress.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"
#include "toolbox/text_utils.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t message_list = 1, message_no_memory = 11;
constexpr int16_t counting_message = 562, colours_range_message = 564, swatch_name_format = 566;
constexpr int16_t set_from_image_dialog_id = 700;
enum : int16_t { make_item = 1, cancel_item = 2, colours_item = 3 };
// The histogram's bits a channel: fine enough for 256 colours, small enough to split quickly.
constexpr int16_t set_histogram_bits = 5;

// The count shown in the dialog. It changes only when the user confirms a valid count, so a Cancel
// keeps the earlier value.
int16_t last_colours_asked = 32;

// The colours asked for in the dialog; 0 when cancelled.
int16_t ask_set_colours() {
  DialogPtr dialog = show_centred_dialog(set_from_image_dialog_id, nullptr, in_front_of_all);
  if (dialog == nullptr) return 0;
  Str255 text;
  NumToString(last_colours_asked, text);
  SetDialogItemText(dialog_item_handle(dialog, colours_item), text);
  // The whole field is selected so that typing replaces the old count.
  SelectDialogItemText(dialog, colours_item, 0, 32767);
  int16_t colours = 0;
  // The dialog stays up until Cancel or a valid count. Other hits, such as keystrokes in the
  // field, return to ModalDialog. An invalid count is reported, and the field is selected again.
  for (;;) {
    int16_t hit = 0;
    ModalDialog(color_set_dialog_filter, &hit);
    if (hit == cancel_item) break;
    if (hit != make_item) continue;
    GetDialogItemText(dialog_item_handle(dialog, colours_item), text);
    colours = set_colours_of_text(text);
    if (colours != 0) break;
    report_error(colours_range_message);
    SelectDialogItemText(dialog, colours_item, 0, 32767);
  }
  DisposeDialog(dialog);
  if (colours != 0) last_colours_asked = colours;
  return colours;
}

// The image's pixels into the quantiser's histogram, with progress; false when cancelled.
bool count_image_colours(image_record* image) {
  std::vector<uint32_t> row(size_t(image->width));
  Str255 message;
  GetIndString(message, message_list, counting_message);
  begin_progress(message);
  bool stopped = false;
  for (int16_t y = 0; y < image->height && !stopped; ++y) {
    read_pixel_row(&image->image_grid, y, 0, image->width, row.data());
    quant_count_pixels(row.data(), image->width, set_histogram_bits);
    // Progress is the number of rows done scaled to progress_complete, computed in 32 bits, so the
    // last row reports progress_complete exactly.
    stopped = update_progress(uint16_t(int32_t(y + 1) * progress_complete / image->height));
  }
  end_progress();
  // Either update_progress's return value or the cancelled flag ends the count. The flag is
  // cleared so that the next progress run does not start out cancelled.
  if (!stopped && !progress.cancelled) return true;
  progress.cancelled = 0;
  return false;
}

// The palette's colours in the quantiser's order, one of each.
std::vector<uint32_t> palette_colours(CTabHandle table, int16_t colours, int16_t leaves) {
  std::vector<uint32_t> out;
  for (int16_t leaf = 0; leaf < leaves; ++leaf) {
    const RGBColor& c = (**table).ctTable[quant_leaf_entry(0, colours, leaf)].rgb;
    // Each 16-bit channel keeps its high byte; for example, red 0xABCD becomes 0xAB. Two leaves
    // can round to the same 24-bit colour, and the scan below keeps only the first.
    const uint32_t colour = uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 | uint32_t(c.blue >> 8);
    bool seen = false;
    for (uint32_t earlier : out) seen = seen || earlier == colour;
    if (!seen) out.push_back(colour);
  }
  return out;
}

// The image's colours, reduced; empty when cancelled or memory was short (reported).
std::vector<uint32_t> reduced_image_colours(image_record* image, int16_t colours) {
  if (!quant_new_histogram(set_histogram_bits)) {
    report_error(message_no_memory);
    return {};
  }
  std::vector<uint32_t> out;
  if (count_image_colours(image)) {
    // A colour table is an 8-byte header plus 8 bytes per entry, and ctSize holds the entry count
    // minus one. For example, 32 colours give 264 bytes with ctSize 31.
    auto table = reinterpret_cast<CTabHandle>(NewHandleClear(8 + 8 * Size(colours)));
    int16_t leaves = 0;
    if (table != nullptr) (**table).ctSize = int16_t(colours - 1);
    if (table != nullptr && quant_make_palette(table, 0, colours, set_histogram_bits, &leaves))
      out = palette_colours(table, colours, leaves);
    else
      report_error(message_no_memory);
    if (table != nullptr) DisposeHandle(reinterpret_cast<Handle>(table));
  }
  // Freed on every path once quant_new_histogram has succeeded, including a cancelled count and a
  // failed palette.
  quant_free_histogram();
  return out;
}

// Swatch n's name: the format of item 566 with its number.
void numbered_swatch_name(int32_t n, unsigned char* name) {
  Str255 format;
  GetIndString(format, message_list, swatch_name_format);
  char pattern[256], out[256];
  // The Pascal format becomes a C string. Without a "%d" the bare number is used. For example,
  // "Colour %d" with 3 gives "Colour 3". The result is cut to longest_swatch_name.
  std::memcpy(pattern, format + 1, format[0]);
  pattern[format[0]] = 0;
  if (std::strstr(pattern, "%d") == nullptr) std::strcpy(pattern, "%d");
  std::snprintf(out, sizeof out, pattern, int(n));
  name[0] = uint8_t(std::min<size_t>(std::strlen(out), longest_swatch_name));
  std::memcpy(name + 1, out, name[0]);
}

}  // namespace

int16_t set_colours_of_text(ConstStr255Param text) {
  // Rejecting empty text and text longer than three characters before parsing keeps n at 999 or
  // less, so it fits int16. For example, "300" parses to 300 but is out of range and gives 0,
  // while "12" gives 12.
  if (text[0] == 0 || text[0] > 3) return 0;
  int16_t n = 0;
  for (int i = 1; i <= text[0]; ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    n = int16_t(n * 10 + (text[i] - '0'));
  }
  return n >= fewest_set_colours && n <= most_set_colours ? n : 0;
}

void new_set_from_image_command() {
  if (current_document == nullptr) return;
  const int16_t colours = ask_set_colours();
  if (colours != 0) new_set_from_image(current_document, colours);
}

bool new_set_from_image(image_record* image, int16_t colours) {
  if (image == nullptr || image->width <= 0 || image->height <= 0) return false;
  // Asked before the work, so that a Cancel of the save prompt wastes none of it.
  if (!confirm_save_color_set()) return false;
  const std::vector<uint32_t> found = reduced_image_colours(image, colours);
  if (found.empty() || !new_color_set()) return false;
  // Up to 16 colours make one row; more, rows of 16.
  if (found.size() > 16) {
    color_set.grid.rows = 2;
    color_set.grid.cols = 16;
  }
  for (size_t i = 0; i < found.size(); ++i) {
    Str255 name;
    numbered_swatch_name(int32_t(i + 1), name);
    const int16_t before = color_set.count;
    add_named_color_to_set(found[i], name);
    // The set has been made by this point, so true is returned even when not every colour was
    // added.
    if (color_set.count == before) break;  // the block could not grow: reported once
  }
  return true;
}
