// Number to decimal text in one shared static buffer.
#pragma once

#include <cstddef>

// The buffer that all toText members share. A result is valid until the next call of
// any member, which rewrites the buffer in place: a pointer kept from an earlier call
// then shows the new text or a mixture of both. Not reentrant.
constexpr std::size_t textBufferSize = 256;
extern char textBuffer[textBufferSize];

// The integer members build their text at the end of the buffer (its last byte is the
// NUL) and return a pointer to the first character.
const char* toText(long value);
const char* toText(unsigned long value);
// The floating members write from the first byte. toText(double): "%.*f" with six
// decimals, then trailing '0's removed up to the decimal point, which stays ("2.").
// A text that does not fit the buffer is cut to its first 255 characters (nothing is
// written past the buffer); the removal of zeros then applies to the cut text.
const char* toText(double value);
const char* toText(double value, int decimals);

// The two other small helpers that callers expect beside toText.
#include "support/DeleteFiles.h"
#include "support/NextToken.h"
