/*
 * Keeps the one shared resolver table, made on first use with every pointer null.
 */
#include "toolbox/host/script_resolvers.h"

script_resolvers& the_script_resolvers() {
  static script_resolvers resolvers;
  return resolvers;
}
