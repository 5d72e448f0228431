/*
 * Turns characters and script key names into the character, key code and Shift need that key
 * events carry, using two constant tables that are searched in order. key_for_character matches
 * either the plain or the shifted character of an entry. key_for_name needs an exact name. Both
 * leave *key untouched and return false when nothing matches.
 */
#include "toolbox/events/keyboard.h"


namespace {
// One key with the character it types alone and the character it types with Shift.
struct character_key {
  uint8_t key_code;
  char plain;
  char shifted;
};

// The character keys by key code.
constexpr character_key character_keys[] = {
    {0, 'a', 'A'},   {1, 's', 'S'},   {2, 'd', 'D'},   {3, 'f', 'F'},   {4, 'h', 'H'},
    {5, 'g', 'G'},   {6, 'z', 'Z'},   {7, 'x', 'X'},   {8, 'c', 'C'},   {9, 'v', 'V'},
    {11, 'b', 'B'},  {12, 'q', 'Q'},  {13, 'w', 'W'},  {14, 'e', 'E'},  {15, 'r', 'R'},
    {16, 'y', 'Y'},  {17, 't', 'T'},  {18, '1', '!'},  {19, '2', '@'},  {20, '3', '#'},
    {21, '4', '$'},  {22, '6', '^'},  {23, '5', '%'},  {24, '=', '+'},  {25, '9', '('},
    {26, '7', '&'},  {27, '-', '_'},  {28, '8', '*'},  {29, '0', ')'},  {30, ']', '}'},
    {31, 'o', 'O'},  {32, 'u', 'U'},  {33, '[', '{'},  {34, 'i', 'I'},  {35, 'p', 'P'},
    {37, 'l', 'L'},  {38, 'j', 'J'},  {39, '\'', '"'}, {40, 'k', 'K'},  {41, ';', ':'},
    {42, '\\', '|'}, {43, ',', '<'},  {44, '/', '?'},  {45, 'n', 'N'},  {46, 'm', 'M'},
    {47, '.', '>'},  {49, ' ', ' '},  {50, '`', '~'},
};

struct named_key {
  std::string_view name;
  uint8_t character;
  uint8_t key_code;
};

// All function keys share this character, so only their key codes tell them apart.
constexpr uint8_t function_key_character = 0x10;

constexpr named_key named_keys[] = {
    {"return", 0x0D, 36},    {"enter", 0x03, 76},  {"escape", 0x1B, 53}, {"tab", 0x09, 48},
    {"backspace", 0x08, 51}, {"delete", 0x7F, 117}, {"space", 0x20, 49},  {"left", 0x1C, 123},
    {"right", 0x1D, 124},    {"up", 0x1E, 126},     {"down", 0x1F, 125},
    {"f1", function_key_character, 122},  {"f2", function_key_character, 120},
    {"f3", function_key_character, 99},   {"f4", function_key_character, 118},
    {"f5", function_key_character, 96},   {"f6", function_key_character, 97},
    {"f7", function_key_character, 98},   {"f8", function_key_character, 100},
    {"f9", function_key_character, 101},  {"f10", function_key_character, 109},
    {"f11", function_key_character, 103}, {"f12", function_key_character, 111},
    {"f13", function_key_character, 105}, {"f14", function_key_character, 107},
    {"f15", function_key_character, 113},
};
}  // namespace

bool key_for_character(uint8_t character, mac_key* key) {
  for (const character_key& k : character_keys) {
    // The first matching entry wins. For '!', key 18 matches through its shifted character and
    // gives {'!', 18, true}. Space is the same either way, so it reports shifted false.
    if (uint8_t(k.plain) == character || uint8_t(k.shifted) == character) {
      *key = {character, k.key_code, uint8_t(k.plain) != character};
      return true;
    }
  }
  return false;
}

bool key_for_name(std::string_view name, mac_key* key) {
  for (const named_key& k : named_keys) {
    // The comparison is exact and case-sensitive: "Return" finds nothing.
    if (k.name == name) {
      *key = {k.character, k.key_code, false};
      return true;
    }
  }
  return false;
}
