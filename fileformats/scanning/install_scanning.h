// Scanning's part in the program: File > Acquire from Scanner and Select Scanner, and the menus'
// question whether they can run.
#pragma once

void install_scanning();
