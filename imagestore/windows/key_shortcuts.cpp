// The keys that do not go to the menus: the Command-Shift table, Command-G, text typed with the
// text tool, and the plain keys (tool letters, digits, arrows, frisket modes, developer keys).
#include "imagestore/view/view_services.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/current_tool.h"
#include "imagestore/windows/document_input.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/document_windows.h"
#include "imagestore/windows/tool_registry.h"
#include "shell/main_loop/event_loop.h"
#include "toolbox/menus.h"
#include "toolbox/quickdraw.h"

// Toggled by Escape; the 'A' key acts only while it is set.
uint8_t developer_flag = 0;

namespace {

// Character codes as charCodeMask extracts them. Every function key gives 16, and the key code
// tells them apart.
enum : uint8_t {
  function_key_char = 16,
  enter_char = 3,
  return_char = 13,
  backspace_char = 8,
  delete_char = 127,
  escape_char = 27,
  left_arrow = 28,
  right_arrow = 29,
  up_arrow = 30,
  down_arrow = 31,
};
// A key code that matches sends the character through MenuKey to the menu command.
constexpr uint8_t menu_function_keys[] = {0x7A, 0x78, 0x63, 0x76};  // F1 to F4

// One slot per letter, from a at 0 to z at 25, filled by set_command_shift_action; an empty slot
// does nothing.
void (*command_shift_actions[26])() = {};

// current_document counts only while a current document window exists; "in front" also requires
// that window to hold the activation.
image_record* document() { return current_document_window ? current_document : nullptr; }
bool document_in_front() { return document() && current_document_window == active_content_window; }
WindowPtr model_window() {
  return installed_main_loop_services().current_model_window();
}

bool has_selection(image_record* image, bool* floating) {
  *floating = false;
  return document_hooks.selection_state_of(image, floating);
}

// '=' or '+' zooms in one step while the document is in front and below zoom_index_max. Otherwise
// letters fold to lower case and other characters are ignored.
void command_shift_key(uint8_t character) {
  if (character == '=' || character == '+') {
    image_record* image = document();
    if (document_in_front() && image->zoom_index < zoom_index_max) set_zoom(int16_t(image->zoom_index + 1), nullptr);
    return;
  }
  if (character >= 'A' && character <= 'Z') character = uint8_t(character - 'A' + 'a');
  if (character < 'a' || character > 'z') return;
  if (void (*action)() = command_shift_actions[character - 'a']) action();
}

// Text typed with the text tool: this key and the keys waiting behind it, at most 200.
bool typing_text(EventRecord* event, uint8_t character) {
  const document_window_neighbours& hooks = document_hooks;
  if (character == function_key_char || character == enter_char || current_tool != text_tool || !document() ||
      !hooks.text_entry_active())
    return false;
  uint8_t typed[text_entry_capacity];
  int16_t count = 0;
  typed[count++] = character;
  EventRecord waiting;
  while (count < text_entry_capacity && GetNextEvent(keyDownMask | autoKeyMask, &waiting))
    typed[count++] = uint8_t(waiting.message & charCodeMask);
  (void)event;
  image_record* image = document();
  SetPort(current_document_window);
  for (int16_t i = 0; i < count; ++i) {
    const uint8_t c = typed[i];
    if (c == backspace_char || c == delete_char) {
      hooks.text_tool_backspace(image);
    } else if (c == enter_char || c == return_char) {
      hooks.text_tool_newline(image);
    } else if (c < left_arrow || c > down_arrow) {
      hooks.text_tool_key(image, c, 0);
    }
  }
  return true;
}

// Without floating items, the selected friskets move by the axis times zoom_factor. With floating
// items, the step is rounded to whole pixels: a step of 1.5 gives 2 to the right and -1 to the
// left.
void nudge(int16_t axis_h, int16_t axis_v) {
  image_record* image = document();
  if (!image) return;
  bool floating = false;
  has_selection(image, &floating);
  if (!floating) {
    if (!document_hooks.frisket_selected(image)) return;
    const Fixed step = zoom_factor(image);
    document_hooks.nudge_friskets(image, step * axis_h, step * axis_v);
  } else {
    const Fixed step = reduction_factor(image);
    const int16_t pixels_h = int16_t((step * axis_h + 0x8000) >> 16), pixels_v = int16_t((step * axis_v + 0x8000) >> 16);
    document_hooks.nudge_floaters(image, pixels_h, pixels_v);
  }
}

// '0' stands for 1.0 and every other digit for a tenth of itself: '5' gives 32768, which is 0.5.
void digit_key(uint8_t character) {
  const int32_t digit = character - '0';
  const Fixed value = digit == 0 ? 65536 : Fixed(digit * 65536 / 10);
  document_tool_of(current_tool).digit(value);
}

void choose_tool(int16_t tool) {
  if (select_tool(tool)) document_hooks.sync_tool_group();
}

// The letters of the registered tools, each offered where its window is current or in front.
// A tool not built yet is refused without a word.
bool tool_letter(uint8_t character) {
  const tool_entry* entry = tool_of_letter(character);
  if (!entry) return false;
  const WindowPtr model = model_window();
  const bool offered = entry->window == tool_window::document_or_model   ? document() != nullptr || model != nullptr
                       : entry->window == tool_window::document_in_front ? document_in_front()
                                                                         : model && model == active_content_window;
  if (offered) {
    if (entry->tool == painting_tool) document_hooks.cancel_straight_line();
    choose_tool(entry->tool);
    if (entry->tool == painting_tool) document_hooks.straight_lines_off();
  }
  return true;
}

void plain_key(EventRecord* event, uint8_t character) {
  const document_window_neighbours& hooks = document_hooks;
  image_record* image = document();
  const uint8_t key_code = uint8_t((event->message & keyCodeMask) >> 8);
  switch (character) {
    case enter_char:
    case return_char:
      if (image) hooks.enter_key(image);
      return;
    case backspace_char:
    case delete_char: {
      bool floating;
      if (image && has_selection(image, &floating)) erase_selection_contents(image);
      return;
    }
    case function_key_char:
      for (uint8_t code : menu_function_keys) {
        if (code != key_code) continue;
        const int32_t choice = MenuKey(character);
        installed_main_loop_services().do_menu_command(choice, event->modifiers);
      }
      return;
    case escape_char:
      developer_flag = !developer_flag;
      return;
    case left_arrow: nudge(-1, 0); return;
    case right_arrow: nudge(1, 0); return;
    case up_arrow: nudge(0, -1); return;
    case down_arrow: nudge(0, 1); return;
    // '!', '@' and '#' pick frisket visibility 0, 1 and 2, and '$', '%' and '^' pick the drawing
    // modes in the same order.
    case '!': case '@': case '#':
      hooks.apply_frisket_visibility(character == '!' ? 0 : character == '@' ? 1 : 2);
      return;
    case '$': case '%': case '^':
      hooks.apply_frisket_drawing_mode(character == '$' ? 0 : character == '%' ? 1 : 2);
      return;
    case 'A':
      if (developer_flag) hooks.rebuild_palettes_and_quit();
      return;
    case 'D':
      if (image) hooks.diffuse_wet_layer(image);
      return;
    case 'X':
      hooks.reference_transform_dialog();
      return;
    case 'k':
      if (image) hooks.formula_command();
      return;
    default:
      if (character >= '0' && character <= '9') digit_key(character);
      else tool_letter(character);
      return;
  }
}

}  // namespace

// Letters fold to lower case and other characters are ignored; passing null clears the slot.
void set_command_shift_action(char letter, void (*action)()) {
  if (letter >= 'A' && letter <= 'Z') letter = char(letter - 'A' + 'a');
  if (letter >= 'a' && letter <= 'z') command_shift_actions[letter - 'a'] = action;
}

// Checked in order: Command-Shift, then Command-G (which groups only when more than one item is
// selected), then typed text, then plain keys. Command with any other key falls through to the
// last two.
void image_key_shortcuts(EventRecord* event) {
  const uint8_t character = uint8_t(event->message & charCodeMask);
  const bool command = event->modifiers & cmdKey, shift = event->modifiers & shiftKey;
  if (command && shift) {
    command_shift_key(character);
    return;
  }
  if (command && (character == 'g' || character == 'G')) {
    image_record* image = document();
    if (image && document_hooks.selected_item_count(image) > 1) document_hooks.group_selected_items(image);
    return;
  }
  if (typing_text(event, character)) return;
  plain_key(event, character);
}
