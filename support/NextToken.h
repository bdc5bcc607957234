// Splitting the text up to a delimiter off the front of a string.
#pragma once

#include <string>

// When text is empty: answers true and leaves token as it was. Otherwise token becomes
// the text before the first delimiter (the whole text when there is none), that text
// and the delimiter are cut from text, and the answer is false.
bool nextToken(std::string& text, std::string& token, char delimiter);
