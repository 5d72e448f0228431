// The ring of all palettes.
#include "palettes/palette_records.h"

ring_node palette_ring;

bool palette_ring_made() { return palette_ring.next != nullptr; }
