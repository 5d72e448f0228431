// The file formats' part of start-up: the image readers, and the textures that model files find
// through them and through the open dialog.
#pragma once

void install_fileformats();
