// rezc -o OUTPUT SOURCE.yaml...: compiles resource sources into a resource file.
#include <cstdio>
#include <cstring>

#include "tools/rezc/compiler.h"

int main(int argc, char** argv) {
  if (argc < 3 || std::strcmp(argv[1], "-o") != 0) {
    std::fprintf(stderr, "usage: rezc -o OUTPUT SOURCE.yaml...\n");
    return 2;
  }
  std::string error;
  if (!compile_resource_sources(std::vector<std::string>(argv + 3, argv + argc), argv[2], &error)) {
    std::fprintf(stderr, "rezc: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
