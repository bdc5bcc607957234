// The engine's console report: the error number, its text and context lines, handed to one
// report function; the default prints on standard error and waits for a key on a terminal.
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/Engine4.h"

namespace {

// Never destroyed: tables still open at program end are closed by the settings object's
// destructor, which may report after the other statics have gone.
Report4Function& reportFunction() {
  static auto* function = new Report4Function;
  return *function;
}

// Returns at once when standard input is not a terminal, so a piped or background run never stalls
// here.
void waitForKey() {
  if (!::isatty(STDIN_FILENO)) return;
  termios saved{};
  bool raw = ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (raw) {
    termios keyAtATime = saved;
    // Without ICANON a single key reaches the read with no Enter pressed; without ECHO it does not
    // show on the screen.
    keyAtATime.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    keyAtATime.c_cc[VMIN] = 1;
    keyAtATime.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &keyAtATime);
  }
  char key = 0;
  // A signal restarts the wait; a key, end of input or any other error ends it.
  while (::read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
  }
  // Restored only if the settings were read before, since otherwise saved holds just zeros.
  if (raw) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

void defaultReport(int, const std::string& formatted) {
  std::fwrite(formatted.data(), 1, formatted.size(), stderr);
  // Flushed before the wait, so that the prompt is visible while the program blocks.
  std::fflush(stderr);
  waitForKey();
}

const char* errorText(int number) {
  switch (number) {
    case e4create: return "Creating File";
    case e4open: return "Opening File";
    case e4read: return "Reading File";
    case e4write: return "Writing to File";
    case e4fieldName: return "Unrecognized Field Name";
    case e4info: return "Unexpected Information";
    case e4memory: return "Out of Memory";
    default: return "Data Engine Failure";
  }
}

}  // namespace

// An empty function brings back the default report, as deliver tests for one on each call.
void error4setReportFunction(Report4Function function) { reportFunction() = std::move(function); }

namespace {

// Null contexts are skipped and a null text falls back to errorText. Number -60 is padded to six
// places, so the first line reads "Error Number   -60".
std::string formatReport(int errorNumber, const char* text, const char* context1,
                         const char* context2, const char* context3) {
  char number[32];
  std::snprintf(number, sizeof number, "%6d", errorNumber);
  std::string formatted = "\r\n\r\nError Number";
  formatted += number;
  formatted += "\r\n";
  formatted += text != nullptr ? text : errorText(errorNumber);
  for (const char* context : {context1, context2, context3}) {
    if (context == nullptr) continue;
    formatted += "\r\n";
    formatted += context;
  }
  formatted += "\r\nPress a key ...";
  return formatted;
}

void deliver(int errorNumber, const std::string& formatted) {
  if (reportFunction())
    reportFunction()(errorNumber, formatted);
  else
    defaultReport(errorNumber, formatted);
}

// The pointer refers into the caller's string and is valid only while that string lives unchanged;
// an empty string becomes null so that formatReport adds no blank line for it.
const char* orNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

}  // namespace

void error4describe(CODE4& settings, int errorNumber, const char* text, const char* context1,
                    const char* context2, const char* context3) {
  std::string formatted = formatReport(errorNumber, text, context1, context2, context3);
  // Set before delivery, so a report function that looks at the settings already finds this
  // error's number.
  settings.errorCode = errorNumber;
  deliver(errorNumber, formatted);
}

namespace engine4 {

// Hands the number back in every case, so a caller can report and return in one statement; without
// settings nothing is printed or recorded.
int report(CODE4* code, int number, const std::string& context1, const std::string& context2) {
  if (code == nullptr) return number;
  error4describe(*code, number, errorText(number), orNull(context1), orNull(context2));
  return number;
}

// Takes no settings, so unlike report it leaves no errorCode behind.
void notice(int number, const std::string& context1, const std::string& context2,
            const std::string& context3) {
  deliver(number, formatReport(number, errorText(number), orNull(context1), orNull(context2),
                               orNull(context3)));
}

int reportFile(CODE4* code, int number, const std::string& name, int systemError) {
  if (code == nullptr) return number;
  // Stored even when zero, which replaces the value of an earlier failure; zero also drops the
  // system's message from the report.
  code->systemError = systemError;
  return report(code, number, name, systemError != 0 ? std::strerror(systemError) : std::string());
}

}  // namespace engine4
