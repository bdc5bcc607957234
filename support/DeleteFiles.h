// Deletion of every ordinary file of a directory that matches a wildcard pattern.
#pragma once

// Removes every file in the directory (empty: the current directory) whose name matches
// the pattern; directories, hidden files and files that cannot be removed stay.
// The separator is '/', put between directory and pattern unless the directory already
// ends in one. Reports nothing.
void deleteFiles(const char* directory, const char* pattern);
