// tov_rc SOURCE... OUTPUT: compiles resource sources into one storage file of the kit.
// Each source holds whole windows, so the program's windows can live in a file per window.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "ResourceSource.h"
#include "kit/UI_STORAGE.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: tov_rc SOURCE... OUTPUT\n";
    return 2;
  }
  const char* output = argv[argc - 1];
  UI_STORAGE storage;
  for (int i = 1; i < argc - 1; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::cerr << argv[i] << ": cannot be read\n";
      return 1;
    }
    std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    if (!compileResourceSource(source, storage, &error)) {
      std::cerr << argv[i] << ": " << error << "\n";
      return 1;
    }
  }
  if (!storage.Save(output)) {
    std::cerr << output << ": cannot be written\n";
    return 1;
  }
  return 0;
}
