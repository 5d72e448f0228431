// The gradations the preferences file starts with: it is the first gradation library too.
#pragma once

// Adds them to the open preferences file (its reference); false when one could not be written.
bool write_default_gradations(short preferences_file);
