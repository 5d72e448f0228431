/*
 * Zeroes the whole record first, then initialises its links as a ring.
 */
#include "plugins/plugin_records.h"

#include <cstring>

void init_ai_plug_in_record(ai_plug_in_record* record) {
  std::memset(record, 0, sizeof *record);
  ring_init(&record->head.links);
}
