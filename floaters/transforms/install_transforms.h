#pragma once

// Puts Rotate and Distort into the Transform menu (menu 168, items 1 and 3).
void install_transforms();
