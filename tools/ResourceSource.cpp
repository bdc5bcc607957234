// The resource compiler's parser: source lines into kit objects, each window then stored.
#include "ResourceSource.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string_view>
#include <vector>

#include "FlagNames.h"
#include "kit/Kit.h"

namespace {

// Turns resource source text into stored windows. compileResourceSource has parseLine make a Line
// from each source line that is neither blank nor a comment, and a Builder then walks that list,
// turning each top-level window and what it holds into kit objects. A finished window is checked
// for children that stick out and then stored before the next one is built. Errors travel as
// SourceError exceptions up to compileResourceSource, which turns them into its message.
struct Line {
  int number = 0;
  std::string keyword;
  std::map<std::string, std::string> attributes;
};

class SourceError {
 public:
  SourceError(int line, std::string text)
      : message("line " + std::to_string(line) + ": " + std::move(text)) {}
  std::string message;
};

// Gives -1 for anything but a hex digit, so callers must test the result before combining two of
// them.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Splits one line into its keyword and key=value pairs.
Line parseLine(const std::string& text, int number) {
  Line line;
  line.number = number;
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  };
  // Stops at '=' as well as at a blank, which is how a key is parted from its value. The result is
  // empty when '=' or the line's end comes at once.
  auto word = [&] {
    std::string w;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '=')
      w += text[i++];
    return w;
  };
  skipBlanks();
  line.keyword = word();
  skipBlanks();
  // A window's name follows its keyword without a key.
  if (line.keyword == "window" && i < text.size() && text[i] != '#') {
    // A word directly followed by '=' was a key after all, as in window name=Main, so the position
    // goes back and the loop below reads it as a pair. In window Main left=2 the word is the name.
    std::size_t save = i;
    std::string name = word();
    if (i < text.size() && text[i] == '=')
      i = save;
    else
      line.attributes["name"] = name;
  }
  while (true) {
    skipBlanks();
    if (i >= text.size() || text[i] == '#') break;
    std::string key = word();
    // No blank may stand before the '=': in left =5 the key ends at a space and is refused.
    if (key.empty() || i >= text.size() || text[i] != '=')
      throw SourceError(number, "expected key=value near \"" + key + "\"");
    ++i;
    std::string value;
    if (i < text.size() && text[i] == '"') {
      ++i;
      bool closed = false;
      while (i < text.size()) {
        char c = text[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c != '\\') {
          value += c;
          continue;
        }
        // A backslash at the very end leaves closed false, so it is reported as a missing quote.
        if (i >= text.size()) break;
        char e = text[i++];
        switch (e) {
          case 'n': value += '\n'; break;
          case 'r': value += '\r'; break;
          case 't': value += '\t'; break;
          case '"': value += '"'; break;
          case '\\': value += '\\'; break;
          case 'x': {
            // Exactly two digits are read: \x41 gives 4 * 16 + 1 = 65, the letter A, and a further
            // digit would be plain text.
            int high = i < text.size() ? hexDigit(text[i]) : -1;
            int low = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
            if (high < 0 || low < 0) throw SourceError(number, "bad \\x escape");
            value += static_cast<char>(high * 16 + low);
            i += 2;
            break;
          }
          default: throw SourceError(number, std::string("unknown escape \\") + e);
        }
      }
      if (!closed) throw SourceError(number, "text without its closing quote");
    } else {
      // An unquoted value runs to the next blank, so '#' and '=' belong to it: text=a#b gives a#b.
      while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
        value += text[i++];
    }
    // This also catches a window named twice, once after the keyword and once with name=.
    if (line.attributes.count(key)) throw SourceError(number, "\"" + key + "\" given twice");
    line.attributes[key] = value;
  }
  return line;
}

// Holds a cursor, position_, that only moves forward. One call of build() uses up one whole
// object, while done() and next() look ahead without moving.
class Builder {
 public:
  explicit Builder(const std::vector<Line>& lines) : lines_(lines) {}

