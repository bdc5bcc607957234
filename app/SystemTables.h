// The tables of one system, as an import lays them out below the current directory and the
// browse, the mark and the queue window find them again:
//
//   <system>/_ANAMES.DBF                     the file areas
//   <system>/_DNAMES.DBF                     the disks
//   <system>/AREAS/<area>.DBF                one file area's directories
//   <system>/DIRFILES/<bucket>/<list>.DBF    one directory's file list
//   <system>.REQ                             the system's request queue (the marked files)
//
// with each table's fields, and the rule for the names that come from a packet and become
// parts of these paths. A path given to Database is cut at its first blank, and ".DBF" is
// added to one without a dot (Database::setName), so the paths here are left as built.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

class Database;

// One field of a table: its name, type and length (no field here has decimals).
struct TableField {
  const char* name;
  char type;
  int length;
};

// _ANAMES: one record per file area.
inline constexpr std::array<TableField, 6> AREA_NAMES_FIELDS{{
    {"FILEAREA", 'C', 8},
    {"DESC", 'C', 45},
    {"DEFAULTEXT", 'C', 3},
    {"SHOWEXTEND", 'L', 1},
    {"FAXAREA", 'L', 1},
    {"FREEDL", 'L', 1},
}};

// _DNAMES: one record per disk.
inline constexpr std::array<TableField, 4> DISK_NAMES_FIELDS{{
    {"DISKNAME", 'C', 12},
    {"DRIVELETTE", 'C', 1},
    {"ONLINE", 'L', 1},
    {"CDROM", 'L', 1},
}};

// An area's table: one record per directory; DIRFILE names the directory's file list.
inline constexpr std::array<TableField, 4> AREA_DIRECTORIES_FIELDS{{
    {"DISKNAME", 'C', 12},
    {"DIRPATH", 'C', 45},
    {"DESC", 'C', 45},
    {"DIRFILE", 'C', 12},
}};

// A file list: one record per line of the list (ENTRYTYPE: FILE_ENTRY_TEXT, _FILE, _MORE).
inline constexpr std::array<TableField, 5> FILE_LIST_FIELDS{{
    {"ENTRYTYPE", 'N', 2},
    {"DOSNAME", 'C', 12},
    {"SIZE", 'N', 4},
    {"DATE", 'D', 8},
    {"DESC", 'C', 76},
}};

// A request queue: one record per marked file, with the disk, the area and the directory's
// file list it was marked in.
inline constexpr std::array<TableField, 5> REQUEST_QUEUE_FIELDS{{
    {"DOSNAME", 'C', 12},
    {"SIZE", 'N', 4},
    {"DISKNAME", 'C', 12},
    {"AREA", 'C', 8},
    {"DFILE", 'C', 8},
}};

// Declares the fields on the table, in order, and creates it (Database::create: an existing
// file is replaced, and the table is left open without records).
void createTable(Database& table, std::span<const TableField> fields);
// Adds the fields to a table not yet created, for a caller that creates it its own way.
void addFields(Database& table, std::span<const TableField> fields);

std::string areaNamesPath(const std::string& system);
std::string diskNamesPath(const std::string& system);
std::string areaDirectoriesPath(const std::string& system, const std::string& area);

// A file list lies in the bucket directory below DIRFILES that the eighth byte of its
// eight-byte name picks; a zero byte there picks none, and the list lies in DIRFILES itself.
// An import makes only the buckets 0 to 9 (systemDirectories), so a list whose bucket is
// another character cannot be created.
char fileListBucket(const std::string& eightByteName);
// `bucket` as fileListBucket gives it; `list` is the name up to its first zero byte.
std::string fileListPath(const std::string& system, const std::string& list, char bucket);

// The directories an import makes for a system, each after the one it lies in: the
// system's own, AREAS, DIRFILES and the buckets DIRFILES/0 to DIRFILES/9.
std::vector<std::string> systemDirectories(const std::string& system);

// The request queue's file name: the system's name, stripped at both ends, and ".REQ".
std::string requestQueueName(const std::string& system);
// Every request queue in the current directory, for a directory search.
extern const char* const REQUEST_QUEUE_PATTERN;  // "*.REQ"

// Which part of a name the name rule looks at. The tables' naming rule cuts a path at its
// first blank, so what the file system sees of a name with a blank is its part before it.
enum class NameBlanks {
  // The part before the first blank: the import, which builds its paths from a packet's
  // names as they stand.
  partBeforeFirst,
  // The whole name: what the browse checks as well as the part before the first blank,
  // since it reads names from tables other tools may have written.
  wholeName,
};

// Whether a name that comes from a packet (a system's, an area's, a file list's or a
// bucket's) may be one component of a path below the current or the system's directory. It
// must hold no '/', '\' or NUL, and the part that `blanks` names must not be empty, "." or
// "..": any other name would reach outside the directory it is meant for, or name that
// directory itself, and no table is made or opened by it.
bool isSafePathComponent(const std::string& name, NameBlanks blanks);
