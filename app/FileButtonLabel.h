// Button labels of the import and queue windows: a file name turned into the label of the
// button that stands for the file.
#pragma once

#include <string>

// The name upper-cased (the letters a to z only, as DOS did) and cut before its first '.'.
// A '&' is doubled, so that the button shows it and hands it back as it stands instead of
// taking it as the mark of a hot key (DOS names may hold '&').
std::string fileButtonLabel(const std::string& fileName);

// Any text as a button label that shows it literally: every '&' doubled.
std::string literalLabel(const std::string& text);