  // Builds the object of the current line and, for containers, its children up to "end".
  UI_WINDOW_OBJECT* build() {
    // The position moves on before anything is built, so children start at the line below.
    const Line& line = lines_[position_++];
    std::unique_ptr<UI_WINDOW_OBJECT> object(make(line));
    // Kept for error messages. Entries outlive their window, and an address that is used again
    // gets its entry overwritten.
    lineOf_[object.get()] = &line;
    // A multi-line text field is a window inside, but holds no children in the source.
    auto* window = dynamic_cast<UIW_WINDOW*>(object.get());
    if (window && !dynamic_cast<UIW_TEXT*>(window)) {
      while (true) {
        // When the lines run out, the error names the line that opened the object.
        if (position_ >= lines_.size())
          throw SourceError(line.number, "\"" + line.keyword + "\" without its \"end\"");
        // The innermost open container uses up the "end", so nested ones close from the inside
        // out.
        if (lines_[position_].keyword == "end") {
          if (!lines_[position_].attributes.empty())
            throw SourceError(lines_[position_].number, "\"end\" takes nothing");
          ++position_;
          break;
        }
        if (lines_[position_].keyword == "window")
          throw SourceError(lines_[position_].number, "a window stands only at the top level");
        // The recursive call leaves position_ behind the whole child, its own "end" included.
        window->Add(build());
      }
    }
    return object.release();
  }
  bool done() const { return position_ >= lines_.size(); }
  // Needs done() to be false, as the position is not checked here.
  const Line& next() const { return lines_[position_]; }

  // Every child of the window lies inside its client area (inside the border): a child that
  // does not is cut off on every screen, as the About window's lines once were. Objects that
  // take their place from the free part of the area (WOF_NON_FIELD_REGION) must fit its size.
  void checkChildrenFit(const UIW_WINDOW& window, const std::string& name) const {
    // A border takes 2 off each dimension. Of a width of 40 it leaves 38, so a child at left 30
    // may be 8 wide but not 9.
    int border = (window.woFlags & WOF_BORDER) ? 2 : 0;
    int clientWidth = window.relative.Width() - border,
        clientHeight = window.relative.Height() - border;
    for (const UI_WINDOW_OBJECT* child : window.children) {
      const UI_REGION& place = child->relative;
      bool flowed = (child->woFlags & WOF_NON_FIELD_REGION) != 0;
      int left = flowed ? 0 : place.left, top = flowed ? 0 : place.top;
      if (left >= 0 && top >= 0 && left + place.Width() <= clientWidth &&
          top + place.Height() <= clientHeight)
        continue;
      auto found = lineOf_.find(child);
      const Line* line = found == lineOf_.end() ? nullptr : found->second;
      throw SourceError(line ? line->number : 0,
                        "window \"" + name + "\": " + describe(*child, line) + " at left " +
                            std::to_string(place.left) + ", top " + std::to_string(place.top) +
                            ", " + std::to_string(place.Width()) + " wide and " +
                            std::to_string(place.Height()) +
                            " high lies outside the client area of " + std::to_string(clientWidth) +
                            " by " + std::to_string(clientHeight));
    }
  }

