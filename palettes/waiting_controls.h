// Controls whose owners are not built: dimmed once the palettes are built, so that nothing
// offers what no procedure does.
#pragma once

// Push buttons, check boxes, two-state buttons, pop-ups, rect programs, scroll bars and radio
// groups (page groups aside) with no procedure entered are dimmed; read-outs with no format
// show nothing; the buttons of drawers that no library fills stay shut.
void dim_waiting_controls();
