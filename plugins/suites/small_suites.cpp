/*
 * Serves three suites whose every slot is suite_stub, each sized as a whole number of slots;
 * fill_stubs turns the slot count into the byte size that fill_with_stubs expects.
 */
#include "plugins/suites/small_suites.h"

#include "plugins/suites/suite_lookup.h"

namespace {

template <size_t Slots>
void fill_stubs(void* table) {
  fill_with_stubs(table, Slots * sizeof(ai_reserved_slot));
}

served_suite mac_plugin_suite = {"AI Mac Plugin Suite", 3, 2 * sizeof(ai_reserved_slot), fill_stubs<2>};
served_suite plugin_suite = {"AI Plugin Suite", 3, 12 * sizeof(ai_reserved_slot), fill_stubs<12>};
served_suite mac_file_format_suite = {"AI Mac File Format Suite", 3, 4 * sizeof(ai_reserved_slot), fill_stubs<4>};

}  // namespace

void serve_small_suites() {
  serve_suite(&mac_plugin_suite);
  serve_suite(&plugin_suite);
  serve_suite(&mac_file_format_suite);
}
