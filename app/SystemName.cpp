// System names as they enter: upper-cased, checked against the rule, compared (see
// SystemName.h).
#include "app/SystemName.h"

#include "app/Blanks.h"

namespace {

constexpr std::size_t MAX_SYSTEM_NAME = 8;

// Only the ASCII letters change, whatever the locale; every other byte comes back as it is.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string systemNameOf(const std::string& text) {
  // An inner blank survives the stripping and a blank text gives an empty name; isSystemName
  // refuses both.
  std::string name = stripBlanks(text);
  for (char& c : name) c = upper(c);
  return name;
}

bool isSystemName(const std::string& name) {
  if (name.empty() || name.size() > MAX_SYSTEM_NAME) return false;
  for (char c : name) {
    // Where char is signed, bytes from 128 up would be negative and fail the test below 32; the
    // cast lets them pass.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || c == ' ' || c == '.' || c == '/' || c == '\\') return false;
  }
  return true;
}

std::string packetNameRefusal(const std::string& fileName) {
  return fileName +
         " cannot be imported.\r\nA packet is named after its system: 1 to 8 characters\r\n"
         "before .TOV, with no blank or dot.";
}

bool sameSystemName(const std::string& a, const std::string& b) {
  // Equal lengths keep b[i] within range in the loop.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}
