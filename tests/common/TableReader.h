// Reading a table back for a test's checks: its records as the stored bytes of the fields
// asked for, and its structure. The reads go through settings of their own (QuietSettings),
// because the code under test may still hold the table open.
#pragma once

#include <string>
#include <vector>

#include "engine/d4all.h"
#include "support/Database.h"
#include "support/MemoField.h"
#include "tests/common/QuietSettings.h"

namespace tov::test {

// Every record, in record order, as the raw bytes of the named fields; a memo field as its
// text rather than its block number.
inline std::vector<std::vector<std::string>> readTable(const std::string& path,
                                                       const std::vector<std::string>& fields) {
  std::vector<std::vector<std::string>> rows;
  QuietSettings settings;
  Database table(path, &settings);
  table.open();
  for (int answer = d4top(table.data); answer == 0 && !d4eof(table.data);
       answer = d4skip(table.data, 1)) {
    std::vector<std::string> row;
    for (const std::string& name : fields) {
      DataField& field = table.field(name);
      if (field.type() == 'M') {
        MemoField memo(field);
        row.emplace_back(memo.ptr(), memo.len());
      } else {
        row.emplace_back(field.ptr(), field.len());
      }
    }
    rows.push_back(row);
  }
  table.close();
  return rows;
}

struct StoredField {
  std::string name;
  char type;
  unsigned length;
  int decimals;
};

// The fields as the table's header gives them, in order.
inline std::vector<StoredField> readStructure(const std::string& path) {
  std::vector<StoredField> fields;
  QuietSettings settings;
  Database table(path, &settings);
  table.open();
  for (int number = 1; number <= d4numFields(table.data); ++number) {
    FIELD4* field = d4fieldJ(table.data, number);
    fields.push_back(StoredField{f4name(field), f4type(field), f4len(field), f4decimals(field)});
  }
  table.close();
  return fields;
}

}  // namespace tov::test
