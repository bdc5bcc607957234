// Test support for the forms: the tables' scratch directory as the current directory with
// the engine's reports recorded, the kit on the headless display above it (both
// tests/common), and helpers that write dictionary records and described tables.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/d4all.h"
#include "forms/FieldDictionary.h"
#include "kit/Kit.h"
#include "kit/display/HeadlessDisplay.h"
#include "support/Database.h"
#include "support/MemoField.h"
#include "support/TextError.h"
#include "tests/common/HeadlessKitFixture.h"
#include "tests/common/TableDirectoryFixture.h"
#include "tests/common/TableReader.h"

// One dictionary record, with the fields a test usually sets.
struct FieldDef {
  std::string name{};
  char type = 'C';
  int length = 10;
  int decimals = 0;
  std::string oldName{};  // "" (blank): the field starts blank in a restructure
  std::string className = "STRING";
  int left = 0;
  int top = 0;
  int width = 10;
  int height = 1;
  std::string header{};
  bool visible = true;
};

class FormsFixture : public tov::test::HeadlessKitFixture<tov::test::TableDirectoryFixture> {
 protected:
  FormsFixture() : HeadlessKitFixture("tov-forms") {}

  // A dictionary that stops after its class name, with one blank record: enough to create
  // a table from, not to measure a form. Left open for the caller to fill and close.
  static void createDictionaryEndingAtClassName(Database& broken) {
    for (const char* name : {"FIELD_NAME", "OLD_F_NAME", "FIELD_TYPE"})
      broken.addField(name, 'C', 10, 0);
    broken.addField("FIELD_LEN", 'N', 3, 0);
    broken.addField("FIELD_DEC", 'N', 1, 0);
    broken.addField("VISIBLE", 'L', 1, 0);
    broken.addField("CLASS_NAME", 'C', 20, 0);
    broken.create();
    d4appendBlank(broken.data);
  }

  static FieldDescriptor descriptorOf(const FieldDef& def) {
    FieldDescriptor d;
    d.fieldName = def.name;
    d.oldFieldName = def.oldName;
    d.fieldType = def.type;
    d.fieldLen = def.length;
    d.fieldDec = def.decimals;
    d.visible = def.visible ? 1 : 0;
    d.className = def.className;
    d.colHeader = def.header;
    d.left = def.left;
    d.top = def.top;
    d.width = def.width;
    d.height = def.height;
    return d;
  }

  // Writes a dictionary beside the table holding exactly these records.
  static void writeDictionary(const std::string& table, const std::vector<FieldDef>& fields) {
    FieldDictionary dictionary(table.c_str());
    d4zap(dictionary.dictionary->data, 1, 2000000000L);
    for (const FieldDef& def : fields) dictionary.writeDescriptor(descriptorOf(def));
  }

  // Creates a table of these fields (name, type, length, decimals) with these records, each
  // given as the stored text of every field in order.
  static void writeTable(const std::string& name, const std::vector<FieldDef>& fields,
                         const std::vector<std::vector<std::string>>& records) {
    Database table(name, Database::defaultSettings());
    for (const FieldDef& f : fields) table.addField(f.name, f.type, f.length, f.decimals);
    table.create();
    for (const auto& record : records) {
      d4appendStart(table.data, 0);
      d4blank(table.data);
      for (std::size_t i = 0; i < record.size(); ++i) {
        DataField& field = table.field(static_cast<int>(i) + 1);
        if (field.type() == 'M')
          f4memoAssign(field.descriptor(), record[i].c_str());
        else
          field.storeText(record[i]);
      }
      d4append(table.data);
    }
    table.close();
  }

  // The structure of a table: "NAME T length.decimals" per field, in order.
  static std::vector<std::string> structure(const std::string& path) {
    std::vector<std::string> fields;
    for (const tov::test::StoredField& field : tov::test::readStructure(path))
      fields.push_back(field.name + " " + field.type + " " + std::to_string(field.length) + "." +
                       std::to_string(field.decimals));
    return fields;
  }

  // The files in the test's directory, sorted.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::function<void(int)>& onEngineReport = recorder.onReport;
};