 private:
  static long number(const Line& line, const std::string& key, long fallback) {
    auto it = line.attributes.find(key);
    if (it == line.attributes.end()) return fallback;
    const std::string& text = it->second;
    char* end = nullptr;
    // Base 0 lets the source write 16, 0x10 or 020 for the same number. *end shows whether the
    // whole text was used, so 12x is refused.
    long value = std::strtol(text.c_str(), &end, 0);
    if (text.empty() || *end != '\0')
      throw SourceError(line.number, "\"" + key + "\" needs a number, not \"" + text + "\"");
    // Callers cast the result to int, so it is held to the 32-bit range here.
    if (value < -2147483647L || value > 2147483647L)
      throw SourceError(line.number, "\"" + key + "\" is out of range");
    return value;
  }
  // Names and numbers are told apart by the first character. A key that does not end in "flags",
  // such as numberid, comes here for the 16-bit range and takes numbers only.
  static UIF_FLAGS flags(const Line& line, const std::string& key, UIF_FLAGS fallback) {
    auto it = line.attributes.find(key);
    if (it != line.attributes.end() && takesNames(key) && startsWithLetter(it->second))
      return namedFlags(line, key, it->second);
    long value = number(line, key, fallback);
    if (value < 0 || value > 0xFFFF)
      throw SourceError(line.number, "\"" + key + "\" must fit 16 bits");
    return static_cast<UIF_FLAGS>(value);
  }
  static bool startsWithLetter(const std::string& text) {
    return !text.empty() && std::isalpha(static_cast<unsigned char>(text[0]));
  }
  // Names joined by '|', each of the family the key stands for (btflags takes BTF_ names), so
  // that a flag of another family with the same value is not taken by mistake.
  static UIF_FLAGS namedFlags(const Line& line, const std::string& key, const std::string& text) {
    std::string family = familyOf(key);
    UIF_FLAGS value = 0;
    std::istringstream names(text);
    for (std::string name; std::getline(names, name, '|');) {
      // rfind from position 0 serves as a prefix test. An empty name, as between two bars, fails
      // it and is refused as well.
      auto flag = name.rfind(family, 0) == 0 ? kitFlagNamed(name) : std::nullopt;
      if (!flag) throw SourceError(line.number, "\"" + key + "\" takes no flag \"" + name + "\"");
      value |= *flag;
    }
    // getline yields no empty last piece, so a trailing bar would go unnoticed without this.
    // back() needs a text that is not empty, which the first-letter test in flags() ensures.
    if (text.back() == '|') throw SourceError(line.number, "\"" + key + "\" ends with '|'");
    return value;
  }
  static constexpr std::string_view flagsSuffix = "flags";
  static bool takesNames(const std::string& key) {
    return key.size() > flagsSuffix.size() && key.ends_with(flagsSuffix);
  }
  // Needs a key that takesNames() accepted, or the subtraction could wrap around. woaflags becomes
  // WOA and gives WOAF_, so a WOF_ name is refused there.
  static std::string familyOf(const std::string& key) {
    std::string family = key.substr(0, key.size() - flagsSuffix.size());
    for (char& c : family) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return family + "F_";
  }
  static std::string text(const Line& line, const std::string& key) {
    auto it = line.attributes.find(key);
    return it == line.attributes.end() ? std::string() : it->second;
  }
  // allowed comes by value because the common keys are added to it. make() calls this before it
  // creates an object, so a misspelled key is reported instead of being ignored.
  static void check(const Line& line, std::set<std::string> allowed) {
    for (const char* common : {"id", "left", "top", "width", "height", "woflags", "woaflags",
                               "font", "userfunction", "numberid"})
      allowed.insert(common);
    for (const auto& [key, value] : line.attributes)
      if (!allowed.count(key))
        throw SourceError(line.number, "\"" + line.keyword + "\" takes no \"" + key + "\"");
  }

