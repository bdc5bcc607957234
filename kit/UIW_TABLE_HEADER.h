// A table's header: a support object of the table holding one row (a UIW_TABLE_RECORD of
// prompts), drawn as the strip above the rows (THF_COLUMN_HEADER) or beside them.
#pragma once

#include "kit/UIW_WINDOW.h"

constexpr UIF_FLAGS THF_NO_FLAGS = 0x0000;
constexpr UIF_FLAGS THF_CORNER_HEADER = 0x0001;
constexpr UIF_FLAGS THF_ROW_HEADER = 0x0002;
constexpr UIF_FLAGS THF_COLUMN_HEADER = 0x0004;

class UIW_TABLE_HEADER : public UIW_WINDOW {
 public:
  UIW_TABLE_HEADER(UIF_FLAGS thFlags, int recordSize = 0, int maxRecords = -1, void* data = nullptr,
                   UIF_FLAGS woFlags = WOF_BORDER);
  UIW_TABLE_HEADER(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                   const UI_ITEM* objectTable, const UI_ITEM* userTable);

  const char* ClassName() const override { return "UIW_TABLE_HEADER"; }
  UI_NEW_FUNCTION NewFunction() override { return &UIW_TABLE_HEADER::New; }
  void Load(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
            const UI_ITEM* objectTable, const UI_ITEM* userTable) override;
  void Store(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
             const UI_ITEM* objectTable, const UI_ITEM* userTable) override;
  static UI_WINDOW_OBJECT* New(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                               const UI_ITEM* objectTable, const UI_ITEM* userTable);
  void Layout(const UI_REGION& region) override;
  void Draw(UI_PAINTER& painter) override;
  bool IsSelectable() const override { return false; }
  bool FillsRegion() const override { return false; }
  // The header's height: its row's height (1 when it has none).
  int RowHeight() const;

  UIF_FLAGS thFlags = THF_COLUMN_HEADER;
  // How far its table's rows are scrolled sideways; the header's row is shifted with them.
  int firstColumn = 0;
};
