// The toolbox's character set: texts in resources are Mac Roman.
#pragma once

#include <string>

// Converts UTF-8 text to Mac Roman. Returns false, with the offending character in `bad`,
// when a character has no Mac Roman form or the text is not valid UTF-8.
bool utf8_to_mac_roman(const std::string& utf8, std::string* out, std::string* bad);
