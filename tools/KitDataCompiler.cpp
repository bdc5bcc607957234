// tov_kitdata iso|i18n SOURCE OUTPUT: builds the kit's data file iso.dat or i18n.dat from its
// readable source (see KitDataSource.h), in the frame that the kit checks when it reads it.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "KitDataSource.h"
#include "kit/KitDataFile.h"
#include "kit/KitLanguage.h"
#include "kit/display/CodePageMap.h"

namespace {

// Turns a readable source into a framed data file: main checks the arguments, reads the whole
// source, has buildImage compile and wrap it, and writes the image last. A failure before that
// step therefore leaves the output path untouched. buildImage treats a kind other than iso as
// i18n, so it counts on main to let only those two through.
bool buildImage(const std::string& kind, const std::string& source,
                std::vector<std::uint8_t>* image, std::string* error) {
  if (kind == "iso") {
    CodePageMap map;
    if (!compileCodePageSource(source, &map, error)) return false;
    *image = kitDataFile::Wrap(CodePageMap::kKind, CodePageMap::kVersion, map.Payload());
    return true;
  }
  std::vector<KitLanguage> languages;
  if (!compileLanguageSource(source, &languages, error)) return false;
  *image =
      kitDataFile::Wrap(KitLanguage::kKind, KitLanguage::kVersion, KitLanguage::Payload(languages));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // With a wrong argument count kind stays empty, so the test below covers that case too, and
  // argv[2] and argv[3] exist after it.
  std::string kind = argc == 4 ? argv[1] : "";
  if (kind != "iso" && kind != "i18n") {
    std::cerr << "usage: tov_kitdata iso|i18n SOURCE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::cerr << argv[2] << ": cannot be read\n";
    return 1;
  }
  std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::uint8_t> image;
  std::string error;
  if (!buildImage(kind, source, &image, &error)) {
    std::cerr << argv[2] << ": " << error << "\n";
    return 1;
  }
  if (!kitDataFile::Write(argv[3], image)) {
    std::cerr << argv[3] << ": cannot be written\n";
    return 1;
  }
  return 0;
}
