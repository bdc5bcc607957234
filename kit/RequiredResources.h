// The stored objects without which a program can neither be used nor ended (its main window,
// its exit window): the program names them, and the kit's main checks them before it opens
// the display or the program touches anything, so that a missing or damaged resource file is
// said on standard error instead of showing an empty window that nothing closes.
#pragma once

#include <string>
#include <vector>

// Adds the objects to those required of the storage file of that name (found along the
// kit's search path). Called from a program's static initialisers.
void requireStoredObjects(const std::string& fileName, const std::vector<std::string>& names);

// Empty when every file named is found usable and holds its objects; otherwise one line
// naming the file, what is wrong and the places searched.
std::string checkRequiredStoredObjects();
