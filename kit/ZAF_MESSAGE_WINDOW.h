// A message window: title, icon, text and a row of buttons chosen by a mask. RunModal shows
// it in front and dispatches all other events until a button answers or the window closes.
#pragma once

#include <string>
#include <vector>

#include "kit/UIW_WINDOW.h"

constexpr UIF_FLAGS ZIL_MSG_OK = 0x0001;
constexpr UIF_FLAGS ZIL_MSG_YES = 0x0002;
constexpr UIF_FLAGS ZIL_MSG_NO = 0x0004;
constexpr UIF_FLAGS ZIL_MSG_CANCEL = 0x0008;
// The answers: -2999 plus the number of the button's mask bit; 0 when the window is closed.
constexpr EVENT_TYPE ZIL_DLG_OK = ZIL_DLG_BASE + 0;
constexpr EVENT_TYPE ZIL_DLG_YES = ZIL_DLG_BASE + 1;
constexpr EVENT_TYPE ZIL_DLG_NO = ZIL_DLG_BASE + 2;
constexpr EVENT_TYPE ZIL_DLG_CANCEL = ZIL_DLG_BASE + 3;

class ZAF_MESSAGE_WINDOW : public UIW_WINDOW {
 public:
  // The text goes as text (never as a format); "\r\n" and "\n" break its lines.
  ZAF_MESSAGE_WINDOW(const char* title, const char* icon, UIF_FLAGS buttonMask,
                     UIF_FLAGS defaultMask, const std::string& text);

  // Adds the window to the window manager (in front, centred) unless it is there already,
  // then handles events until answered; removes the window again but does not delete it.
  virtual EVENT_TYPE RunModal();

  EVENT_TYPE Event(const UI_EVENT& event) override;
  const char* ClassName() const override { return "ZAF_MESSAGE_WINDOW"; }
  void Draw(UI_PAINTER& painter) override;

  const std::vector<std::string>& Lines() const { return lines; }
  const std::string& Icon() const { return icon; }
  // The answer so far: 0 until a button answered.
  EVENT_TYPE answer = 0;
  bool answered = false;

 protected:
  std::string icon;
  std::vector<std::string> lines;
};