  // Creates the object of one line, without its children. A missing attribute takes the fallback
  // written beside its key, and these differ by object: height is 1 here, but 10 for a window, 3
  // for a text and 5 for a table.
  UI_WINDOW_OBJECT* make(const Line& line) {
    const std::string& k = line.keyword;
    int left = static_cast<int>(number(line, "left", 0)),
        top = static_cast<int>(number(line, "top", 0));
    int width = static_cast<int>(number(line, "width", 0)),
        height = static_cast<int>(number(line, "height", 1));
    UI_WINDOW_OBJECT* object = nullptr;
    if (k == "window") {
      check(line, {"name", "title"});
      auto* window = new UIW_WINDOW(left, top, width, static_cast<int>(number(line, "height", 10)),
                                    flags(line, "woflags", WOF_BORDER));
      window->title = text(line, "title");
      object = window;
    } else if (k == "string") {
      check(line, {"text", "max", "stflags"});
      object = new UIW_STRING(left, top, width, text(line, "text").c_str(),
                              static_cast<int>(number(line, "max", -1)),
                              flags(line, "stflags", STF_NO_FLAGS),
                              flags(line, "woflags", WOF_BORDER | WOF_AUTO_CLEAR));
    } else if (k == "prompt") {
      check(line, {"text"});
      std::string label = text(line, "text");
      // A prompt without a width becomes as wide as its text: "Name:" gets 5.
      object = new UIW_PROMPT(left, top, width > 0 ? width : static_cast<int>(label.size()),
                              label.c_str(), flags(line, "woflags", WOF_NO_FLAGS));
    } else if (k == "button") {
      check(line, {"text", "btflags", "value", "bitmap"});
      std::string bitmap = text(line, "bitmap");
      long value = number(line, "value", 0);
      // The range is signed, unlike that of flags(), and is tested before the cast to EVENT_TYPE.
      if (value < -32768 || value > 32767)
        throw SourceError(line.number, "\"value\" must fit 16 bits");
      object = new UIW_BUTTON(
          left, top, width, text(line, "text").c_str(), flags(line, "btflags", BTF_NO_TOGGLE),
          flags(line, "woflags", WOF_JUSTIFY_CENTER), nullptr, static_cast<EVENT_TYPE>(value),
          bitmap.empty() ? nullptr : bitmap.c_str());
    } else if (k == "integer") {
      check(line, {"value", "range", "nmflags"});
      int value = static_cast<int>(number(line, "value", 0));
      std::string range = text(line, "range");
      object = new UIW_INTEGER(left, top, width, &value, range.c_str(),
                               flags(line, "nmflags", NMF_NO_FLAGS),
                               flags(line, "woflags", WOF_BORDER | WOF_AUTO_CLEAR));
    } else if (k == "date") {
      check(line, {"range", "dtflags"});
      std::string range = text(line, "range");
      object = new UIW_DATE(left, top, width, nullptr, range.c_str(),
                            flags(line, "dtflags", DTF_NO_FLAGS),
                            flags(line, "woflags", WOF_BORDER | WOF_AUTO_CLEAR));
    } else if (k == "text") {
      check(line, {"text", "max", "txflags"});
      object =
          new UIW_TEXT(left, top, width, static_cast<int>(number(line, "height", 3)),
                       text(line, "text").c_str(), static_cast<int>(number(line, "max", -1)),
                       flags(line, "txflags", TXF_NO_FLAGS), flags(line, "woflags", WOF_BORDER));
    } else if (k == "vtlist") {
      check(line, {"wnflags"});
      object =
          new UIW_VT_LIST(left, top, width, static_cast<int>(number(line, "height", 5)), nullptr,
                          flags(line, "wnflags", WNF_NO_WRAP), flags(line, "woflags", WOF_BORDER));
    } else if (k == "table") {
      check(line, {"columns", "recordsize", "maxrecords", "records", "tblflags"});
      long records = number(line, "records", 0);
      // Only the record count is held to 0 or more; maxrecords itself falls back to -1.
      if (records < 0) throw SourceError(line.number, "\"records\" cannot be negative");
      object = new UIW_TABLE(left, top, width, static_cast<int>(number(line, "height", 5)),
                             static_cast<int>(number(line, "columns", 1)),
                             static_cast<int>(number(line, "recordsize", 0)),
                             static_cast<int>(number(line, "maxrecords", -1)), nullptr,
                             static_cast<int>(records), flags(line, "tblflags", TBLF_NO_FLAGS),
                             flags(line, "woflags", WOF_BORDER));
    } else if (k == "record") {
      check(line, {});
      object = new UIW_TABLE_RECORD(width, height, nullptr, flags(line, "woflags", WOF_NO_FLAGS));
    } else if (k == "header") {
      check(line, {"thflags"});
      object = new UIW_TABLE_HEADER(flags(line, "thflags", THF_COLUMN_HEADER), 0, -1, nullptr,
                                    flags(line, "woflags", WOF_BORDER));
    } else if (k == "scrollbar") {
      check(line, {"sbflags"});
      object = new UIW_SCROLL_BAR(
          left, top, width, static_cast<int>(number(line, "height", 0)),
          flags(line, "sbflags", SBF_VERTICAL),
          flags(line, "woflags", WOF_BORDER | WOF_SUPPORT_OBJECT | WOF_NON_FIELD_REGION));
    } else if (k == "end") {
      throw SourceError(line.number, "\"end\" without an object to end");
    } else {
      throw SourceError(line.number, "unknown object \"" + k + "\"");
    }
    // Owned until returned, so that a bad common attribute does not leak the object.
    std::unique_ptr<UI_WINDOW_OBJECT> owned(object);
    // These fields are written for each object, fallbacks included. The font is the exception:
    // Font() is called only when the source gives one, so otherwise the object keeps what its
    // constructor set.
    owned->stringID = text(line, "id");
    owned->woAdvancedFlags = flags(line, "woaflags", WOAF_NO_FLAGS);
    owned->numberID = flags(line, "numberid", 0);
    if (line.attributes.count("font")) owned->Font(static_cast<int>(number(line, "font", 0)));
    owned->UserFunctionName(text(line, "userfunction"));
    return owned.release();
  }

