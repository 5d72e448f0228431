/*
 * Turns script text into script_command records, one line at a time. Each line is split into plain
 * words and quoted strings. The first word is looked up in the verbs table, and parse_command
 * reads the rest through a reader that walks the tokens and records the reason for the first
 * failure. Blank and comment-only lines are skipped but still counted, and the first bad line
 * stops parsing with its number.
 */
#include "toolbox/host/script.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "toolbox/events/events.h"
#include "toolbox/events/keyboard.h"

namespace {
// quoted marks text from "...", so a quoted word never counts as a command word or keyword, even
// when its text matches one.
struct token {
  std::string text;
  bool quoted;
};

// Splits a line into words and quoted strings ("..." with \" and \\); # outside quotes ends it.
bool split_line(std::string_view line, std::vector<token>* tokens, std::string* reason) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      std::string text;
      for (++i; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        text += line[i];
      }
      if (i >= line.size()) {
        *reason = "a quoted text is not closed";
        return false;
      }
      ++i;
      tokens->push_back({text, true});
    } else {
      size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
      tokens->push_back({std::string(line.substr(start, i - start)), false});
    }
  }
  return true;
}

bool parse_number(const std::string& text, long* value) {
  const char* end = text.data() + text.size();
  // from_chars must consume the whole text, so 12x, +5 and an empty text all fail; a leading minus
  // is accepted.
  auto [rest, ec] = std::from_chars(text.data(), end, *value);
  return ec == std::errc() && rest == end;
}

