// System names where they enter the program: a packet's file name or a name typed into the
// import window. One system must have one record, one directory and one queue whatever the
// case of its packet's name, and its name must serve as a file name of its own.
#pragma once

#include <string>

// The text with blanks stripped at both ends and the letters a to z upper-cased, as DOS
// named files.
std::string systemNameOf(const std::string& text);

// Whether the name can name a system: 1 to 8 characters, none of them a blank, a dot, a
// path separator or a control character. A dot would end the name early wherever a file
// name is cut at its first dot (the queue window's buttons), and the others would take the
// system's directory and tables elsewhere.
bool isSystemName(const std::string& name);

// The refusal of a packet file whose name before ".TOV" is no system name, naming the file
// and the rule.
std::string packetNameRefusal(const std::string& fileName);

// The two names compared without regard to the case of a to z: names that differ only so
// share a directory, since files are found without regard to case.
bool sameSystemName(const std::string& a, const std::string& b);
