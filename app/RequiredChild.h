// The named children that the program's windows take from the resource file: looked up once
// by string ID, and required, since every later step uses them without a test.
#pragma once

#include <string>

#include "kit/UI_WINDOW_OBJECT.h"
#include "support/TextError.h"

// The child of the window whose string ID is the name, of the class the window uses it as.
// A resource file that lacks it (or holds another kind of object under the name) is damaged:
// that is reported by name instead of failing later on a null pointer.
template <typename Child>
Child* requiredChild(UI_WINDOW_OBJECT* window, const char* resourceName, const char* name) {
  Child* child = dynamic_cast<Child*>(window->Get(name));
  if (!child) {
    throw TextError(std::string("p_tov.dat~") + resourceName + " has no " + name + ".");
  }
  return child;
}
