// Number to decimal text in the one static buffer shared by all toText members.
#include "support/NumberText.h"

#include <cstdio>
#include <cstring>

char textBuffer[textBufferSize];

const char* toText(unsigned long value) {
  char* position = textBuffer + textBufferSize - 1;
  *position = '\0';
  do {
    *--position = "0123456789"[value % 10];
    value /= 10;
  } while (value != 0);
  return position;
}

const char* toText(long value) {
  // Through the unsigned magnitude, so the most negative value has one too.
  unsigned long magnitude =
      value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  char* position = const_cast<char*>(toText(magnitude));
  if (value < 0) *--position = '-';
  return position;
}

const char* toText(double value, int decimals) {
  // snprintf cuts a text that does not fit to the buffer's size less the NUL.
  std::snprintf(textBuffer, textBufferSize, "%.*f", decimals, value);
  return textBuffer;
}

const char* toText(double value) {
  toText(value, 6);
  // Only zeros after a decimal point go: a text cut short of its point keeps them.
  if (std::strchr(textBuffer, '.') != nullptr) {
    std::size_t length = std::strlen(textBuffer);
    while (length > 0 && textBuffer[length - 1] == '0') textBuffer[--length] = '\0';
  }
  return textBuffer;
}
