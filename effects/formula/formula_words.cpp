/*
 * Builds the formula dialog's five word lists from constant tables, each word pairing a token code
 * with an item of string list 13 for its name, and looks words up by code for the compiler, the
 * help and stored formulas. The channel, operator and function tables feed both the lists and the
 * help index, while named constants and variables are generated separately. Words live in circular
 * rings of heap blocks whose first member is the ring link, so a node pointer and its word share
 * one address. register_formula_words must run before the lists hold anything; until then each
 * list is an empty ring.
 */
#include "effects/formula/formula_words.h"

#include <array>
#include <cstring>

#include "toolbox/fixmath.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

// Each head points to itself both ways, so every list is an empty ring from static start-up and
// can be walked or disposed before registration.
ring_node formula_word_lists[formula_category_count] = {
    {&formula_word_lists[0], &formula_word_lists[0]}, {&formula_word_lists[1], &formula_word_lists[1]},
    {&formula_word_lists[2], &formula_word_lists[2]}, {&formula_word_lists[3], &formula_word_lists[3]},
    {&formula_word_lists[4], &formula_word_lists[4]}};

namespace {

// A listed word: its code and the item of string list 13 that names it, in list order.
struct listed_word {
  uint16_t code;
  uint8_t item;
};

constexpr listed_word channel_words[] = {
    {16, 1},  {17, 2},  {18, 3},  {19, 4},  {23, 5},  {24, 6},  {25, 7},  {26, 8},  {27, 9},  {28, 10},
    {29, 11}, {30, 12}, {31, 13}, {32, 14}, {33, 15}, {37, 16}, {38, 17}, {39, 18}, {40, 19}, {41, 20},
    {42, 21}, {43, 22}, {44, 23}, {45, 24}, {46, 25}, {47, 26}, {51, 27}, {52, 28}, {53, 29}, {54, 30},
    {55, 31}, {56, 32}, {57, 33}, {61, 34}, {62, 35}, {63, 36}};
constexpr listed_word operator_words[] = {{7, 38},  {8, 39},  {9, 40}, {10, 41}, {11, 42}, {12, 43}, {13, 44},
                                          {14, 45}, {15, 46}, {1, 47}, {2, 48},  {3, 49},  {4, 50}};
constexpr listed_word function_words[] = {
    {64, 51}, {65, 52}, {80, 53}, {84, 54}, {85, 55}, {66, 56}, {67, 57}, {68, 58}, {69, 59}, {70, 60},
    {71, 61}, {72, 62}, {73, 63}, {74, 64}, {75, 65}, {76, 66}, {77, 67}, {78, 68}, {79, 69}, {81, 70},
    {82, 71}, {83, 72}, {86, 73}, {87, 89}, {88, 90}, {89, 91}, {90, 104}};

struct named_constant {
  uint8_t item;
  uint16_t value;
};
// Values are 4.12 fixed point, so 4096 is 1.0 and 2048 is one half; lookup by value takes the
// first entry that matches.
constexpr named_constant constants[] = {
    {74, 0},    {75, 4096}, {92, 8192}, {93, 12288}, {94, 16384}, {76, 2048}, {77, 1365}, {78, 2731}, {79, 1024},
    {80, 3072}, {81, 410},  {82, 819},  {83, 1229},  {84, 1638},  {85, 2458}, {86, 2867}, {87, 3277}, {88, 3686}};
// Variables take the nine consecutive items 95 to 103, and the variable index picks one of them.
constexpr uint8_t first_variable_item = 95, variable_count = 9;

// Function codes from function_words that are missing here, such as 64, 65 and 80, get no function
// record from formula_function_of.
constexpr formula_function functions[] = {
    {66, 8, 2, true},   {67, 9, 2, true},   {68, 12, 2, true},  {69, 13, 1, true},  {70, 14, 1, true},
    {71, 15, 1, true},  {72, 16, 1, true},  {73, 7, 3, true},   {74, 2, 2, false},  {75, 11, 1, true},
    {76, 18, 1, true},  {77, 19, 1, true},  {78, 25, 2, true},  {79, 17, 2, true},  {81, 26, 1, true},
    {82, 20, 2, true},  {83, 27, 2, true},  {86, 28, 1, true},  {90, 29, 1, true}};

// Codes with no listed word keep 0, so code 5 (variable) and code 6 (constant) open no help item.
// Every listed code is below 92, so no index goes out of range.
constexpr std::array<uint8_t, 92> help_index() {
  std::array<uint8_t, 92> index{};
  for (const auto& w : channel_words) index[w.code] = w.item;
  for (const auto& w : operator_words) index[w.code] = w.item;
  for (const auto& w : function_words) index[w.code] = w.item;
  return index;
}

// The record starts zeroed, so it is deselected with cleared links. The name length is cut to 31
// so it fits the 32-byte field.
formula_word named_word(uint8_t category, uint16_t code, uint8_t item, uint16_t value) {
  formula_word word = {};
  word.category = category;
  word.code = code;
  word.value = value;
  GetIndString(word.name, formula_string_list, item);
  if (word.name[0] > 31) word.name[0] = 31;
  return word;
}

// A word that cannot be allocated is dropped without notice, because the appended copy's null is
// ignored.
void add_listed(ring_node* list, uint8_t category, uint16_t code, uint8_t item, uint16_t value) {
  append_formula_word(list, named_word(category, code, item, value));
}

template <size_t n>
const listed_word* find_listed(const listed_word (&words)[n], uint16_t code) {
  for (const listed_word& w : words)
    if (w.code == code) return &w;
  return nullptr;
}

template <size_t n>
void add_words(uint8_t category, const listed_word (&words)[n]) {
  for (const listed_word& w : words) add_listed(&formula_word_lists[category], category, w.code, w.item, 0);
}

}  // namespace

