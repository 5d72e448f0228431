// The control procedure tables, cleared at start-up. The palette run time's kind procedures
// and the owners' procedures are stored as those parts are built; until then every entry is
// none and the controls that would reach it do nothing.
#include "palettes/control_tables.h"

control_tables palette_tables;

void register_control_handlers() {
  palette_tables = {};
  ring_init(&palette_ring);
}
