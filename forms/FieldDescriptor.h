// FieldDescriptor: one record of a field dictionary in memory: the described field's name,
// type, length and decimals, and what a form needs to show it.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "kit/UI_EVENT.h"

// A plain class: no base, nothing virtual. The defaults are those of a new dictionary record.
class FieldDescriptor {
 public:
  std::string fieldName;
  std::string oldFieldName;  // the field's name in the table's previous structure
  char fieldType = 'C';
  std::int32_t fieldLen = 1;
  std::int32_t fieldDec = 0;
  std::uint8_t visible = 1;
  std::string className;  // "BUTTON", "DATE", "INTEGER", "STRING", "SHORTMEMO", "TEXT"
  std::string colHeader;
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::string range;
  // The kit's flag words, passed to the controls unchanged.
  std::uint16_t nmfFlags = 0;
  std::uint16_t dtfFlags = 0;
  std::uint16_t btfFlags = 0xA0;
  std::uint16_t stfFlags = 0;
  std::uint16_t wofFlags = WOF_BORDER | WOF_AUTO_CLEAR;
  std::uint16_t woafFlags = 0;
  std::string editMask;
};

// Descriptors in dictionary record order; the list owns them. A null entry ends a save.
using DescriptorList = std::list<std::unique_ptr<FieldDescriptor>>;
