// The selection tools in the program: tools 6 and 7 with their letters, the Edit menu's Select
// All and Deselect, and the selection's services to the document windows and the undo store.
#pragma once

void install_selection_tools();
