// The brush palettes' controls entered in the control tables (sliders, radio groups 6, 42 and
// 30, narrow sliders 1 to 11, check boxes 6 and 7, push button 1, read-out 7, the method
// pop-ups 8 and 9), and their
// synchronisation after a brush is loaded.
#pragma once

void register_brush_controls();
// Every brush control shows the loaded settings.
void sync_brush_controls();
