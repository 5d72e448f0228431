// The portfolio drawer (drawer 9) on Art Materials' portfolio page.
#pragma once

// Enters the drawer's drag and drop procedures and its library button (push button 25) in the
// control tables, and the drawer's side of the floater adjuster's drop on it.
void register_portfolio_drawer_controls();
