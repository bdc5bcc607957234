// Blanks at the ends of a text. dBASE pads every character field with blanks to its width,
// and names typed or read from a packet may carry them; the program compares and builds
// file names from the text between them.
#pragma once

#include <string>
#include <string_view>

// The text without the blanks at either end; a text of blanks alone gives "". Only the
// blank (32) counts: tabs and other control characters stay.
std::string stripBlanks(std::string_view text);
