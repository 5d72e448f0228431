/*
 * Builds seven gradations in the program's current gradation and adds each one to the preferences
 * file as a gradation resource, with ids from 128 upward. A maker (new_two_color_gradation,
 * make_colors or make_stops) sets current_gradation, and set_geometry then edits that record.
 * add_current flips the record to stored byte order, hands it to the resource file and clears
 * current_gradation.record, so each gradation starts from a new record. set_geometry must come
 * after its maker, because it writes through the record the maker left.
 */
#include "tools/make_preferences/default_gradations.h"

#include <cstring>
#include <initializer_list>

#include "fileformats/resource_byte_order.h"
#include "materials/gradations/grad_stops.h"
#include "materials/gradations/gradation.h"
#include "shell/pstrings.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

// Fixed values are 16.16, so `one` is 1.0, and half_turn / 4 is 51472.
constexpr Fixed one = 0x10000, half_turn = 205888;

struct stop_spec {
  Fixed position;
  uint32_t color;
  int16_t blend;  // of the passage after the stop
};

// The current gradation as stops; eased passages unless `straight`.
void make_stops(std::initializer_list<stop_spec> stops, bool straight) {
  int16_t n = 0;
  for (const stop_spec& s : stops) {
    grad_stop_list.stops[n] = {0, 0, s.position, s.color, 0};
    grad_stop_list.midpoints[n] = {uint16_t(straight ? midpoint_linear : 0), s.blend, 0x8000};
    ++n;
  }
  grad_stop_list.count = n;
  store_stops_in_gradation();
}

// Allocates the record header plus four cleared bytes for each colour, so five colours add 20
// bytes. The colours follow the header in the order given.
void make_colors(std::initializer_list<uint32_t> colors, uint16_t order) {
  Handle record = NewHandleClear(Size(sizeof(gradation_record) + 4 * colors.size()));
  gradation_of(record)->form = grad_captured;
  gradation_of(record)->color_count = int16_t(colors.size());
  gradation_of(record)->order = order;
  uint32_t* out = gradation_colors(record);
  for (uint32_t c : colors) *out++ = c;
  current_gradation.record = record;
}

void set_geometry(uint16_t kind, Fixed angle, Fixed spiral) {
  gradation_record& g = *gradation_of(current_gradation.record);
  g.kind = kind;
  g.angle = angle;
  g.spiral = spiral;
}

// The current gradation, in its stored byte order, under the name; it is then let go.
bool add_current(ConstStr255Param name, short id) {
  Handle record = current_gradation.record;
  current_gradation.record = nullptr;
  // The record is cleared before this check, so even a failed add leaves no current gradation
  // behind.
  if (record == nullptr) return false;
  flip_resource(0, swap_type_index(gradation_type), GetHandleSize(record), *record);
  AddResource(record, gradation_type, id, name);
  if (ResError() != noErr) return false;
  WriteResource(record);
  return ResError() == noErr;
}

}  // namespace

bool write_default_gradations(short preferences_file) {
  const short saved = CurResFile();
  UseResFile(preferences_file);
  bool written = true;
  short id = 128;
  const auto add = [&](const char* name) {
    Str255 pname;
    std::strcpy(reinterpret_cast<char*>(pname), name);
    c_to_pstr(reinterpret_cast<char*>(pname));
    // Each name takes the next id, and the add runs before &&, so a failed gradation does not stop
    // the rest.
    written = add_current(pname, id++) && written;
  };
  new_two_color_gradation();
  add("Current Colours");
  make_colors({0x5A1E0A, 0xB0401A, 0xE08A2A, 0xF2C14E, 0x7A8B2E}, 0);
  set_geometry(grad_linear, grad_start_angle, one);
  add("Autumn Leaves");
  make_colors({0x02142E, 0x08407A, 0x1E7FB0, 0x7FD0E0}, 3);
  set_geometry(grad_radial, 0, one);
  add("Deep Water");
  make_colors({0x202020, 0xF0F0F0, 0x707070, 0xFFFFFF}, 1);
  set_geometry(grad_linear, half_turn / 4, one);
  add("Polished Chrome");
  // Colour Wheel's four stops sit at 0, 21845, 43690 and 65536, and the wheel starts and ends on
  // red.
  make_stops({{0, 0xFF0000, blend_hue_up}, {one / 3, 0x00FF00, blend_hue_up}, {2 * one / 3, 0x0000FF, blend_hue_up},
              {one, 0xFF0000, blend_hue_up}},
             true);
  set_geometry(grad_angular, 0, one);
  add("Colour Wheel");
  make_stops({{0, 0x2B1055, blend_hue_up}, {one / 2, 0xD53A9D, blend_hue_up}, {one, 0xFFB347, blend_hue_up}}, false);
  set_geometry(grad_linear, grad_start_angle, one);
  add("Dusk");
  make_stops({{0, 0xFFF4D6, blend_rgb}, {one, 0x3A2A1A, blend_rgb}}, false);
  set_geometry(grad_spiral, 0, 2 * one);
  add("Coffee Swirl");
  UseResFile(saved);
  return written;
}