bool parse_number(const std::string& text, float* value) {
  // Without this check an empty text would pass, since strtof consumes nothing and end would
  // already equal the text's end.
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtof(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

std::string describe(long value) { return std::to_string(value); }

std::string describe(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", double(value));
  return text;
}

// A line's tokens after the command word, read one by one.
struct reader {
  // tokens is borrowed and must outlive the reader; next is the index of the first unread token.
  const std::vector<token>& tokens;
  size_t next;
  std::string* reason;

  bool done() const { return next >= tokens.size(); }
  bool word_is(const char* word) const { return !done() && !tokens[next].quoted && tokens[next].text == word; }
  bool fail(std::string why) {
    *reason = std::move(why);
    return false;
  }
  bool text(std::string* out, const char* what) {
    if (done()) return fail(std::string("missing ") + what);
    *out = tokens[next++].text;
    return true;
  }
  bool quoted(std::string* out, const char* what) {
    if (done() || !tokens[next].quoted) return fail(std::string("expected a quoted ") + what);
    *out = tokens[next++].text;
    return true;
  }
  // A number from low to high, a whole number or a real by the type.
  template <typename T>
  bool number(T low, T high, T* value, const char* what) {
    // The token must be unquoted, parse completely as T and lie in low to high inclusive; e.g. for
    // a menu id, 0 fails with "expected a menu id from 1 to 32767".
    if (done() || tokens[next].quoted || !parse_number(tokens[next].text, value) || *value < low || *value > high) {
      return fail(std::string("expected ") + what + " from " + describe(low) + " to " + describe(high));
    }
    ++next;
    return true;
  }
  bool coordinate(int16_t* value) {
    long v;
    if (!number(-32768L, 32767L, &v, "a coordinate")) return false;
    *value = int16_t(v);
    return true;
  }
  bool point(Point* p) { return coordinate(&p->h) && coordinate(&p->v); }
  // An optional window: a quoted title, a palette's number (palette:1) or the word front.
  void target(script_target* t) {
    if (done()) return;
    // Quoted text and words starting palette: both become a titled target carrying the text as it
    // is; any other plain word except front is left unread, and the target keeps its earlier
    // value.
    if (tokens[next].quoted || tokens[next].text.starts_with("palette:")) {
      *t = {script_target::titled, tokens[next++].text};
    } else if (word_is("front")) {
      ++next;
      *t = {script_target::front, {}};
    }
  }
  // Succeeds only when every token has been used, otherwise naming the first extra one.
  bool end() { return done() || fail("unexpected \"" + tokens[next].text + "\""); }
};

constexpr struct {
  std::string_view name;
  uint16_t modifier;
} modifier_names[] = {{"cmd", cmdKey}, {"shift", shiftKey}, {"option", optionKey}, {"control", controlKey}};

bool modifier_named(std::string_view name, uint16_t* modifier) {
  for (const auto& m : modifier_names) {
    if (m.name == name) {
      *modifier = m.modifier;
      return true;
    }
  }
  return false;
}

// cmd+shift, option: the modifiers held with a mouse verb, when the next word names them.
void parse_mouse_modifiers(reader& r, script_command* c) {
  // The word counts as modifiers only when every +-separated part names one; otherwise it is left
  // unread, so in click 10 20 the 10 goes to the point reader.
  if (r.done() || r.tokens[r.next].quoted) return;
  std::string_view spec = r.tokens[r.next].text;
  uint16_t modifiers = 0;
  while (!spec.empty()) {
    const size_t plus = spec.find('+');
    uint16_t modifier;
    if (!modifier_named(spec.substr(0, plus), &modifier)) return;
    modifiers |= modifier;
    spec.remove_prefix(plus == std::string_view::npos ? spec.size() : plus + 1);
  }
  c->modifiers = modifiers;
  ++r.next;
}

// cmd+shift+z, return, f5, a
bool parse_key(std::string_view spec, script_command* c, std::string* reason) {
  // Each part before a + is a modifier; the loop stops when + is the last character, so cmd++
  // gives the key + with Command, and a lone + is the key +.
  for (size_t plus = spec.find('+'); plus != std::string_view::npos && plus + 1 < spec.size();
       plus = spec.find('+')) {
    std::string_view name = spec.substr(0, plus);
    uint16_t modifier;
    if (modifier_named(name, &modifier)) {
      c->modifiers |= modifier;
    } else {
      *reason = "unknown modifier \"" + std::string(name) + "\"";
      return false;
    }
    spec.remove_prefix(plus + 1);
  }
  mac_key key;
  // A single character is looked up as a character and anything longer as a key name; when the key
  // reports shifted, Shift is added to the modifiers.
  if (spec.size() == 1 ? key_for_character(uint8_t(spec[0]), &key) : key_for_name(spec, &key)) {
    if (key.shifted) c->modifiers |= shiftKey;
    c->character = key.character;
    c->key_code = key.key_code;
    return true;
  }
  *reason = "unknown key \"" + std::string(spec) + "\"";
  return false;
}

// [pressure P] [tilt TX TY] [eraser], as far as the command allows.
bool parse_pen(reader& r, script_command* c, bool tilt_allowed, bool eraser_allowed) {
  while (!r.done()) {
    // Each option may come once, in any order; a repeat, or an option this command does not allow,
    // falls to r.end and fails naming that word.
    if (r.word_is("pressure") && !c->has_pressure) {
      ++r.next;
      if (!r.number(0.0f, 1.0f, &c->pressure, "a pressure")) return false;
      c->has_pressure = true;
    } else if (tilt_allowed && r.word_is("tilt") && !c->has_tilt) {
      ++r.next;
      if (!r.number(-1.0f, 1.0f, &c->tilt_x, "a tilt") || !r.number(-1.0f, 1.0f, &c->tilt_y, "a tilt")) return false;
      c->has_tilt = true;
    } else if (eraser_allowed && r.word_is("eraser") && !c->eraser) {
      ++r.next;
      c->eraser = true;
    } else {
      return r.end();
    }
  }
  return true;
}

// A key held down until its release: a modifier (cmd, shift, option, control) or any other key.
bool parse_held_key(reader& r, script_command* c) {
  std::string spec;
  if (!r.text(&spec, "key")) return false;
  uint16_t modifier;
  // A bare modifier name sets only modifiers and leaves character and key_code at 0; anything else
  // goes through parse_key, so hold cmd+a holds a with Command.
  if (modifier_named(spec, &modifier)) {
    c->modifiers = modifier;
    return r.end();
  }
  return parse_key(spec, c, r.reason) && r.end();
}

bool parse_command(reader& r, script_command* c) {
  switch (c->verb) {
    case script_verb::try_menu:
    case script_verb::menu: {
      // A quoted first token selects the form by names: the title, then one or more quoted item
      // texts up to the end of the line; otherwise two numbers, menu id then item number.
      if (!r.done() && r.tokens[r.next].quoted) {
        if (!r.quoted(&c->menu_name, "menu title")) return false;
        do {
          if (!r.quoted(&c->item_names.emplace_back(), "item text")) return false;
        } while (!r.done());
        return true;
      }
      long menu, item;
      if (!r.number(1L, 32767L, &menu, "a menu id") || !r.number(1L, 32767L, &item, "an item number")) return false;
      c->menu_id = int16_t(menu);
      c->menu_item = int16_t(item);
      return r.end();
    }
    case script_verb::key: {
      std::string spec;
      return r.text(&spec, "key") && parse_key(spec, c, r.reason) && r.end();
    }
    case script_verb::hold:
    case script_verb::release:
      return parse_held_key(r, c);
    case script_verb::list_menus:
      return r.text(&c->text, "file") && r.end();
    case script_verb::type:
      if (!r.quoted(&c->text, "text")) return false;
      // Every character must map to a key now, so an untypable character fails the script when it
      // is parsed, naming its code.
      for (char ch : c->text) {
        mac_key key;
        if (!key_for_character(uint8_t(ch), &key)) return r.fail("cannot type the character code " + std::to_string(uint8_t(ch)));
      }
      return r.end();
    case script_verb::click:
    case script_verb::up:
      r.target(&c->target);
      parse_mouse_modifiers(r, c);
      return r.point(&c->from) && r.end();
    case script_verb::down:
    case script_verb::move:
      r.target(&c->target);
      parse_mouse_modifiers(r, c);
      // down and move both accept pressure and tilt; only down also accepts eraser.
      return r.point(&c->from) && parse_pen(r, c, true, c->verb == script_verb::down);
    case script_verb::drag:
      r.target(&c->target);
      parse_mouse_modifiers(r, c);
      if (!r.point(&c->from) || !r.point(&c->to)) return false;
      // steps is optional, defaults to 10, and must come right after the points, before any
      // pressure.
      if (r.word_is("steps")) {
        ++r.next;
        long steps;
        if (!r.number(1L, 10000L, &steps, "a step count")) return false;
        c->steps = int(steps);
      }
      return parse_pen(r, c, false, false);
    case script_verb::wait: {
      long ticks;
      if (!r.number(0L, 100'000'000L, &ticks, "a tick count")) return false;
      c->ticks = uint32_t(ticks);
      return r.end();
    }
    case script_verb::shot:
      return r.text(&c->text, "file") && r.end();
    case script_verb::expect_window:
      return r.quoted(&c->text, "window title") && r.end();
    case script_verb::drop:
    case script_verb::clipboard:
      return r.quoted(&c->text, "file path") && r.end();
    case script_verb::save_pixels:
      // The front window is the default; a target is read only when more than one token remains,
      // so a single word is always the file, even front.
      c->target = {script_target::front, {}};
      if (r.tokens.size() - r.next > 1) r.target(&c->target);
      return r.text(&c->text, "file") && r.end();
    case script_verb::idle:
    case script_verb::quit:
    case script_verb::tablet:
      return r.end();
  }
  return false;
}

// parse_script matches command words exactly and case-sensitively against this table.
constexpr struct {
  std::string_view word;
  script_verb verb;
} verbs[] = {
    {"menu", script_verb::menu}, {"try-menu", script_verb::try_menu}, {"list-menus", script_verb::list_menus},
    {"key", script_verb::key},   {"hold", script_verb::hold},   {"release", script_verb::release},
    {"type", script_verb::type},
    {"click", script_verb::click}, {"down", script_verb::down}, {"move", script_verb::move},
    {"up", script_verb::up},     {"drag", script_verb::drag},   {"wait", script_verb::wait},
    {"idle", script_verb::idle}, {"shot", script_verb::shot},   {"expect-window", script_verb::expect_window},
    {"save-pixels", script_verb::save_pixels}, {"drop", script_verb::drop},
    {"clipboard", script_verb::clipboard}, {"quit", script_verb::quit}, {"tablet", script_verb::tablet},
};
}  // namespace

bool parse_script(std::string_view text, std::vector<script_command>* commands, script_error* error) {
  int line_number = 0;
  while (!text.empty()) {
    ++line_number;
    // The last line may lack a newline; a trailing newline adds no empty line, since the loop
    // stops once the text is empty.
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

    std::vector<token> tokens;
    std::string reason;
    if (!split_line(line, &tokens, &reason)) {
      *error = {line_number, reason};
      return false;
    }
    if (tokens.empty()) continue;
    script_command command{};
    command.line = line_number;
    bool known = false;
    for (const auto& v : verbs) {
      if (!tokens[0].quoted && tokens[0].text == v.word) {
        command.verb = v.verb;
        known = true;
      }
    }
    if (!known) {
      *error = {line_number, "unknown command \"" + tokens[0].text + "\""};
      return false;
    }
    reader r{tokens, 1, &reason};
    if (!parse_command(r, &command)) {
      *error = {line_number, reason};
      return false;
    }
    // Commands are appended in script order; on a later failure those already added stay in the
    // vector.
    commands->push_back(std::move(command));
  }
  return true;
}
