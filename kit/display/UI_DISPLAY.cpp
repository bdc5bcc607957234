// The display's default console report: the screen goes back to the terminal while the text
// is shown and a key awaited.
#include "kit/display/UI_DISPLAY.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

void UI_DISPLAY::showConsoleReport(const std::string& text) {
  suspend();
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
  int tty = open("/dev/tty", O_RDONLY | O_CLOEXEC);
  if (tty >= 0) {
    termios saved{};
    bool haveSaved = tcgetattr(tty, &saved) == 0;
    if (haveSaved) {
      termios raw = saved;
      raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
      raw.c_cc[VMIN] = 1;
      raw.c_cc[VTIME] = 0;
      tcsetattr(tty, TCSANOW, &raw);
    }
    char byte;
    ssize_t n = read(tty, &byte, 1);
    (void)n;
    if (haveSaved) tcsetattr(tty, TCSANOW, &saved);
    close(tty);
  }
  resume();
}
