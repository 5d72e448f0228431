// Installs the friskets into the image record, the display and the document windows.
#pragma once

void install_friskets();
