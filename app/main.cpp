// The program's entry point.
#include <cstdio>

int main(int, char**) {
  std::fprintf(stderr, "tarnwick: the program's windows are not built yet\n");
  return 1;
}
