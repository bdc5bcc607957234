// The program's exception family: every failure the program's own code detects is thrown
// as a TextError (or a class derived from it) carrying the complete message text.
#pragma once

#include <string>

// Thrown by value, caught by reference; handlers read `text` directly.
// Ownership: a constructor copies the caller's text into a fresh array (ownsText true),
// except the two-argument constructor with copying switched off, which keeps the caller's
// pointer (ownsText false; the caller's text must outlive the object and all its copies).
// No two objects ever own one array: a copy of an owning object owns a fresh copy.
// A null text is taken as the empty text. When no memory is left for a copy, the object
// points at a fixed static text ("Out of memory for error text.") that it does not own,
// so throwing never turns into a second failure and nothing is freed twice.
class TextError {
 public:
  const char* text;
  bool ownsText;

  explicit TextError(const char* text);
  explicit TextError(const std::string& text);
  TextError(const char* text, bool copy);
  TextError(const TextError& other);
  TextError& operator=(const TextError& other);
  virtual ~TextError();

  // Throws a copy of this object as a plain TextError: a derived object loses its class.
  [[noreturn]] void raise() const;

  // The text used when no memory is left for a copy of a message.
  static const char* const outOfMemoryText;
};

// Tables and fields.
class DatabaseError : public TextError {
 public:
  explicit DatabaseError(const char* text);
  explicit DatabaseError(const std::string& text);
  DatabaseError(const DatabaseError& other) = default;
  DatabaseError& operator=(const DatabaseError& other) = default;
  ~DatabaseError() override;
};

// Getters of an empty directory-search buffer.
class FileBufferError : public TextError {
 public:
  explicit FileBufferError(const char* text);
  explicit FileBufferError(const std::string& text);
  FileBufferError(const FileBufferError& other) = default;
  FileBufferError& operator=(const FileBufferError& other) = default;
  ~FileBufferError() override;
};

// The run-time library's message for the last system error (errno at construction).
class SystemError : public TextError {
 public:
  SystemError();
  SystemError(const SystemError& other) = default;
  SystemError& operator=(const SystemError& other) = default;
  ~SystemError() override;
};
