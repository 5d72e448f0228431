// The lighting sets the preferences file starts with, made with Apply Lighting's own lights and
// stored with their pictures as the program stores a set.
#pragma once

// Adds them to the open preferences file (its reference); false when one could not be written.
bool write_default_lighting(short preferences_file);
