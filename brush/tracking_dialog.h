// Edit > Preferences > Pen Tracking... (menu 189 item 2): dialog 20 sets the four tracking
// parameters on sliders, or from a scribble in its test area that measures the user's fastest
// and mean speed and pressure.
#pragma once

// OK stores the sliders' values and rebuilds the pressure tables; Cancel changes nothing.
void tracking_dialog();
void install_tracking_dialog();
