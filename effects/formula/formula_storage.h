// Stored formulas: a formula kept by name as a 'QJCM' resource of the preferences file, its
// count of words (16 bits) followed by one 46-byte record a word. A stored formula is outside
// input: loading reads no more records than the data holds, cuts names to 31 characters and
// passes over words whose category no list has.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "effects/formula/formula_words.h"
#include "toolbox/types.h"

constexpr OSType stored_formula_type = four_cc("QJCM");

// The data of a stored formula for the formula's words (in memory byte order); none when memory
// is short or the formula has more words than the count can say.
Handle stored_formula_data(ring_node* formula);
// Appends the words of stored formula data (memory byte order) to the formula; how many were
// appended (a word that cannot be allocated ends the reading).
int16_t append_stored_formula(const uint8_t* data, Size size, ring_node* formula);

// The preferences file's stored formulas. Each runs with the preferences file as the current
// resource file and brings back the one before; with no preferences file open they do nothing.
bool stored_formula_exists(ConstStr255Param name);
// Replaces any stored formula of that name; false when it could not be written.
bool store_formula(ConstStr255Param name, ring_node* formula);
// Appends the words of the stored formula of that name; false when there is none.
bool load_stored_formula_words(ConstStr255Param name, ring_node* formula);
void remove_stored_formula(ConstStr255Param name);

// The names of the stored formulas, sorted ascending by their bytes taken as signed values, a
// name that begins another first. False when memory is short.
bool stored_formula_names(std::vector<std::array<unsigned char, 256>>* names);
