// The model commands of the menus (File > New Model and Render Model to Image, the lighting,
// map channel, texture, projection, object and import menus, the model's Window and
// Preferences items) registered with the dispatcher, and Command-Shift-K, which orients the
// selected object; once at start-up.
#pragma once

void install_model_menus();
