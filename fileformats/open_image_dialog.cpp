/*
 * Runs the get-file dialog with a hook that keeps a preview pane and three info texts in step with
 * the selection, and handles a Browse button. preview_state holds the selection last reported and
 * the one last drawn. The pane is redrawn only when these differ or when the pane item itself must
 * be redrawn. Browse ends the dialog with a flag set. image_open_dialog then runs the image
 * browser on the reply's volume and either takes its file or shows the dialog again. The chosen
 * file goes to the caller's name info with directory 0.
 */
#include "fileformats/open_image_dialog.h"

#include <cstring>
#include <string>

#include "fileformats/image_browser.h"
#include "fileformats/image_kinds.h"
#include "fileformats/preview_pictures.h"
#include "shell/number_texts.h"
#include "shell/pstrings.h"
#include "toolbox/controls.h"
#include "toolbox/dialogs.h"
#include "toolbox/events/events.h"
#include "toolbox/files.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"
#include "toolbox/standard_file.h"

namespace {

// Control ids of the template's items beyond the standard ones.
enum : int16_t {
  preview_pane_id = 1076,
  size_text_id = 1097,
  memory_text_id = 1098,
  third_text_id = 1099,
  browse_button_id = 1025,
};
enum : int16_t { size_format_item = 102, memory_format_item = 103, no_preview_item = 104 };
constexpr int16_t message_list = 1;

// The file the pane last heard of as selected, and the one it last drew; whether Browse ended
// the dialog.
struct preview_state {
  SFReply seen;
  SFReply drawn;
  bool drawn_valid;
  bool browse_requested;
};

// Names are compared over the length byte plus that many bytes. Names of different lengths already
// differ at the length byte.
bool same_file(const SFReply& a, const SFReply& b) {
  return a.good == b.good && a.fType == b.fType && a.vRefNum == b.vRefNum &&
         std::memcmp(a.fName, b.fName, size_t(a.fName[0]) + 1) == 0;
}

std::string message_text(int16_t item) {
  Str255 text;
  GetIndString(text, message_list, item);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// An id the template lacks gives item 0, a null handle and an unset box.
Handle item_of_control(DialogPtr dialog, int16_t control_id, Rect* box) {
  const int16_t item = sf_item_of_control(dialog, control_id);
  if (item == 0) return nullptr;
  int16_t kind;
  Handle handle = nullptr;
  GetDialogItem(dialog, item, &kind, &handle, box);
  return handle;
}

void set_control_text(DialogPtr dialog, int16_t control_id, const std::string& text) {
  Rect box;
  Handle handle = item_of_control(dialog, control_id, &box);
  if (handle == nullptr) return;
  Str255 ptext;
  // Text over 255 bytes is cut to fit a Pascal string.
  ptext[0] = uint8_t(std::min<size_t>(text.size(), 255));
  std::memcpy(ptext + 1, text.data(), ptext[0]);
  SetDialogItemText(handle, ptext);
}

void clear_info(DialogPtr dialog) {
  for (int16_t id : {size_text_id, memory_text_id, third_text_id}) set_control_text(dialog, id, "");
}

void draw_picture_or_placeholder(const SFReply& file, const Rect& area) {
  if (PicHandle picture = read_preview_picture(file.vRefNum, 0, file.fName)) {
    const Rect frame = (**picture).picFrame;
    const Rect fitted = fit_preview(frame, area);
    DrawPicture(picture, &fitted);
    KillPicture(picture);
    return;
  }
  Str255 text;
  GetIndString(text, message_list, no_preview_item);
  // The placeholder is centred by its drawn width. Its baseline is 6 pixels below the middle of
  // the area: (top + bottom + 12) / 2.
  MoveTo(int16_t((area.left + area.right - StringWidth(text)) / 2), int16_t((area.top + area.bottom + 12) / 2));
  DrawString(text);
}

// The pane and the texts beside it for the selected file; nothing when it is drawn already.
void draw_preview(DialogPtr dialog, preview_state* state) {
  // The drawn copy is updated before anything is drawn. A selection with no pane, or of no known
  // kind, still counts as drawn.
  if (state->drawn_valid && same_file(state->seen, state->drawn)) return;
  state->drawn = state->seen;
  state->drawn_valid = true;
  if (sf_item_of_control(dialog, preview_pane_id) == 0) return;
  Rect pane;
  item_of_control(dialog, preview_pane_id, &pane);
  GrafPtr saved;
  GetPort(&saved);
  SetPort(dialog);
  EraseRect(&pane);
  FrameRect(&pane);
  const SFReply& file = state->seen;
  // A reply that is not good, or whose type has no image kind, leaves the framed pane empty and
  // the texts cleared.
  const image_kind* kind = file.good ? find_image_kind(file.fType) : nullptr;
  if (kind == nullptr) {
    clear_info(dialog);
    SetPort(saved);
    return;
  }
  int32_t height, width;
  probe_image_file(*kind, file.vRefNum, file.fName, &height, &width);
  // The area is inset one pixel so the picture stays inside the frame.
  const Rect area = {int16_t(pane.top + 1), int16_t(pane.left + 1), int16_t(pane.bottom - 1), int16_t(pane.right - 1)};
  draw_picture_or_placeholder(file, area);
  // With a known size, one text shows the height and width, and the other shows the kilobytes, two
  // spaces and the kind's name. Without a size, only the kind's name is shown.
  if (height > 0 && width > 0) {
    set_control_text(dialog, size_text_id, fill_numbers(message_text(size_format_item), {double(height), double(width)}));
    const std::string memory = fill_numbers(message_text(memory_format_item), {double(image_memory_kb(height, width))});
    set_control_text(dialog, memory_text_id, memory + "  " + message_text(kind->name_item));
  } else {
    set_control_text(dialog, size_text_id, "");
    set_control_text(dialog, memory_text_id, message_text(kind->name_item));
  }
  set_control_text(dialog, third_text_id, "");
  SetPort(saved);
}

uintptr_t open_dialog_hook(DialogPtr dialog, uint32_t message, uintptr_t w_param, intptr_t l_param, void* data) {
  auto* state = static_cast<preview_state*>(data);
  switch (message) {
    // The first selection is recorded but marked undrawn, so the first draw-item message for the
    // pane paints it.
    case sf_msg_init: {
      clear_info(dialog);
      sf_selected_reply(dialog, &state->seen);
      state->drawn_valid = false;
      break;
    }
    case sf_msg_notify:
      if (l_param == sf_selection_changed) {
        SFReply selected{};
        sf_selected_reply(dialog, &selected);
        // A change notice that names the same file again draws nothing.
        if (!same_file(selected, state->seen)) {
          state->seen = selected;
          draw_preview(dialog, state);
        }
      }
      break;
    case sf_msg_command:
      // Browse shows the folder of the selected file; with none selected there is no folder yet.
      if (w_param == uintptr_t(browse_button_id)) {
        SFReply selected{};
        sf_selected_reply(dialog, &selected);
        if (!selected.good) {
          SysBeep(1);
        } else {
          state->browse_requested = true;
          sf_end_dialog(dialog, true);
        }
      }
      break;
    case sf_msg_draw_item:
      // Clearing drawn_valid forces a full repaint whenever the pane item is drawn.
      if (w_param == uintptr_t(preview_pane_id)) {
        state->drawn_valid = false;
        draw_preview(dialog, state);
      }
      break;
    default:
      break;
  }
  // Every message is answered with 0.
  return 0;
}

}  // namespace

int32_t image_memory_kb(int32_t height, int32_t width) {
  // Four bytes a pixel, rounded up to whole kilobytes: 100 × 100 is 40,000 bytes and (40,000 +
  // 1023) / 1024 = 40. The product is taken in 64 bits.
  return int32_t((int64_t(height) * width * 4 + 1023) / 1024);
}

bool image_open_dialog(ConstStr255Param prompt, const OSType* types, int16_t type_count, image_name_info* chosen) {
  // The browser is told to show native files only when 'RIFF' is the only type listed.
  const bool native_only = type_count == 1 && types[0] == four_cc("RIFF");
  SFReply reply{};
  for (;;) {
    // Each pass of the dialog starts with a fresh state and reply, so a Browse flag from the last
    // pass does not carry over.
    preview_state state{};
    reply = SFReply{};
    SFPGetFile(Point{-1, -1}, prompt, nullptr, type_count, types, open_dialog_hook, &reply, image_open_dialog_id,
               nullptr, &state);
    if (!reply.good) return false;
    if (!state.browse_requested) break;
    // The browser's file is opened; cancelled, the open dialog comes back.
    Str255 browsed;
    // The browser looks in the volume of the reply. The name it gives is cut to 63 bytes, and an
    // empty one counts as cancelled.
    if (image_browser_dialog(reply.vRefNum, browsed, native_only) && browsed[0] != 0) {
      std::memcpy(reply.fName, browsed, size_t(std::min<int>(browsed[0], 63)) + 1);
      reply.fName[0] = uint8_t(std::min<int>(browsed[0], 63));
      break;
    }
  }
  chosen->volume = reply.vRefNum;
  // Only the reply's volume reference locates the file; the directory is left 0.
  chosen->directory = 0;
  // The name is cut to what chosen->name holds after its length byte.
  chosen->name[0] = uint8_t(std::min<int>(reply.fName[0], sizeof chosen->name - 1));
  std::memcpy(chosen->name + 1, reply.fName + 1, chosen->name[0]);
  return true;
}
