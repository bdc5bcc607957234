// The kit's language: ZINC_LANG's choice among the built i18n.dat's languages, and what the
// choice changes: the message window's buttons and hot keys, the error report's title and the
// date field's text. The program's own texts stay as they are.
#include "kit/KitLanguage.h"

#include <gtest/gtest.h>

#include "KitFixture.h"
#include "tests/common/EnvironmentVariables.h"
#include "tests/common/RecordingErrors.h"
#include "tests/common/ScratchDirectory.h"

using tov::test::CurrentDirectory;
using tov::test::EnvironmentVariables;
using tov::test::RecordingErrors;
using tov::test::ScratchDirectory;
using tov::test::writeBytes;

namespace {

// Each test reads the built i18n.dat through ZINC_PATH, from an empty current directory.
class KitLanguageTest : public KitFixture {
 protected:
  void SetUp() override {
    setenv("ZINC_PATH", TOV_RESOURCE_DIR, 1);
    setenv("PATH", "", 1);
    auto* main = new UIW_WINDOW(0, 0, 80, 25);
    main->title = "Main";
    windows()->Add(main);
  }
  void TearDown() override { KitLanguage::Use(KitLanguage::English()); }
  // Loads the built file with ZINC_LANG set to the value, or unset for NULL.
  static void loadWith(const char* zincLang) {
    EnvironmentVariables::set("ZINC_LANG",
                              zincLang ? std::optional<std::string>(zincLang) : std::nullopt);
    ASSERT_TRUE(KitLanguage::Load());
  }
  // The screen while the box waits for its answer, which the keys then give.
  std::string shownAndAnswered(ZAF_MESSAGE_WINDOW& box, int hotKey, EVENT_TYPE* answer) {
    std::string screen;
    display->onIdle = [&](HeadlessDisplay& d) {
      if (!screen.empty()) return;
      screen = d.screenText();
      d.pushKey(hotKey, MOD_ALT);
    };
    *answer = box.RunModal();
    return screen;
  }

