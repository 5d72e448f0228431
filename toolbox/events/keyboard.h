// Keys of the US keyboard layout: the character and key code that key events carry, the key
// codes of the modifier keys, and the names that scripts use.
#pragma once

#include <cstdint>
#include <string_view>

struct mac_key {
  uint8_t character;
  uint8_t key_code;
  bool shifted;  // the character needs Shift
};

enum : uint8_t {
  command_key_code = 55,
  shift_key_code = 56,
  caps_lock_key_code = 57,
  option_key_code = 58,
  control_key_code = 59,
};

// The key that types a printable ASCII character (space included); false for others.
bool key_for_character(uint8_t character, mac_key* key);
// A named key: return, enter, escape, tab, backspace, delete, space, left, right, up, down,
// f1 to f15.
bool key_for_name(std::string_view name, mac_key* key);
