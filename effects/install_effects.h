// The effects' part of start-up: their menu commands, the cubic weights, the paper scaler, the
// undo store's view refresh after a change of size, and Image Size on Command-Shift-R.
#pragma once

void install_effects();
