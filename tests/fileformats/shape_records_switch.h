// Installs the shape records into the layer items for a test, with bounds that stay as stored,
// and takes them out again. (The layer items' neighbour table cannot be included beside the
// frisket records.)
#pragma once

void install_shape_records_for_test(bool installed);
