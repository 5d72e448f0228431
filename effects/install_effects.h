// The effects' part of start-up: their menu commands, the cubic weights, the paper scaler, the
// undo store's view refresh after a change of size, Image Size on Command-Shift-R, and the
// effects' procedures in the tables of the pen store, the friskets' renderer and the models
// (the clone source's rows, the box blur, the pattern texture).
#pragma once

void install_effects();
