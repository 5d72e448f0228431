// Where the object list's rows lie on the adjuster's page of the Controls palette (palette 5),
// for the scripts that work the list.
#pragma once

#include <string>

namespace e2e {

// Row r's middle at h across the page: the eye and the open box of a top-level row, and a point
// on its name.
inline std::string object_row(int row, int h) { return std::to_string(h) + " " + std::to_string(26 + 15 * row + 7); }
constexpr int object_eye = 32, object_open_box = 16, object_name = 120;

}  // namespace e2e
