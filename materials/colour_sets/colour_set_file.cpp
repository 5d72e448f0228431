/*
 * Reads a ".PCS" colour set in two passes over the loaded text file. check_lines finds the first
 * faulty line, counts the colour lines, adds up the bytes their names need and gathers the
 * settings. Only then is one block of that size had, and fill_block fills it, so a bad file or a
 * memory shortage leaves the old set. Writing sends the text of colour_set_text through a
 * temporary file that is renamed over the target. confirm_save_color_set runs before a new set is
 * read and may call write_colour_set.
 */
#include "materials/colour_sets/colour_set_file.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "materials/colour_sets/colour_set.h"
#include "materials/colour_sets/colour_set_neighbours.h"
#include "materials/colour_sets/colour_set_text.h"
#include "materials/colour_sets/colour_set_window.h"
#include "shell/messages.h"
#include "shell/pstrings.h"
#include "shell/text_file.h"
#include "shell/tokenizer.h"
#include "toolbox/cursors.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"
#include "toolbox/standard_file.h"
#include "toolbox/system.h"

namespace {

constexpr int16_t message_list = 1, file_names_list = 3, default_set_item = 29;
constexpr int16_t message_no_memory = 11, message_cannot_open = 251, message_faulty_line = 294,
                  message_not_saved = 561, save_prompt_item = 226, open_prompt_item = 227;
constexpr int16_t save_alert_id = 282;
enum : int16_t { save_answer = 1, cancel_answer = 2, dont_save_answer = 3 };
constexpr int32_t spare_bytes = 64;
constexpr char set_extension[] = ".PCS";

// The name in the line of the file given: a copy of the line's name characters.
void copy_name(const char* line, const colour_set_line& parsed, char* into) {
  std::memcpy(into, line + parsed.name_start, size_t(parsed.name_length));
  into[parsed.name_length] = 0;
}

struct first_pass {
  colour_set_grid grid;
  int32_t count = 0;
  int32_t name_bytes = 0;
  int32_t faulty_line = 0;  // 0: none
};

// Line numbers count from 1, setting lines included. A colour line past most_swatches is faulty
// too. Settings are stored as they are met, so a later ROWS line wins over an earlier one. A
// setting the file leaves out keeps the value of a default-made colour_set_grid, not the old set's
// value.
first_pass check_lines() {
  first_pass pass;
  char line[256];
  int32_t number = 0;
  rewind_text_file();
  while (!next_text_line(line)) {
    ++number;
    const colour_set_line parsed = parse_colour_set_line(line);
    if (parsed.kind == colour_set_line_kind::faulty ||
        (parsed.kind == colour_set_line_kind::colour && pass.count == most_swatches)) {
      pass.faulty_line = number;
      return pass;
    }
    apply_setting(parsed, &pass.grid);
    if (parsed.kind == colour_set_line_kind::colour) {
      ++pass.count;
      // A name of 3 characters adds 4: its characters and the terminator.
      pass.name_bytes += parsed.name_length + 1;
    }
  }
  return pass;
}

// Records of swatch_record_size bytes come first, then the names packed after them, each
// zero-terminated. name_at is a name's offset from the block's start: with 3 swatches named "Red",
// "Sky" and "Ink", the names sit at 3 x swatch_record_size, then 4 bytes on, then 8 bytes on.
void fill_block(Handle block, int32_t count) {
  char line[256];
  int16_t filled = 0;
  uint32_t names_end = uint32_t(count * swatch_record_size);
  auto* bytes = reinterpret_cast<char*>(*block);
  rewind_text_file();
  while (!next_text_line(line)) {
    const colour_set_line parsed = parse_colour_set_line(line);
    if (parsed.kind != colour_set_line_kind::colour) continue;
    color_swatch swatch = parsed.swatch;
    swatch.order = filled;
    swatch.name_at = names_end;
    copy_name(line, parsed, bytes + names_end);
    names_end += uint32_t(parsed.name_length + 1);
    std::memcpy(bytes + size_t(filled) * swatch_record_size, &swatch, sizeof swatch);
    ++filled;
  }
}

void pstring_of(const char* text, Str255 out) {
  out[0] = uint8_t(std::min<size_t>(std::strlen(text), 255));
  std::memcpy(out + 1, text, out[0]);
}

// The name with ".PCS" after it unless it ends so already (in either case).
std::string with_set_extension(const char* name) {
  std::string named(name);
  const size_t n = sizeof set_extension - 1;
  bool has = named.size() >= n;
  for (size_t i = 0; has && i < n; ++i)
    has = std::toupper(uint8_t(named[named.size() - n + i])) == uint8_t(set_extension[i]);
  // Cut so that, with the 4 added characters, the name is at most longest_swatch_name long: "Warm"
  // becomes "Warm.PCS", while "warm.pcs" stays as it is.
  if (!has) named = named.substr(0, size_t(longest_swatch_name) - n) + set_extension;
  return named;
}

}  // namespace

