#pragma once

// Puts the reference floaters into the Transform menu (Make Reference Floater, Reference
// Transform, Commit Reference Floater), the document window (the commit before painting, the
// handles of the frames, the X key), the adjuster's clicks and cursors and the undo store.
void install_reference_floaters();
