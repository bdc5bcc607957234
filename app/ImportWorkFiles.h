// The files an import works with and nobody else reads: the index work file "TOV.$$$",
// the systems table's work copy "TOV.CTL/_TMPSYS.DBF" and the hidden temporaries of that
// copy. Whatever of them an interrupted run left is removed, never used.
#pragma once

// Removes every work file of an import, found without regard to case; links among them are
// removed themselves, never what they point to. Called at start, before an import and
// whenever an import ends.
void removeImportWorkFiles();
