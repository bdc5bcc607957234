// The kit's tests on the headless display (tests/common's HeadlessKitFixture), and a finder
// of a window's child by its string identifier.
#pragma once

#include "kit/Kit.h"
#include "tests/common/HeadlessKitFixture.h"

using KitFixture = tov::test::HeadlessKitFixture<>;

template <typename T>
T* findChild(UI_WINDOW_OBJECT* window, const char* name) {
  return dynamic_cast<T*>(static_cast<UI_WINDOW_OBJECT*>(
      window->Information(INFO_FIND_STRING_ID, const_cast<char*>(name))));
}