// All redraws are deferred. with_lock also sets the lock button and the two check boxes: names is
// on when text_height is nonzero, and spacing is on when spacing is.
void refresh_colour_set_controls(bool with_lock) {
  colour_set_neighbours_table& n = colour_set_neighbours;
  if (with_lock) {
    n.set_two_state_button(set_lock_button, color_set.locked, false);
    n.set_check_box(set_names_check_box, color_set.grid.text_height != 0, false);
    n.set_check_box(set_spacing_check_box, color_set.grid.spacing != 0, false);
  }
  for (int16_t readout : {set_name_readout, set_height_readout, set_width_readout, set_rows_readout, set_cols_readout,
                          set_text_height_readout, set_spacing_readout})
    n.sync_text_readout(readout, false);
  n.sync_radio_group(set_sort_group, false);
}

// The tokenizer's tables are made before any line is parsed, and the text file is freed on every
// path out.
bool take_loaded_colour_set() {
  init_parsing();
  const first_pass pass = check_lines();
  if (pass.faulty_line != 0) {
    free_text_file();
    report_error_with_number(message_faulty_line, pass.faulty_line);
    return false;
  }
  // The new block is had before the old one goes, so that a shortage keeps the set.
  Handle block = NewHandleClear(pass.count * swatch_record_size + pass.name_bytes + spare_bytes);
  if (block == nullptr) {
    free_text_file();
    report_error(message_no_memory);
    return false;
  }
  fill_block(block, pass.count);
  free_text_file();
  replace_colour_set_block(block, int16_t(pass.count));
  color_set.grid = held_to_ranges(pass.grid);
  return true;
}

// Nothing is read when the user cancels the save prompt. read_text_file may change volume, so it
// is set back to folder before the default set is tried.
bool read_color_set(bool fatal, ConstStr255Param name, int16_t folder) {
  if (!confirm_save_color_set()) return false;
  char file_name[256] = {};
  int16_t volume = folder;
  int16_t loaded;
  if (name == nullptr) {
    Str255 prompt;
    GetIndString(prompt, message_list, open_prompt_item);
    loaded = read_text_file(file_name, &volume, prompt);
  } else {
    std::memcpy(file_name, name + 1, name[0]);
    loaded = read_text_file(file_name, &volume, nullptr);
    if (loaded != text_loaded) {
      Str255 fallback;
      GetIndString(fallback, file_names_list, default_set_item);
      std::memcpy(file_name, fallback + 1, fallback[0]);
      file_name[fallback[0]] = 0;
      volume = folder;
      loaded = read_text_file(file_name, &volume, nullptr);
    }
  }
  if (loaded != text_loaded) {
    if (!fatal) return false;
    Str255 tried;
    pstring_of(file_name, tried);
    report_error_with_name(message_cannot_open, tried);
    ExitToShell();
    return false;
  }
  // On failure the set's name, window and flags stay as they were, and the text file is already
  // freed.
  if (!take_loaded_colour_set()) return false;
  pstring_of(file_name, color_set.name);
  make_color_set_window();
  color_set.locked = 1;
  color_set.changed = 0;
  color_set.sort_key = 0;
  refresh_colour_set_controls(true);
  return true;
}

bool write_colour_set_file(int16_t volume, const char* name) { return write_colour_set_text(volume, name, colour_set_text()); }

// The temporary file is "." + name + ".saving" in the same folder, so "Warm.PCS" is written as
// ".Warm.PCS.saving". It is renamed only after both the write and the close succeed; otherwise it
// is removed.
bool write_colour_set_text(int16_t volume, const char* name, const std::string& text) {
  Str255 file, temporary;
  pstring_of(name, file);
  pstring_of(("." + std::string(name) + ".saving").c_str(), temporary);
  std::string path, temporary_path;
  if (resolve_file_path(volume, 0, file, &path) != noErr ||
      resolve_file_path(volume, 0, temporary, &temporary_path) != noErr)
    return false;
  std::FILE* out = std::fopen(temporary_path.c_str(), "wb");
  if (out == nullptr) return false;
  bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  written = std::fclose(out) == 0 && written;
  if (written && std::rename(temporary_path.c_str(), path.c_str()) == 0) return true;
  std::remove(temporary_path.c_str());
  return false;
}

bool write_colour_set() {
  Str255 prompt;
  GetIndString(prompt, message_list, save_prompt_item);
  SFReply reply{};
  SFPutFile(Point{-1, -1}, prompt, color_set.name, nullptr, &reply);
  if (!reply.good) return false;
  char chosen[256] = {};
  std::memcpy(chosen, reply.fName + 1, reply.fName[0]);
  const std::string name = with_set_extension(chosen);
  if (!write_colour_set_file(reply.vRefNum, name.c_str())) {
    Str255 shown;
    pstring_of(name.c_str(), shown);
    report_error_with_name(message_not_saved, shown);
    return false;
  }
  color_set.changed = 0;
  // The file now holds the swatches in their present order, which becomes the file order when read
  // back, so the sort key returns to 0.
  color_set.sort_key = 0;
  pstring_of(name.c_str(), color_set.name);
  refresh_colour_set_controls(false);
  return true;
}

// Save returns what write_colour_set returns, so a cancelled or failed save stops the caller too.
// Don't Save clears the changed mark. An answer outside the three goes on without clearing it.
bool confirm_save_color_set() {
  if (!color_set.changed) return true;
  SetCursor(&arrow_cursor);
  ParamText(color_set.name, nullptr, nullptr, nullptr);
  switch (show_stop_alert(save_alert_id)) {
    case save_answer:
      return write_colour_set();
    case cancel_answer:
      return false;
    case dont_save_answer:
      color_set.changed = 0;
      return true;
    default:
      return true;
  }
}
