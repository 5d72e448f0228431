#pragma once

// Registers the frisket drawing tool (its letter, its click and cursor in documents) and the
// shape handles' redraw that the document windows ask for.
void install_frisket_tool();
