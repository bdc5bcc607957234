"""Dumps a dBASE table as an independent reader sees it, for the engine's interop test.

Reads the table with dbfread (Debian python3-dbfread) and prints one line per fact:
  header <version byte> <year byte> <month> <day> <record count>   (raw header bytes)
  date <the header's date as dbfread reads it, ISO>
  field <name> <type> <length> <decimals>
  record <JSON list of the values>        live records, in file order
  deleted <JSON list of the values>       records marked deleted, in file order
Dates print as ISO text, a blank date or logical as null. dbfread reads a memo that has
no block as None; the program treats that as an empty memo, so it prints as "".

Usage: /usr/bin/python3 dbfread_dump.py TABLE.DBF
"""
import datetime
import json
import struct
import sys

import dbfread


def value_text(values, memo_fields):
    out = []
    for name, value in values.items():
        if name in memo_fields and value is None:
            value = ""
        if isinstance(value, bytes):
            value = value.decode("cp437")
        if isinstance(value, datetime.date):
            value = value.isoformat()
        out.append(value)
    return json.dumps(out)


def main():
    path = sys.argv[1]
    with open(path, "rb") as raw:
        head = raw.read(8)
    version, year, month, day, count = struct.unpack("<BBBBI", head)
    print(f"header {version} {year} {month} {day} {count}")

    table = dbfread.DBF(path, encoding="cp437", load=False)
    print(f"date {table.date.isoformat() if table.date else None}")
    memo_fields = set()
    for field in table.fields:
        print(f"field {field.name} {field.type} {field.length} {field.decimal_count}")
        if field.type == "M":
            memo_fields.add(field.name)
    for values in table.records:
        print("record " + value_text(values, memo_fields))
    for values in table.deleted:
        print("deleted " + value_text(values, memo_fields))


if __name__ == "__main__":
    main()
