// A table: rows on demand. It holds the row template (a UIW_TABLE_RECORD child), a header and
// scroll bars as support objects, the number of rows, the current row and the first row shown;
// it asks the row for the content of the rows that it shows, and only of those.
#pragma once

#include "kit/UIW_WINDOW.h"

class UIW_TABLE_RECORD;
class UIW_TABLE_HEADER;
class UIW_SCROLL_BAR;

constexpr UIF_FLAGS TBLF_NO_FLAGS = 0x0000;
constexpr UIF_FLAGS TBLF_GRID = 0x0001;

class UIW_TABLE : public UIW_WINDOW {
 public:
  UIW_TABLE(int left, int top, int width, int height, int columns = 1, int recordSize = 0,
            int maxRecords = -1, void* data = nullptr, int records = 0,
            UIF_FLAGS tblFlags = TBLF_NO_FLAGS, UIF_FLAGS woFlags = WOF_BORDER,
            USER_FUNCTION userFunction = nullptr);
  UIW_TABLE(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
            const UI_ITEM* objectTable, const UI_ITEM* userTable);

  // Sets the rows: the row data (the kit keeps none of its own with WOF_NO_ALLOCATE_DATA;
  // it is only handed back), their number, and the maximum (-1 leaves it). The current row
  // and the view go back to the first row.
  void DataSet(void* data, int records, int maxRecords = -1);
  void* DataGet() const { return data; }
  int Records() const { return records; }

  EVENT_TYPE Event(const UI_EVENT& event) override;
  void* Information(INFO_REQUEST request, void* data, ZIL_OBJECTID objectID = 0) override;
  const char* ClassName() const override { return "UIW_TABLE"; }
  UI_NEW_FUNCTION NewFunction() override { return &UIW_TABLE::New; }
  void Load(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
            const UI_ITEM* objectTable, const UI_ITEM* userTable) override;
  void Store(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
             const UI_ITEM* objectTable, const UI_ITEM* userTable) override;
  static UI_WINDOW_OBJECT* New(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                               const UI_ITEM* objectTable, const UI_ITEM* userTable);

  void Layout(const UI_REGION& region) override;
  // One row under the header, one column wide, with the frame and bars: the rest scrolls.
  void MinimumSize(int* width, int* height) const override;
  void Draw(UI_PAINTER& painter) override;
  bool IsSelectable() const override { return true; }
  bool CursorPosition(int* x, int* y) const override {
    (void)x;
    (void)y;
    return false;
  }

  // The current row (from 0, -1 when there are no rows) and the first row shown.
  int CurrentRow() const { return currentRow; }
  int FirstRow() const { return firstRow; }
  // The first column shown of rows wider than the table (0 when they fit).
  int FirstColumn() const { return firstColumn; }
  // The rows' width: the row template's, or the table's when the template has none.
  int RowWidth() const;
  // Makes a row current (sends EVENT_NON_CURRENT to the old row, EVENT_CURRENT to the new)
  // and scrolls it into view.
  void SetCurrentRow(int row);
  // How many rows fit in the part of the table that shows rows.
  int VisibleRows() const;
  UIW_TABLE_RECORD* Record() const;
  UIW_TABLE_HEADER* ColumnHeader() const;

  int columns = 1;
  int recordSize = 0;
  int maxRecords = -1;
  UIF_FLAGS tblFlags = TBLF_NO_FLAGS;
  // Where the rows stand on the screen since the last layout.
  UI_REGION rowRegion;

 protected:
  void* data = nullptr;
  int records = 0;
  int currentRow = -1;
  int firstRow = 0;
  int firstColumn = 0;
  EVENT_TYPE SendRowRequest(EVENT_TYPE type, int row);
  // Moves the current row by rows, the view following it.
  void Scroll(int rows);
  // Moves the view by rows, the current row keeping its place in it.
  void ScrollView(int rows);
  // Moves the view sideways by columns, within the part of the rows that does not fit.
  void ScrollColumns(int columns);
  int HiddenColumns() const;
  UIW_SCROLL_BAR* Bar(UIF_FLAGS sbFlags) const;
  EVENT_TYPE HandleKey(const UI_EVENT& event);
  EVENT_TYPE HandleMouse(const UI_EVENT& event);
  // A press on the bar scrolls by its part or takes its thumb; false when it missed the bar.
  bool HandleBarPress(UIW_SCROLL_BAR* bar, const InputEvent& input);
  void DragThumb(const InputEvent& input);
  void PressRow(const InputEvent& input, std::int64_t time);

 private:
  UIW_SCROLL_BAR* dragBar_ = nullptr;  // the bar whose thumb is being dragged
  int dragGrip_ = 0;                   // where on the thumb the pointer took it
  int lastPressRow_ = -1;              // the row of the last press that may begin a double click
  std::int64_t lastPressTime_ = 0;
};
