// The kit's language: the built-in English texts, the choice by ZINC_LANG, i18n.dat's payload.
#include "kit/KitLanguage.h"

#include <cctype>
#include <cstdlib>

#include "kit/KitDataFile.h"
#include "kit/UI_STORAGE.h"

namespace {

constexpr const char* kKeys[KitLanguage::TEXT_COUNT] = {
    "OK_BUTTON", "YES_BUTTON", "NO_BUTTON",  "CANCEL_BUTTON", "ERROR_TITLE",
    "DATE",      "SHORT_DATE", "NOT_A_DATE", "NOT_A_NUMBER",  "OUTSIDE_RANGE",
};
constexpr const char* kEnglishTexts[KitLanguage::TEXT_COUNT] = {
    "&OK",
    "&Yes",
    "&No",
    "&Cancel",
    "Error",
    "MM/DD/YYYY",
    "MM/DD/YY",
    "\"%1\" is not a date. Type one as %2.",
    "\"%1\" is not a whole number. Type one in the range %2.",
    "%1 is outside the range %2.",
};

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

KitLanguage builtInEnglish() {
  KitLanguage english;
  english.code = KitLanguage::kEnglish;
  english.name = "English";
  for (int t = 0; t < KitLanguage::TEXT_COUNT; ++t)
    english.Set(static_cast<KitLanguage::Text>(t), kEnglishTexts[t]);
  return english;
}

// The language in use is a copy of English made at the first call, so it is ready even for code
// that runs during static initialisation.
KitLanguage& current() {
  static KitLanguage language = KitLanguage::English();
  return language;
}

// The wanted text must already be in lower case, as only the language's side is lowered here. The
// first match wins, and the pointer is into the caller's vector.
const KitLanguage* findLanguage(const std::vector<KitLanguage>& languages,
                                const std::string& wanted) {
  for (const KitLanguage& language : languages)
    if (lower(language.code) == wanted || lower(language.name) == wanted) return &language;
  return nullptr;
}

}  // namespace

const char* KitLanguage::KeyOf(Text text) { return kKeys[text]; }

bool KitLanguage::TextOf(const std::string& key, Text* text) {
  for (int t = 0; t < TEXT_COUNT; ++t) {
    if (key != kKeys[t]) continue;
    *text = static_cast<Text>(t);
    return true;
  }
  return false;
}

const KitLanguage& KitLanguage::English() {
  static const KitLanguage english = builtInEnglish();
  return english;
}

const KitLanguage& KitLanguage::Current() { return current(); }

// This assigns over the one current object, so references obtained from Current stay valid but
// show the new language's texts from then on.
void KitLanguage::Use(const KitLanguage& language) { current() = language; }

KitLanguage KitLanguage::Choose(const std::vector<KitLanguage>& languages, const char* zincLang) {
  std::string wanted = lower(zincLang ? zincLang : "");
  // The full value is tried before the shortened one, so a language with the code "pt_BR" is
  // preferred to "pt" when both are there. "de_DE.UTF-8" is lowered to "de_de.utf-8" and, if that
  // matches nothing, cut at index 2 to "de".
  const KitLanguage* chosen = wanted.empty() ? nullptr : findLanguage(languages, wanted);
  std::size_t cut = wanted.find_first_of("_-.@");
  // A value that starts with a separator has nothing before it to look for, so it goes straight to
  // English.
  if (!chosen && cut != std::string::npos && cut > 0)
    chosen = findLanguage(languages, wanted.substr(0, cut));
  if (!chosen) chosen = findLanguage(languages, kEnglish);
  return chosen ? *chosen : English();
}

std::string KitLanguage::Fill(Text text, const std::string& first,
                              const std::string& second) const {
  const std::string& pattern = texts_[text];
  std::string filled;
  // The pattern is walked once and the values are appended without being scanned. Filling "%1 is
  // outside the range %2." with "12" and "1..9" gives "12 is outside the range 1..9." A '%' at the
  // end, or before any other character, is copied as it is.
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    char next = at + 1 < pattern.size() ? pattern[at + 1] : '\0';
    if (pattern[at] == '%' && (next == '1' || next == '2')) {
      filled += next == '1' ? first : second;
      ++at;
      continue;
    }
    filled += pattern[at];
  }
  return filled;
}

bool KitLanguage::Load(const std::string& fileName) {
  std::vector<KitLanguage> languages;
  kitDataFile::Contents contents = kitDataFile::Read(
      fileName, kKind, kVersion,
      [&languages](const std::vector<std::uint8_t>& payload, std::string* problem) {
        // The payload is parsed while Read is still searching, so a file with a sound frame but
        // malformed languages is also passed over. FromPayload fills languages only on success, so
        // they come from the file that was used.
        return FromPayload(payload, &languages, problem);
      });
  kitDataFile::Report(contents, fileName, "the kit's texts are English");
  Use(contents.used() ? Choose(languages, std::getenv("ZINC_LANG")) : English());
  return contents.used();
}

std::vector<std::uint8_t> KitLanguage::Payload(const std::vector<KitLanguage>& languages) {
  UI_STORAGE_OBJECT out;
  // The count is stored in 16 bits, so a file can hold at most 65535 languages. The order of the
  // Store calls here must match the Load calls in FromPayload.
  out.Store(static_cast<std::uint16_t>(languages.size()));
  for (const KitLanguage& language : languages) {
    out.Store(language.code);
    out.Store(language.name);
    out.Store(static_cast<std::uint16_t>(TEXT_COUNT));
    for (int t = 0; t < TEXT_COUNT; ++t) {
      out.Store(std::string(kKeys[t]));
      out.Store(language.texts_[t]);
    }
  }
  return out.bytes();
}

bool KitLanguage::FromPayload(const std::vector<std::uint8_t>& payload,
                              std::vector<KitLanguage>* languages, std::string* problem) {
  UI_STORAGE_OBJECT in(payload);
  std::uint16_t count = 0;
  in.Load(&count);
  std::vector<KitLanguage> read;
  // Both loops also stop once a read has failed, so a damaged count cannot keep them running past
  // the end of the data.
  for (std::uint16_t i = 0; i < count && !in.failed(); ++i) {
    // Starting from a copy of English is what fills in the texts the file leaves out.
    KitLanguage language = English();
    in.Load(&language.code);
    in.Load(&language.name);
    std::uint16_t texts = 0;
    in.Load(&texts);
    for (std::uint16_t n = 0; n < texts && !in.failed(); ++n) {
      std::string key, value;
      in.Load(&key);
      in.Load(&value);
      Text text;
      // The value has been read by now even when its key is unknown, which keeps the reading
      // position right for the next pair.
      if (TextOf(key, &text)) language.Set(text, std::move(value));
    }
    // A failed read can also leave the code empty; that case is left to the check after the loop,
    // which names the real problem.
    if (language.code.empty() && !in.failed()) {
      *problem = "damaged (a language without a code)";
      return false;
    }
    read.push_back(std::move(language));
  }
  // Bytes left over are refused as well as missing ones, so the counts must account for the whole
  // payload. The caller's vector is untouched until this has passed.
  if (in.failed() || !in.atEnd()) {
    *problem = "damaged (its languages do not fill it)";
    return false;
  }
  *languages = std::move(read);
  return true;
}