  // The child as the source names it: its id, else its class and text.
  static std::string describe(const UI_WINDOW_OBJECT& child, const Line* line) {
    std::string kind = line ? line->keyword : std::string(child.ClassName());
    if (!child.stringID.empty()) return kind + " " + child.stringID;
    std::string text;
    const_cast<UI_WINDOW_OBJECT&>(child).Information(INFO_GET_TEXT, &text);
    return text.empty() ? kind : kind + " \"" + text + "\"";
  }

  // Held by reference, so the vector must outlive the Builder and must not grow meanwhile: lineOf_
  // points at its elements.
  const std::vector<Line>& lines_;
  std::size_t position_ = 0;
  std::map<const UI_WINDOW_OBJECT*, const Line*> lineOf_;
};

}  // namespace

// Windows are stored one by one, so those before a faulty one are already in storage when this
// returns false. The tov_rc program then exits without saving.
bool compileResourceSource(const std::string& source, UI_STORAGE& storage, std::string* error) {
  try {
    std::vector<Line> lines;
    std::istringstream in(source);
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
      ++number;
      // Without this, an empty line of a CRLF source would not count as blank below and would
      // become a Line with an empty keyword.
      if (!text.empty() && text.back() == '\r') text.pop_back();
      std::size_t first = text.find_first_not_of(" \t");
      if (first == std::string::npos || text[first] == '#') continue;
      lines.push_back(parseLine(text, number));
    }
    Builder builder(lines);
    std::set<std::string> names;
    while (!builder.done()) {
      const Line& line = builder.next();
      if (line.keyword != "window")
        throw SourceError(line.number, "only windows stand at the top level");
      auto it = line.attributes.find("name");
      if (it == line.attributes.end() || it->second.empty())
        throw SourceError(line.number, "a window needs its name");
      std::string name = it->second;
      std::string upper;
      // Upper-cased only for comparing: Main and MAIN clash, while the window is stored under the
      // name as written.
      for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (!names.insert(upper).second)
        throw SourceError(line.number, "window \"" + name + "\" defined twice");
      // Takes over the pointer that build() released, so the window is deleted at the end of each
      // round and also when the check below throws.
      std::unique_ptr<UI_WINDOW_OBJECT> window(builder.build());
      // The cast relies on the keyword test above, as make() creates a UIW_WINDOW for "window".
      // Checking before storing keeps a window whose child sticks out from reaching storage.
      builder.checkChildrenFit(static_cast<const UIW_WINDOW&>(*window), name);
      UI_STORAGE_OBJECT object;
      object.Store(window->searchID);
      window->Store(name.c_str(), &storage, &object, nullptr, nullptr);
      storage.Put(name, object);
    }
    return true;
  } catch (const SourceError& e) {
    // A caller that wants only the result may pass null for error.
    if (error) *error = e.message;
    return false;
  }
}
