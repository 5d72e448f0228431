// The stored formulas the preferences file starts with, written with the formula language's own
// word tables and texts.
#pragma once

// Adds them to the open preferences file (its reference); false when one could not be written.
bool write_default_formulas(short preferences_file);
