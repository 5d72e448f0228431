/*
 * Compiles six formulas, each a fixed list of word codes, into stored formula data and adds them
 * to the preferences file as resources with ids from 128 upward in table order. Each word is
 * looked up with listed_formula_word and appended to a ring, and stored_formula_data packs the
 * ring. The packed data is flipped into stored byte order before AddResource.
 * write_default_formulas makes the preferences file current for the writes and afterwards restores
 * the file that was current before.
 */
#include "tools/make_preferences/default_formulas.h"

#include <cstring>
#include <initializer_list>

#include "effects/formula/formula_storage.h"
#include "effects/formula/formula_words.h"
#include "fileformats/resource_byte_order.h"
#include "shell/pstrings.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

// A word by its code; a named constant by its value, a variable by its number.
struct word_spec {
  // Only variable() and constant() words set `value`; every other word leaves it 0.
  uint16_t code;
  uint16_t value = 0;
};

constexpr uint16_t end = 0, semicolon = 1, comma = 2, open = 3, close = 4, assign = 7, plus = 8, minus = 9,
                   times = 10, multiply_by = 14, red = 16, green = 17, blue = 18, hue = 23, saturation = 24,
                   lightness = 25, exchange = 74, grain = 87, distance = 88, angle = 89;
constexpr word_spec constant(uint16_t value) { return {6, value}; }
constexpr word_spec variable(uint16_t number) { return {5, number}; }

struct default_formula {
  const char* name;
  std::initializer_list<word_spec> words;
};

const default_formula formulas[] = {
    {"Swap Red and Blue", {{exchange}, {open}, {red}, {comma}, {blue}, {close}, {end}}},
    {"Greys",
     {variable(0), {assign}, {red}, {times}, constant(1229), {plus}, {green}, {times}, constant(2458), {plus}, {blue},
      {times}, constant(410), {semicolon}, {red}, {assign}, variable(0), {semicolon}, {green}, {assign}, variable(0),
      {semicolon}, {blue}, {assign}, variable(0), {end}}},
    {"Negative",
     {{red}, {assign}, constant(4096), {minus}, {red}, {semicolon}, {green}, {assign}, constant(4096), {minus},
      {green}, {semicolon}, {blue}, {assign}, constant(4096), {minus}, {blue}, {end}}},
    {"Darken the Edges",
     {{lightness}, {multiply_by}, constant(4096), {minus}, {distance}, {times}, constant(2048), {end}}},
    {"Paper Texture",
     {{lightness}, {assign}, {lightness}, {times}, {open}, constant(2867), {plus}, {grain}, {times}, constant(1229),
      {close}, {end}}},
    {"Colour Wheel",
     {{saturation}, {assign}, constant(4096), {semicolon}, {lightness}, {assign}, constant(2048), {semicolon}, {hue},
      {assign}, {angle}, {end}}},
};

bool add_formula(const default_formula& formula, short id) {
  ring_node words;
  ring_init(&words);
  bool made = true;
  // Once one word fails, `made` stays false, and the later words are neither looked up nor
  // appended.
  for (const word_spec& spec : formula.words) {
    formula_word word = {};
    made = made && listed_formula_word(spec.code, spec.value, &word) && append_formula_word(&words, word) != nullptr;
  }
  Handle data = made ? stored_formula_data(&words) : nullptr;
  // The word ring is disposed whether or not packing happened, so a failed formula frees its words
  // too.
  dispose_formula_words(&words);
  if (data == nullptr) return false;
  flip_resource(0, swap_type_index(stored_formula_type), GetHandleSize(data), *data);
  Str255 name;
  std::strcpy(reinterpret_cast<char*>(name), formula.name);
  c_to_pstr(reinterpret_cast<char*>(name));
  AddResource(data, stored_formula_type, id, name);
  if (ResError() != noErr) return false;
  WriteResource(data);
  return ResError() == noErr;
}

}  // namespace

// "Swap Red and Blue" gets id 128 and "Colour Wheel" gets 133. The call sits before &&, so every
// formula is tried even after one fails.
bool write_default_formulas(short preferences_file) {
  const short saved = CurResFile();
  UseResFile(preferences_file);
  bool written = true;
  short id = 128;
  for (const default_formula& formula : formulas) written = add_formula(formula, id++) && written;
  UseResFile(saved);
  return written;
}
