"""Writes the tables that the engine's interop test reads back: made by Python's dbf
package (Debian python3-dbf), an independent writer of dBASE files.

  PLAIN.DBF   dBASE III, no memo: NAME C(12), QTY N(6,0), PRICE N(8,2), BORN D, OK L;
              three records, the second deleted
  MEMO.DBF    FoxPro with its memo file: NAME C(8), NOTES M; three records

The values stand in the C++ test beside this script; change both together.
Usage: /usr/bin/python3 dbf_write.py DIRECTORY
"""
import datetime
import os
import sys

import dbf


def main():
    directory = sys.argv[1]
    plain = dbf.Table(os.path.join(directory, "PLAIN.DBF"),
                      "NAME C(12); QTY N(6,0); PRICE N(8,2); BORN D; OK L",
                      dbf_type="db3", codepage="cp437")
    plain.open(mode=dbf.READ_WRITE)
    plain.append(("Alice", 12, 3.5, datetime.date(1995, 12, 31), True))
    plain.append(("Bob", -7, 0.25, None, False))
    plain.append(("Caf\u00e9", 123456, 99999.99, datetime.date(2026, 2, 19), True))
    with plain[1] as record:
        dbf.delete(record)
    plain.close()

    memo = dbf.Table(os.path.join(directory, "MEMO.DBF"), "NAME C(8); NOTES M",
                     dbf_type="fp", codepage="cp437")
    memo.open(mode=dbf.READ_WRITE)
    memo.append(("one", "first\r\nsecond"))
    memo.append(("two", ""))
    memo.append(("three", "x" * 3000 + "end"))
    memo.close()


if __name__ == "__main__":
    main()
