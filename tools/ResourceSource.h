// The readable source of a resource file: windows and their children, one object a line,
// nested with "end". The compiler builds each window with the kit's own classes and stores it.
//
//   # a comment
//   window TEST_WINDOW left=2 top=1 width=60 height=18 title="A window"
//     string id=NAME_STRING left=1 top=1 width=20 text="" max=40
//     button id=OK_BUTTON left=1 top=3 width=10 text="&OK" btflags=BTF_SEND_MESSAGE value=10001
//     vtlist id=A_LIST left=1 top=5 width=20 height=6
//       button text="One" btflags=BTF_SEND_MESSAGE|BTF_AUTO_SIZE value=10002 width=18
//     end
//   end
//
// Classes: window, string, prompt, button, integer, date, text, vtlist, table, record,
// header, scrollbar. Every
// object takes id, left, top, width, height, woflags, woaflags, font, userfunction; the rest:
// window title; string text max stflags; prompt text; button text btflags value bitmap;
// integer value range nmflags; date range dtflags; text text max txflags;
// vtlist wnflags; table columns recordsize maxrecords records tblflags; header thflags;
// scrollbar sbflags. Numbers are decimal or 0x hex. A flags value is a number or the kit's
// flag names joined by '|', each of the key's family (woflags WOF_, woaflags WOAF_, btflags
// BTF_, ...). Texts are quoted with \" \\ \r \n \t and \xHH escapes. Only windows stand at
// the top level; windows, lists, tables, headers and records hold children and end with "end".
#pragma once

#include <string>

class UI_STORAGE;

// Compiles the source into the storage; false with a message naming the line on any error.
bool compileResourceSource(const std::string& source, UI_STORAGE& storage, std::string* error);
