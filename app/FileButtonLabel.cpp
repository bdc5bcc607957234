// Button labels made from file names for the import and queue windows.
#include "app/FileButtonLabel.h"

std::string literalLabel(const std::string& text) {
  std::string label;
  for (char c : text) {
    if (c == '&') label += '&';
    label += c;
  }
  return label;
}

std::string fileButtonLabel(const std::string& fileName) {
  std::string name = fileName.substr(0, fileName.find('.'));
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return literalLabel(name);
}
