// FieldDictionary: the dictionary table (".EA") beside a described table. Record i describes
// field i: its name, type, length and decimals, and the control, header, position, size,
// range, flag words and edit mask that a form shows it with. The dictionary builds controls
// and column prompts, measures a form, loads and saves its descriptors, and creates or
// restructures the described table to match it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/FieldDescriptor.h"
#include "forms/FieldMap.h"
#include "support/Database.h"

class UI_WINDOW_OBJECT;
class UIW_PROMPT;

class FieldDictionary {
 public:
  // Opens the dictionary beside the table, or creates it empty when no file of its name
  // exists. The dictionary is not read here.
  explicit FieldDictionary(const char* tableName);
  explicit FieldDictionary(const std::string& tableName) : FieldDictionary(tableName.c_str()) {}
  FieldDictionary(const FieldDictionary&) = delete;
  FieldDictionary& operator=(const FieldDictionary&) = delete;
  // Closes the dictionary table and passes on a failed close, except while another
  // exception is already on its way out (two at once would end the program).
  virtual ~FieldDictionary() noexcept(false);

  // The described table's name with everything from its first '.' on replaced by ".EA";
  // a '.' in a directory name counts.
  static std::string dictionaryFileName(const std::string& tableName);
  // The same with ".$$$": where a restructure keeps the table's old data.
  static std::string temporaryFileName(const std::string& tableFileName);

  // The current record as a new descriptor.
  std::unique_ptr<FieldDescriptor> readDescriptor();
  // Appends one record holding the descriptor.
  void writeDescriptor(const FieldDescriptor& descriptor);

  // A new data-aware control for the field (1-based), or NULL for field 0, a number past
  // the records, an invisible field or a class name none of the six.
  UI_WINDOW_OBJECT* createControl(std::uint16_t fieldNo);
  // A new column prompt for the field at its column on line 0, or NULL as above (the class
  // name does not matter).
  UIW_PROMPT* createColumnPrompt(std::uint16_t fieldNo);
  // The size of a form holding every field, visible or not.
  std::int32_t formWidth();
  std::int32_t formHeight();

  // Every record as a descriptor, in record order.
  DescriptorList loadDescriptors();
  // Replaces every record by the list's descriptors; a null entry ends the list.
  void saveDescriptors(const DescriptorList& descriptors);

  // Brings the described table into line with the dictionary: creates it when it does not
  // exist, restructures it when its structure differs. Begins and ends with it closed.
  void syncTable();
  // Defines one field per dictionary record and creates the table, left open.
  void createTable(Database& table);
  // Whether the open table's structure differs from the dictionary's.
  bool needsRestructure(Database& table);
  // One entry per dictionary record whose old name resolves in the old table and whose new
  // name resolves in the new one.
  void buildFieldMap(FieldMap& map, Database& oldTable, Database& newTable);
  // Rebuilds the open table from the dictionary, carrying its records field by field;
  // the table is left open.
  void restructure(Database& table);

  std::string tableName;
  std::unique_ptr<Database> dictionary;

 private:
  void createDictionaryFile();
  // Moves to the field's record (1-based); false for field 0, a number past the records or
  // an invisible field, which get neither a control nor a column.
  bool goToVisibleField(std::uint16_t fieldNo);
  // The dictionary's table, checked to be open before the engine is called.
  DATA4* openData() const;
  int uncaughtAtStart;
};
