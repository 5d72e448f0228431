#pragma once

// Puts Rotate, Scale and Distort into the Transform menu (menu 168, items 1 to 3).
void install_transforms();
