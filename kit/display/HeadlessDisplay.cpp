// The headless display: input from a script, the screen in memory.
#include "kit/display/HeadlessDisplay.h"

// Stands in for a real display: poll() hands out events from a queue that the push methods fill,
// and the screen is kept in memory as two grids. flush() copies the working grid to shown, which
// the screen readers use, so drawing becomes visible to them after a flush. Both grids get the
// same size here and again when a resize event is taken.
HeadlessDisplay::HeadlessDisplay(int width, int height) {
  grid.resize(width, height);
  shown.resize(width, height);
}

void HeadlessDisplay::flush() {
  shown = grid;
  ++flushes;
}

bool HeadlessDisplay::poll(InputEvent& event, int) {
  // The flag keeps the hook from being entered again when it calls poll() itself.
  if (input.empty() && onIdle && !idleRunning_) {
    idleRunning_ = true;
    try {
      onIdle(*this);
    } catch (...) {
      // Without this reset an exception would leave the hook switched off for later polls.
      idleRunning_ = false;
      throw;
    }
    idleRunning_ = false;
  }
  // Tested again because the hook may have queued input.
  if (input.empty()) {
    if (!endWhenIdle) return false;
    event = InputEvent::Interrupt();
    return true;
  }
  event = input.front();
  input.pop_front();
  // The size changes when the event is handed out, not when it is queued, so events ahead of it
  // still meet the old size.
  if (event.type == InputEvent::RESIZE) {
    grid.resize(event.width, event.height);
    shown.resize(event.width, event.height);
  }
  return true;
}

void HeadlessDisplay::setCursor(int x, int y, bool visible) {
  cursorX = x;
  cursorY = y;
  cursorVisible = visible;
}

void HeadlessDisplay::beep(unsigned frequencyHz, unsigned durationMs) {
  ++beeps;
  lastBeepFrequency = frequencyHz;
  lastBeepDuration = durationMs;
}

void HeadlessDisplay::showConsoleReport(const std::string& text) {
  suspend();
  consoleReports.push_back(text);
  resume();
}

void HeadlessDisplay::pushKey(int key, unsigned modifiers) {
  input.push_back(InputEvent::Key(key, modifiers));
}

void HeadlessDisplay::pushText(const std::string& text) {
  // The unsigned type keeps high bytes positive: 0x82 becomes key 130, not -126.
  for (unsigned char c : text) pushKey(c);
}

void HeadlessDisplay::pushMouse(int x, int y, int button, InputEvent::MouseAction action) {
  InputEvent event;
  event.type = InputEvent::MOUSE;
  event.x = x;
  event.y = y;
  event.button = button;
  event.action = action;
  input.push_back(event);
}

void HeadlessDisplay::pushResize(int width, int height) {
  input.push_back(InputEvent::Resize(width, height));
}

void HeadlessDisplay::pushInterrupt() { input.push_back(InputEvent::Interrupt()); }

std::vector<std::string> HeadlessDisplay::screenLines() const {
  std::vector<std::string> lines;
  for (int y = 0; y < shown.height(); ++y) {
    std::string line;
    for (int x = 0; x < shown.width(); ++x) line += static_cast<char>(shown.at(x, y).ch);
    std::size_t end = line.find_last_not_of(' ');
    // A blank row becomes an empty string but still counts, so the index of a line is its row.
    line.erase(end == std::string::npos ? 0 : end + 1);
    lines.push_back(line);
  }
  return lines;
}

std::string HeadlessDisplay::screenText() const {
  std::string text;
  for (const std::string& line : screenLines()) text += line + "\n";
  return text;
}

int HeadlessDisplay::findLine(const std::string& text) const {
  std::vector<std::string> lines = screenLines();
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
  return -1;
}