const std::array<uint8_t, 92> formula_help_index = help_index();

// FixRatio gives 16.16, and shifting right by 4 gives 4.12: 255 becomes 65536 >> 4 = 4096, and 0
// stays 0.
int16_t formula_byte_value(uint8_t byte) { return int16_t(FixRatio(byte, 255) >> 4); }

// The result is clamped to 0 to 255. 8192 rounds to 510 and stores 255; -100 rounds to -6 and
// stores 0.
uint8_t formula_store_byte(int32_t value) {
  const int32_t n = formula_unclamped_byte(value);
  return uint8_t(n < 0 ? 0 : n > 255 ? 255 : n);
}

const formula_function* formula_function_of(uint16_t code) {
  for (const formula_function& f : functions)
    if (f.code == code) return &f;
  return nullptr;
}

int16_t formula_help_item(uint16_t code) { return code < 92 ? formula_help_index[code] : 0; }

void register_formula_words() {
  // Freeing first means a second registration does not append duplicates.
  dispose_formula_word_lists();
  add_words(formula_channels, channel_words);
  add_words(formula_operators, operator_words);
  add_words(formula_functions, function_words);
  for (const named_constant& c : constants)
    add_listed(&formula_word_lists[formula_constants], formula_constants, code_constant, c.item, c.value);
  // Every variable word carries value 0, so the words differ only by code and name.
  for (uint8_t i = 0; i < variable_count; ++i)
    add_listed(&formula_word_lists[formula_variables], formula_variables, code_variable,
               uint8_t(first_variable_item + i), 0);
}

bool listed_formula_word(uint16_t code, uint16_t value, formula_word* word) {
  // The end word is the zeroed record in the operator category, with an empty name that is not
  // read from the string list.
  if (code == code_end) {
    *word = {};
    word->category = formula_operators;
    return true;
  }
  if (code == code_variable) {
    // Only indices 0 to 8 exist; 9 or more gives false.
    if (value >= variable_count) return false;
    *word = named_word(formula_variables, code, uint8_t(first_variable_item + value), 0);
    return true;
  }
  if (code == code_constant) {
    for (const named_constant& c : constants)
      if (c.value == value) return *word = named_word(formula_constants, code, c.item, value), true;
    return false;
  }
  // Channels are searched first, then operators, then functions, and the first table holding the
  // code names the word.
  const uint8_t categories[] = {formula_channels, formula_operators, formula_functions};
  const listed_word* found[] = {find_listed(channel_words, code), find_listed(operator_words, code),
                                find_listed(function_words, code)};
  for (int i = 0; i < 3; ++i)
    if (found[i] != nullptr) return *word = named_word(categories[i], code, found[i]->item, 0), true;
  return false;
}

void dispose_formula_word_lists() {
  for (ring_node& list : formula_word_lists) dispose_formula_words(&list);
}

formula_word* insert_formula_word(ring_node* after, const formula_word& word) {
  // The block holds a whole formula_word, so the node can later be freed through DisposePtr as its
  // word.
  auto* copy = reinterpret_cast<formula_word*>(NewPtr(sizeof(formula_word)));
  if (copy == nullptr) return nullptr;
  *copy = word;
  copy->selected = 0;
  if (copy->name[0] > 31) copy->name[0] = 31;
  ring_insert_after(after, &copy->links);
  return copy;
}

formula_word* append_formula_word(ring_node* ring, const formula_word& word) {
  // The head's prev is the last word, or the head itself when the ring is empty, so inserting
  // after it adds at the tail.
  return insert_formula_word(ring->prev, word);
}

void dispose_formula_words(ring_node* ring) {
  // A zeroed head, never initialised, is made an empty ring first so the loop ends at once.
  if (ring->next == nullptr) ring_init(ring);
  for (ring_node* node = ring->next; node != ring;) {
    // The next link is read before the block is freed, since the freed block can no longer be
    // read.
    ring_node* next = node->next;
    DisposePtr(reinterpret_cast<Ptr>(node));
    node = next;
  }
  ring_init(ring);
}

void remove_formula_word(ring_node* node) {
  // The node must be a word made by insert_formula_word, never a list head, because it is freed as
  // a heap block.
  ring_remove(node);
  DisposePtr(reinterpret_cast<Ptr>(node));
}

void deselect_formula_words(ring_node* ring) {
  for (ring_node* node = ring->next; node != ring; node = node->next) word_of(node)->selected = 0;
}
