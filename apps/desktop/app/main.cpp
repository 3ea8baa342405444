#include "entry.hpp"

int main(int argc, char** argv) {
  return zel::desktop::desktop_main(argc, argv);
}
