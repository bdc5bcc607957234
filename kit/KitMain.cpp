// The kit's main: checks the stored objects the program requires, builds the application
// object and runs the program's Main.
#include <cstdio>
#include <string>

#include "kit/RequiredResources.h"
#include "kit/UI_APPLICATION.h"

namespace {

std::string programName(int argc, char** argv) {
  if (argc < 1 || !argv || !argv[0]) return "tov";
  std::string name = argv[0];
  std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  // Before the display takes the screen, so that the line stays readable, and before the
  // program makes any file.
  std::string problem = checkRequiredStoredObjects();
  if (!problem.empty()) {
    std::fprintf(stderr, "%s: %s\n", programName(argc, argv).c_str(), problem.c_str());
    return 1;
  }
  UI_APPLICATION application(argc, argv);
  if (!application.display) {
    std::fputs("The display cannot be opened.\n", stderr);
    return 1;
  }
  return application.Main();
}
