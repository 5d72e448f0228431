// Installs the shapes into the layer tree (disposal, bounds, paint, drawing, hit tests, point
// selection) and into the undo store (their geometry and attribute entries).
#pragma once

void install_shapes();
