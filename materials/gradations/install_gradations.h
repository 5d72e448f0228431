#pragma once

// The Gradations menu's commands and the gradient editor's Command-Shift-B.
void install_gradations();
