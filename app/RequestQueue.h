// The request queue table: one dBASE table per system, named after the system with the
// extension ".REQ" in the current directory, one record per marked file. Marking a file
// (BrowseTable::markFile, in RequestQueue.cpp) creates it and appends to it; the queue
// window reads and edits it.
#pragma once

#include <string>

class Database;

// The queue's file name: the system's name, stripped at both ends, and ".REQ".
std::string requestQueueName(const std::string& systemName);

// Declares the five fields of a queue table (DOSNAME C12, SIZE N4, DISKNAME C12, AREA C8,
// DFILE C8) on the table for its next create.
void addRequestQueueFields(Database& queueTable);

// The status message of a file added to a queue.
std::string addedToQueueText(const std::string& dosName);

extern const char* const ALREADY_QUEUED_TEXT;
