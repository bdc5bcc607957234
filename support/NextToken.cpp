// Splitting a text at its first delimiter.
#include "support/NextToken.h"

bool nextToken(std::string& text, std::string& token, char delimiter) {
  if (text.empty()) return true;
  std::size_t at = text.find(delimiter);
  if (at == std::string::npos) {
    token = text;
    text.clear();
  } else {
    token = text.substr(0, at);
    text.erase(0, at + 1);
  }
  return false;
}
