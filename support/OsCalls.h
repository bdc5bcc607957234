// The OS-call layer: plain functions for file, directory, drive, timing and sound
// services, keeping the argument shapes and result numbers of the OS/2 control-program
// interface the program was written against. Nothing is thrown; every failure is a
// result number. Path arguments name existing files without regard to case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

using OsResult = std::int32_t;

// Result numbers.
constexpr OsResult osOk = 0;
constexpr OsResult osAccessDenied = 5;       // osCopy/osMove: the target exists; copy failed
constexpr OsResult osInvalidHandle = 6;      // osQueryFileTime, osSetFileTime
constexpr OsResult osInvalidDrive = 15;      // osSetDrive
constexpr OsResult osInvalidParameter = 87;  // osDelete, osSetDirectory, osMove/osCopy source
constexpr OsResult osBufferOverflow = 111;   // osQueryDirectory
constexpr OsResult osCallNotImplemented = 492;
constexpr OsResult osRuntimeFailure = -1;  // osMakeDirectory, osRemoveDirectory

// The whole Linux file system is one drive, drive 3 ("C").
constexpr std::uint32_t osOnlyDrive = 3;

// The file-status record exchanged with osQueryFileTime and osSetFileTime: the layer
// reads and writes only the DOS write-date word at byte 8 and the write-time word at
// byte 10 (little-endian); the record must have at least this many bytes.
constexpr std::size_t osFileStatusSize = 22;
constexpr std::size_t osFileStatusWriteDate = 8;
constexpr std::size_t osFileStatusWriteTime = 10;

// Sounds the speaker: calls the beep hook with the frequency and duration; 0.
OsResult osBeep(std::uint32_t frequencyHz, std::uint32_t durationMs);
// Replaces what osBeep does. The default writes '\a' to standard error when that is a
// terminal (no frequency or length can be given there) and does nothing otherwise.
// An empty function restores the default.
void setBeepHook(std::function<void(unsigned frequencyHz, unsigned durationMs)> hook);

// The routine without a result: takes no notice of its arguments, does nothing.
template <class... Arguments>
inline void osNoOperation(const Arguments&...) {}

// Every entry point of the interface that the layer does not implement: whatever it is
// given, it does nothing and answers 492.
template <class... Arguments>
inline OsResult osNotImplemented(const Arguments&...) {
  return osCallNotImplemented;
}

// Waits that many milliseconds; 0.
OsResult osSleep(std::uint32_t milliseconds);

// Drive 3 is the only drive: osSetDrive(3) answers 0, any other number 15 and changes
// nothing; osQueryDrive stores 3 and answers 0 (87 for a null pointer).
OsResult osSetDrive(std::uint32_t drive);
OsResult osQueryDrive(std::uint32_t* drive);

// Makes the directory current; 0 or 87.
OsResult osSetDirectory(const char* path);

// The current working directory as Linux gives it ("/home/user/files"), not a DOS
// drive-letter form. The first argument is not read. *length is the buffer's size on
// the way in and the text's length (without the NUL) on the way out; when the text and
// its NUL do not fit, or the directory cannot be read, the answer is 111 and *length 0.
OsResult osQueryDirectory(std::uint32_t drive, char* buffer, std::uint32_t* length);

// The handle is a file descriptor of an open file. osQueryFileTime stores the file's
// modification time (local time) as DOS words at bytes 8 and 10 of the record;
// osSetFileTime gives the file that time (the access time is left alone). 0, or 6 when
// the time cannot be read or set (bad descriptor, null record, a date word that is no
// date); on failure the record is untouched.
OsResult osQueryFileTime(int handle, std::uint32_t infoLevel, std::uint8_t* record);
OsResult osSetFileTime(int handle, std::uint32_t infoLevel, const std::uint8_t* record);

// The search of FileBuffer needs no closing; 0 for any handle.
OsResult osFindClose(std::uint32_t handle);

// Removes the file (not a directory); 0, or 87 when it cannot be removed.
OsResult osDelete(const char* path);

// Renames the file; a target that exists is never replaced: both files stay and the
// answer is 5. A missing source answers 87. When the rename fails otherwise (another
// file system) the file is copied and the source deleted.
OsResult osMove(const char* source, const char* target);

// Copies the file in-process. Options bit 0 clear and the target existing (a file or a
// directory): 5 before anything is done. A missing source answers 87 (the copy would
// report success for a copy that never happened). A copy that fails answers 5. 0 once
// the copy has been made. The copy is written beside the target and renamed onto it,
// so an interrupted copy leaves the old target or the new one, never half a file; the
// write time is kept, as DOS's COPY kept it.
OsResult osCopy(const char* source, const char* target, std::uint32_t options);

// Creates the directory; 0, or -1 when it cannot (it exists already). The second
// argument is not read.
OsResult osMakeDirectory(const char* path, std::uint32_t reserved);
// Removes the empty directory; 0 or -1.
OsResult osRemoveDirectory(const char* path);
