// The kit's main: builds the application object and runs the program's Main.
#include <cstdio>

#include "kit/UI_APPLICATION.h"

int main(int argc, char** argv) {
  UI_APPLICATION application(argc, argv);
  if (!application.display) {
    std::fputs("The display cannot be opened.\n", stderr);
    return 1;
  }
  return application.Main();
}
