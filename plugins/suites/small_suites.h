// The suites served for modules that ask for them but whose functions do nothing here: each
// slot answers 0.
#pragma once

void serve_small_suites();