  ScratchDirectory work;
  CurrentDirectory inside{work.path()};
};

TEST_F(KitLanguageTest, ZincLangChoosesTheLanguageElseEnglish) {
  struct Case {
    const char* zincLang;
    const char* code;
  };
  const Case cases[] = {
      {nullptr, "en"},       {"", "en"},        {"en", "en"}, {"de", "de"},      {"DE", "de"},
      {"de_DE.UTF-8", "de"}, {"deutsch", "de"}, {"fr", "en"}, {"klingon", "en"}, {"english", "en"},
      {"_de", "en"},
  };
  for (const Case& c : cases) {
    loadWith(c.zincLang);
    EXPECT_EQ(KitLanguage::Current().code, c.code) << (c.zincLang ? c.zincLang : "(unset)");
  }
}

TEST_F(KitLanguageTest, ChoiceFallsBackToTheBuiltInEnglishWhenTheFileHasNone) {
  KitLanguage german = KitLanguage::English();
  german.code = "de";
  german.Set(KitLanguage::YES_BUTTON, "&Ja");
  EXPECT_EQ(KitLanguage::Choose({german}, "de").Get(KitLanguage::YES_BUTTON), "&Ja");
  KitLanguage chosen = KitLanguage::Choose({german}, "fr");
  EXPECT_EQ(chosen.code, "en");
  EXPECT_EQ(chosen.Get(KitLanguage::YES_BUTTON), "&Yes");
}

TEST_F(KitLanguageTest, MessageWindowButtonsAndHotKeysFollowTheLanguage) {
  struct Case {
    const char* zincLang;
    std::vector<std::string> labels;
    int yesKey, noKey, cancelKey;
  };
  const Case cases[] = {
      {nullptr, {"Yes", "No", "Cancel"}, 'y', 'n', 'c'},
      {"de", {"Ja", "Nein", "Abbrechen"}, 'j', 'n', 'a'},
  };
  for (const Case& c : cases) {
    loadWith(c.zincLang);
    const std::pair<int, EVENT_TYPE> presses[] = {
        {c.yesKey, ZIL_DLG_YES}, {c.noKey, ZIL_DLG_NO}, {c.cancelKey, ZIL_DLG_CANCEL}};
    for (const auto& [key, expected] : presses) {
      ZAF_MESSAGE_WINDOW box("Queues - Clear all", "QUESTION",
                             ZIL_MSG_YES | ZIL_MSG_NO | ZIL_MSG_CANCEL, ZIL_MSG_NO,
                             "Do you want to delete the request\r\nqueues for all systems?");
      std::vector<std::string> labels;
      for (UI_WINDOW_OBJECT* child : box.children)
        if (auto* button = dynamic_cast<UIW_BUTTON*>(child)) labels.push_back(button->Label());
      EXPECT_EQ(labels, c.labels);
      EVENT_TYPE answer = 0;
      std::string screen = shownAndAnswered(box, key, &answer);
      EXPECT_EQ(answer, expected) << static_cast<char>(key);
      // Every label shows whole; the program's own text is not translated.
      for (const std::string& label : c.labels)
        EXPECT_NE(screen.find(label), std::string::npos) << label;
      EXPECT_NE(screen.find("Do you want to delete the request"), std::string::npos);
      EXPECT_NE(screen.find(" Queues - Clear all "), std::string::npos);
    }
  }
}

TEST_F(KitLanguageTest, ErrorReportTitleFollowsTheLanguage) {
  const std::pair<const char*, const char*> cases[] = {{nullptr, " Error "}, {"de", " Fehler "}};
  for (const auto& [zincLang, title] : cases) {
    loadWith(zincLang);
    UI_ERROR_SYSTEM errors;
    std::string screen;
    display->onIdle = [&](HeadlessDisplay& d) {
      if (!screen.empty()) return;
      screen = d.screenText();
      d.pushKey(KEY_ENTER);
    };
    EXPECT_EQ(errors.ReportError(windows(), 0, "The selected database is empty; report to sysop."),
              ZIL_DLG_OK);
    EXPECT_NE(screen.find(title), std::string::npos) << title;
    EXPECT_NE(screen.find("The selected database is empty; report to sysop."), std::string::npos);
  }
}

// The engine's console report carries the error report's title, the language's without an
// error system; its lines are the engine's own and stay as they are.
TEST_F(KitLanguageTest, ConsoleReportTitleFollowsTheLanguage) {
  ASSERT_EQ(UI_WINDOW_OBJECT::errorSystem, nullptr);
  loadWith("de");
  std::string screen;
  display->onIdle = [&](HeadlessDisplay& d) {
    if (!screen.empty()) return;
    screen = d.screenText();
    d.pushKey(KEY_ENTER);
  };
  UI_APPLICATION::showConsoleReport("Error Number   -20\r\nCreating File\r\nPress a key ...");
  EXPECT_NE(screen.find(" Fehler "), std::string::npos) << screen;
  EXPECT_NE(screen.find("Error Number   -20"), std::string::npos);
}

TEST_F(KitLanguageTest, DateFieldShowsTheLanguagesDateFormat) {
  struct Case {
    const char* zincLang;
    UIF_FLAGS flags;
    const char* pattern;
    const char* text;
  };
  const Case cases[] = {
      {nullptr, DTF_NO_FLAGS, "MM/DD/YYYY", "06/01/1995"},
      {nullptr, DTF_SHORT_YEAR, "MM/DD/YY", "06/01/95"},
      {nullptr, DTF_ISO, "YYYY-MM-DD", "1995-06-01"},
      {"de", DTF_NO_FLAGS, "DD.MM.YYYY", "01.06.1995"},
      {"de", DTF_SHORT_YEAR, "DD.MM.YY", "01.06.95"},
      {"de", DTF_ISO, "YYYY-MM-DD", "1995-06-01"},
      {"fr", DTF_NO_FLAGS, "MM/DD/YYYY", "06/01/1995"},
  };
  ZIL_DATE_TIME day;
  day.Import(1995, 6, 1);
  for (const Case& c : cases) {
    loadWith(c.zincLang);
    EXPECT_EQ(ZIL_DATE_TIME::Pattern(c.flags), c.pattern);
    UIW_DATE date(0, 0, 12, &day, "", c.flags);
    EXPECT_EQ(date.DataGet(), c.text) << c.pattern;
  }
}

// Typed entry reads the language's form and refuses in the language; a range keeps the one
// form it is stored in, so it means the same days whatever the language.
TEST_F(KitLanguageTest, TypedEntryTakesTheLanguagesFormAndRefusesInIt) {
  loadWith("de");
  RecordingErrors errors;
  UI_WINDOW_OBJECT::errorSystem = &errors;
  auto* window = new UIW_WINDOW(0, 0, 60, 10);
  ZIL_DATE_TIME day;
  day.Import(1995, 6, 1);
  auto* date = new UIW_DATE(1, 1, 12, &day, "01/01/1990..12/31/1999");
  int five = 5;
  auto* number = new UIW_INTEGER(1, 2, 12, &five, "1..10");
  window->Add(date);
  window->Add(number);
  windows()->Add(window);
  EXPECT_EQ(date->DataGet(), "01.06.1995");
  struct Case {
    UIW_STRING* field;
    const char* typed;
    const char* shown;    // the field's text afterwards (after Esc when refused)
    const char* refusal;  // "" when taken
  };
  const Case cases[] = {
      {date, "31.12.1995", "31.12.1995", ""},
      {date, "31.02.1995", "31.12.1995",
       "\"31.02.1995\" ist kein Datum. Bitte als DD.MM.YYYY eingeben."},
      {date, "01.01.2000", "31.12.1995",
       "01.01.2000 liegt au\xE1"
       "erhalb des Bereichs 01/01/1990..12/31/1999."},
      {number, "7", "7", ""},
      {number, "42", "7",
       "42 liegt au\xE1"
       "erhalb des Bereichs 1..10."},
      {number, "-", "7", "\"-\" ist keine ganze Zahl. Bitte eine Zahl im Bereich 1..10 eingeben."},
  };
  for (const Case& c : cases) {
    window->SetCurrent(c.field == date ? static_cast<UI_WINDOW_OBJECT*>(number) : date);
    window->SetCurrent(c.field);
    errors.reports.clear();
    for (const char* k = c.typed; *k; ++k) windows()->Event(key(static_cast<unsigned char>(*k)));
    windows()->Event(key(KEY_TAB));
    std::vector<std::string> expected;
    if (*c.refusal) expected.push_back(c.refusal);
    EXPECT_EQ(errors.reports, expected) << c.typed;
    if (*c.refusal) windows()->Event(key(KEY_ESCAPE));
    EXPECT_EQ(c.field->DataGet(), c.shown) << c.typed;
  }
  UI_WINDOW_OBJECT::errorSystem = nullptr;
}

TEST_F(KitLanguageTest, DateFormatsAnyPatternAndNoDateAsBlank) {
  ZIL_DATE_TIME day;
  day.Import(2026, 12, 9);
  EXPECT_EQ(day.Format("DD.MM.YYYY"), "09.12.2026");
  EXPECT_EQ(day.Format("YY/MM/DD"), "26/12/09");
  EXPECT_EQ(day.Format("D-M-Y"), "D-M-Y");  // single letters are no parts of the date
  EXPECT_EQ(day.Format(""), "");
  EXPECT_EQ(ZIL_DATE_TIME().Format("DD.MM.YYYY"), "");
}

}  // namespace
