// What the headless host's scripts ask of windows: where a window's content lies, by title
// or for the front document window, and whether a window of a title is open.
#pragma once

void install_window_script_resolvers();
