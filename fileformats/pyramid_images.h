// Pyramid files (`PYRA`) opened as documents: the resolution is asked for (dialog 91) and the
// document read from the levels that fit it.
#pragma once

// Puts the reader and the size probe of pyramid files into the table of image kinds.
void install_pyramid_reader();
