// The brush the program paints with from start-up until a brush library's variant replaces it:
// a round, soft-edged brush of radius 3 that covers with the primary colour.
#pragma once

// Loads the start brush as a variant is loaded and builds its dab table; false, with the
// message shown by the table build, when memory is short.
bool load_start_brush();
