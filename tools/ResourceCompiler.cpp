// tov_rc SOURCE OUTPUT: compiles a resource source into the kit's storage file.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "ResourceSource.h"
#include "kit/UI_STORAGE.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: tov_rc SOURCE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 1;
  }
  std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  UI_STORAGE storage;
  std::string error;
  if (!compileResourceSource(source, storage, &error)) {
    std::cerr << argv[1] << ": " << error << "\n";
    return 1;
  }
  if (!storage.Save(argv[2])) {
    std::cerr << argv[2] << ": cannot be written\n";
    return 1;
  }
  return 0;
}
