// Writes the sample packet SAMPLE.TOV that ships with TOV, so that a new user can try an
// import, the browse levels, marking and the queue window without a bulletin board. It is
// made at build time with the packet builder of the tests, from the contents below.
#include <cstdio>
#include <exception>

#include "tests/app/PacketBuilder.h"

namespace {

using Line = PacketBuilder::FileLine;

// Makes a line that carries only a description, such as the heading that opens some of the lists
// below. The name, size and date keep whatever defaults FileLine gives them.
Line text(const std::string& desc) {
  Line line;
  line.entryType = 0;
  line.desc = desc;
  return line;
}

// Splits the date by fixed position, so it must be written MM/DD/YY with both leading zeros:
// "02/01/93" gives month "02", day "01" and year "93". A string under six characters makes substr
// throw std::out_of_range, which main reports as a failed run. The size is copied as it stands, so
// callers pad it on the left to four characters, as in "  67".
Line file(const std::string& name, const std::string& size, const std::string& date,
          const std::string& desc) {
  Line line;
  line.entryType = 1;
  line.dosName = name;
  line.size = size;
  line.month = date.substr(0, 2);
  line.day = date.substr(3, 2);
  line.year = date.substr(6, 2);
  line.desc = desc;
  return line;
}

// Continues the description of the file entry just before it in the list, so it has to stay
// directly behind that entry when lists are reordered.
Line more(const std::string& desc) {
  Line line;
  line.entryType = 2;
  line.desc = desc;
  return line;
}

PacketBuilder samplePacket() {
  PacketBuilder packet;
  // 14400 bps, 60 minutes a call, 2,000,000 bytes a day.
  packet.packetNumber(1).rates(14400, 60, 2000000);
  // The second value of each row is the key that the areaDirectories calls repeat; rename both
  // together.
  packet.areaNames({{"Utilities for DOS", "UTILS", "ZIP", 'Y', 'N', 'Y'},
                    {"Games and puzzles", "GAMES", "ZIP", 'Y', 'N', 'N'},
                    {"Text files and documents", "TEXTS", "TXT", 'N', 'N', 'Y'}});
  packet.diskNames({{"DISK1", 'C', 'Y', 'N'}, {"CDROM1", 'E', 'Y', 'Y'}});
  // Each row names a disk from diskNames, and its last value is the key under which fileList
  // supplies the contents: UTILS leads to UTILARC1 and UTILDSK2.
  packet.areaDirectories("UTILS",
                         {{"DISK1", "\\FILES\\UTILS\\ARC", "Archivers and compressors", "UTILARC1"},
                          {"DISK1", "\\FILES\\UTILS\\DISK", "Disk and file tools", "UTILDSK2"}});
  packet.areaDirectories("GAMES",
                         {{"CDROM1", "\\GAMES\\BOARD", "Board and card games", "GAMBRD13"}});
  packet.areaDirectories("TEXTS",
                         {{"DISK1", "\\FILES\\TEXTS", "BBS lists and guides", "TEXTLST4"}});
  packet.fileList("UTILARC1", {text("Archivers for DOS; every file here is freeware or shareware."),
                               file("PKZ204G.EXE", " 202", "02/01/93",
                                    "PKZip 2.04g, the standard zip archiver"),
                               more("for DOS; self-extracting."),
                               file("ARJ241A.EXE", " 231", "06/15/93", "ARJ 2.41a archiver"),
                               file("LHA255.EXE", "  67", "11/02/92", "LHA 2.55 archiver"),
                               file("UNZIP50.EXE", "  90", "09/10/92", "Info-ZIP UnZip 5.0")});
  packet.fileList("UTILDSK2",
                  {file("DISKCOPY.ZIP", "  12", "04/01/94", "A faster DISKCOPY"),
                   file("SWEEP.ZIP", "   8", "01/20/94", "Runs a command in every subdirectory"),
                   file("4DOS50.ZIP", " 512", "03/05/94", "4DOS 5.0 command processor"),
                   more("with its manual.")});
  packet.fileList("GAMBRD13",
                  {text("Board and card games from the CD-ROM."),
                   file("CHESS12.ZIP", " 144", "07/07/94", "Chess with a graphic board"),
                   file("SOLITR.ZIP", "  51", "12/24/93", "Klondike solitaire"),
                   file("GO-MOKU.ZIP", "  23", "05/30/93", "Five in a row against the computer")});
  packet.fileList("TEXTLST4",
                  {file("BBSLIST.TXT", "  35", "01/01/95", "Bulletin boards of the area"),
                   file("TOVHELP.TXT", "   4", "01/01/95", "How to request files offline")});
  return packet;
}

}  // namespace

// Returns 0 on success, 1 when building or writing throws, and 2 for a wrong argument count, so a
// build step can tell them apart.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.TOV\n", argc > 0 ? argv[0] : "tov_sample_packet");
    return 2;
  }
  try {
    // The packet is built inside the try as well, so a malformed date above is also reported under
    // the output path.
    samplePacket().write(argv[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.what());
    return 1;
  }
  return 0;
}
