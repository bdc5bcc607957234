// The message window: its text lines, icon and mask of buttons, and the modal loop that
// dispatches every other event until a button answers or the window is closed.
#include "kit/ZAF_MESSAGE_WINDOW.h"

#include <algorithm>

#include "kit/KitLanguage.h"
#include "kit/UIW_BUTTON.h"
#include "kit/UI_EVENT_MANAGER.h"
#include "kit/UI_WINDOW_MANAGER.h"

namespace {

constexpr int BUTTON_WIDTH = 8;
constexpr int BUTTON_GAP = 2;
// The box fits the smallest screen the program runs on, 80 columns, with its border.
constexpr int MAX_CLIENT_WIDTH = 78;

// The label of a mask bit's button, in the kit's language.
const std::string& buttonLabel(int bit) {
  return KitLanguage::Current().Get(static_cast<KitLanguage::Text>(KitLanguage::OK_BUTTON + bit));
}

// A button as wide as its label needs, never narrower than the others' usual width.
int buttonWidth(const std::string& label) {
  int shown = 0;
  for (std::size_t i = 0; i < label.size(); ++i, ++shown)
    if (label[i] == '&' && i + 1 < label.size()) ++i;  // "&&" shows one '&'
  return std::max(BUTTON_WIDTH, shown + 2);
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  // A text that ends in a line break has no further line.
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

// A line wider than the box can be is broken at its last blank that fits (or, with none, at
// the width), so that a long message such as a path with its system reason shows whole.
std::vector<std::string> wrapLines(const std::vector<std::string>& lines, std::size_t width) {
  std::vector<std::string> wrapped;
  for (std::string line : lines) {
    while (line.size() > width) {
      std::size_t cut = line.rfind(' ', width);
      if (cut == std::string::npos || cut == 0) cut = width;
      wrapped.push_back(line.substr(0, cut));
      line.erase(0, line[cut] == ' ' ? cut + 1 : cut);
    }
    wrapped.push_back(line);
  }
  return wrapped;
}

std::string iconText(const std::string& icon) {
  if (icon == "ASTERISK") return "(*)";
  if (icon == "QUESTION") return "(?)";
  if (icon == "EXCLAMATION") return "(!)";
  if (icon == "HAND" || icon == "STOP") return "(X)";
  return {};
}

}  // namespace

ZAF_MESSAGE_WINDOW::ZAF_MESSAGE_WINDOW(const char* title_, const char* icon_, UIF_FLAGS buttonMask,
                                       UIF_FLAGS defaultMask, const std::string& text)
    : UIW_WINDOW(0, 0, 20, 6, WOF_BORDER, WOAF_MODAL),
      icon(icon_ ? icon_ : ""),
      lines(splitLines(text)) {
  title = title_ ? title_ : "";
  int iconWidth = iconText(icon).empty() ? 0 : 5;
  lines = wrapLines(lines, static_cast<std::size_t>(MAX_CLIENT_WIDTH - 2 - iconWidth));
  int textWidth = 0;
  for (const std::string& line : lines)
    textWidth = std::max(textWidth, static_cast<int>(line.size()));
  std::vector<int> bits;
  int buttonsWidth = -BUTTON_GAP;
  for (int bit = 0; bit < 4; ++bit) {
    if (!(buttonMask & (1u << bit))) continue;
    bits.push_back(bit);
    buttonsWidth += buttonWidth(buttonLabel(bit)) + BUTTON_GAP;
  }
  buttonsWidth = std::max(buttonsWidth, 0);
  int clientWidth =
      std::max({iconWidth + textWidth + 2, buttonsWidth + 2, static_cast<int>(title.size()) + 4});
  clientWidth = std::min(clientWidth, MAX_CLIENT_WIDTH);
  int clientHeight = static_cast<int>(lines.size()) + 3;
  relative = UI_REGION::FromSize(0, 0, clientWidth + 2, clientHeight + 2);
  int x = std::max(0, (clientWidth - buttonsWidth) / 2);
  UI_WINDOW_OBJECT* defaultButton = nullptr;
  for (int bit : bits) {
    const std::string& label = buttonLabel(bit);
    int width = buttonWidth(label);
    auto* button =
        new UIW_BUTTON(x, clientHeight - 1, width, label.c_str(), BTF_NO_TOGGLE | BTF_SEND_MESSAGE,
                       WOF_JUSTIFY_CENTER, nullptr, ZIL_DLG_BASE + bit);
    Add(button);
    if (defaultMask & (1u << bit)) defaultButton = button;
    x += width + BUTTON_GAP;
  }
  if (defaultButton) current = defaultButton;
}

void ZAF_MESSAGE_WINDOW::Draw(UI_PAINTER& painter) {
  UIW_WINDOW::Draw(painter);
  if (drawFailed) return;
  UI_PAINTER client = painter.Sub(clientRegion);
  std::string iconShown = iconText(icon);
  int x = clientRegion.left + 1;
  if (!iconShown.empty()) {
    client.Text(x, clientRegion.top + 1, iconShown, kitColour::WINDOW);
    x += 5;
  }
  for (std::size_t i = 0; i < lines.size(); ++i)
    client.Text(x, clientRegion.top + 1 + static_cast<int>(i), lines[i], kitColour::WINDOW);
}

EVENT_TYPE ZAF_MESSAGE_WINDOW::Event(const UI_EVENT& event) {
  if (event.type >= ZIL_DLG_BASE && event.type < ZIL_DLG_BASE + 16 && event.data &&
      event.data->TopWindow() == this) {
    answer = event.type;
    answered = true;
    return event.type;
  }
  return UIW_WINDOW::Event(event);
}

EVENT_TYPE ZAF_MESSAGE_WINDOW::RunModal() {
  if (!windowManager || !eventManager) return 0;
  if (!windowManager->Contains(this)) {
    windowManager->Center(this);
    windowManager->Add(this);
  } else {
    windowManager->Add(this);
  }
  answered = false;
  answer = 0;
  while (!answered) {
    UI_EVENT event;
    if (eventManager->Get(event, Q_NORMAL) != 0) continue;
    if (event.type >= ZIL_DLG_BASE && event.type < ZIL_DLG_BASE + 16 && event.data &&
        event.data->TopWindow() == this) {
      Event(event);
      break;
    }
    if (event.type == EVENT_CLOSE && windowManager->First() == this) break;
    if (event.type == EVENT_EXIT) {
      // The user's interrupt ends the program: the box gives way and the exit goes on to the
      // loop that waits below it.
      eventManager->PutExit();
      break;
    }
    if (event.type == EVENT_NO_WINDOW) break;
    windowManager->Event(event);
  }
  windowManager->Subtract(this);
  return answered ? answer : 0;
}
