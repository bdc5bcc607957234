// The table: rows on demand. Its state is the number of rows, the current row and the first
// row shown; drawing asks the row template for the rows in view only, so any row count costs
// the same. Keys move the current row; the wheel and the scroll bars move the view, the
// current row keeping its place in it; a click makes a row current, Enter or a double click
// selects it.
#include "kit/UIW_TABLE.h"

#include <algorithm>

#include "kit/UIW_SCROLL_BAR.h"
#include "kit/UIW_TABLE_HEADER.h"
#include "kit/UIW_TABLE_RECORD.h"
#include "kit/UI_CLOCK.h"
#include "kit/UI_WINDOW_MANAGER.h"

// One UIW_TABLE_RECORD child serves as the template for all rows: Draw asks it for a row's data,
// lays it out on that row's lines, paints it and moves on to the next. Layout shares the client
// region among header, bars and rows, and brings firstRow and firstColumn back into range. Keys,
// wheel, bars and clicks all change the current row through SetCurrentRow, which tells the record
// which row was left and which was entered. With no rows, currentRow is -1.
UIW_TABLE::UIW_TABLE(int left, int top, int width, int height, int columns_, int recordSize_,
                     int maxRecords_, void* data_, int records_, UIF_FLAGS tblFlags_,
                     UIF_FLAGS woFlags_, USER_FUNCTION userFunction_)
    : UIW_WINDOW(left, top, width, height, woFlags_),
      columns(std::max(1, columns_)),
      recordSize(recordSize_),
      maxRecords(maxRecords_),
      tblFlags(tblFlags_),
      data(data_),
      records(std::max(0, records_)) {
  searchID = ID_TABLE;
  userFunction = userFunction_;
  // The first row becomes current without an EVENT_CURRENT being sent; DataSet and Load do the
  // same.
  currentRow = records > 0 ? 0 : -1;
}

UIW_TABLE::UIW_TABLE(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                     const UI_ITEM* objectTable, const UI_ITEM* userTable)
    : UIW_WINDOW(0, 0, 0, 0, WOF_BORDER) {
  searchID = ID_TABLE;
  Load(name, file, object, objectTable, userTable);
}

UI_WINDOW_OBJECT* UIW_TABLE::New(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                                 const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  return new UIW_TABLE(name, file, object, objectTable, userTable);
}

void UIW_TABLE::Load(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                     const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  UIW_WINDOW::Load(name, file, object, objectTable, userTable);
  if (!object) return;
  std::int16_t storedColumns = 1;
  std::int32_t storedSize = 0, storedMax = -1, storedRecords = 0;
  // The five values are read in the order Store writes them, after the window's own data.
  object->Load(&storedColumns);
  object->Load(&storedSize);
  object->Load(&storedMax);
  object->Load(&storedRecords);
  object->Load(&tblFlags);
  columns = std::max<int>(1, storedColumns);
  recordSize = storedSize;
  maxRecords = storedMax;
  records = std::max<std::int32_t>(0, storedRecords);
  // The current row and the view are not stored here, so a loaded table starts at its first row.
  currentRow = records > 0 ? 0 : -1;
  firstRow = 0;
}

void UIW_TABLE::Store(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                      const UI_ITEM* objectTable, const UI_ITEM* userTable) {
  UIW_WINDOW::Store(name, file, object, objectTable, userTable);
  if (!object) return;
  // The column count is written in 16 bits and the others in 32; Load must read the same widths.
  object->Store(static_cast<std::int16_t>(columns));
  object->Store(static_cast<std::int32_t>(recordSize));
  object->Store(static_cast<std::int32_t>(maxRecords));
  object->Store(static_cast<std::int32_t>(records));
  object->Store(tblFlags);
}

void UIW_TABLE::DataSet(void* data_, int records_, int maxRecords_) {
  // The table keeps the pointer and makes no copy of the rows here.
  data = data_;
  records = std::max(0, records_);
  // -1 keeps the present maximum.
  if (maxRecords_ != -1) maxRecords = maxRecords_;
  currentRow = records > 0 ? 0 : -1;
  firstRow = 0;
  // Forgets the last press, so that a click on the old data and one on the new cannot make a
  // double click.
  lastPressRow_ = -1;
  Invalidate();
}

UIW_TABLE_RECORD* UIW_TABLE::Record() const {
  for (UI_WINDOW_OBJECT* child : children) {
    // Support objects are passed over, so the template is the first record among the ordinary
    // children.
    if (child->woFlags & WOF_SUPPORT_OBJECT) continue;
    if (auto* record = dynamic_cast<UIW_TABLE_RECORD*>(child)) return record;
  }
  return nullptr;
}

UIW_TABLE_HEADER* UIW_TABLE::ColumnHeader() const {
  for (UI_WINDOW_OBJECT* child : children)
    if (auto* header = dynamic_cast<UIW_TABLE_HEADER*>(child))
      if (header->thFlags & THF_COLUMN_HEADER) return header;
  return nullptr;
}

// Finds the first bar having any of the given flags, or null; callers take null to mean that the
// table has no such bar.
UIW_SCROLL_BAR* UIW_TABLE::Bar(UIF_FLAGS sbFlags) const {
  for (UI_WINDOW_OBJECT* child : children)
    if (auto* bar = dynamic_cast<UIW_SCROLL_BAR*>(child))
      if (bar->sbFlags & sbFlags) return bar;
  return nullptr;
}

int UIW_TABLE::VisibleRows() const {
  UIW_TABLE_RECORD* record = Record();
  // At least 1, both here and wherever the template's height is used, because it is a divisor.
  int height = record ? std::max(1, record->relative.Height()) : 1;
  // Before the first layout rowRegion is not yet known, so the requested height stands in for it.
  int rows = laidOut ? rowRegion.Height() : relative.Height();
  // Only whole rows count: 11 lines with rows 2 high give 5. The minimum of 1 keeps paging moving
  // in a very small table.
  return std::max(1, rows / height);
}

void UIW_TABLE::Layout(const UI_REGION& region) {
  TakeRegion(region);
  UI_REGION free = clientRegion;
  UIW_SCROLL_BAR* vertical = Bar(SBF_VERTICAL);
  UIW_SCROLL_BAR* horizontal = Bar(SBF_HORIZONTAL);
  UIW_SCROLL_BAR* corner = Bar(SBF_CORNER);
  UIW_TABLE_HEADER* header = ColumnHeader();
  // The header's lines are taken first, so the vertical bar starts beside the first row and not
  // beside the header.
  if (header) free.top += header->RowHeight();
  if (vertical) {
    vertical->Layout(
        UI_REGION{free.right, free.top, free.right, free.bottom - (horizontal ? 1 : 0)});
  }
  if (horizontal) {
    horizontal->Layout(
        UI_REGION{free.left, free.bottom, free.right - (vertical ? 1 : 0), free.bottom});
  }
  // Without both bars there is no corner to fill, so the corner object gets an empty region and
  // draws nothing.
  if (corner) {
    if (vertical && horizontal)
      corner->Layout(UI_REGION{free.right, free.bottom, free.right, free.bottom});
    else
      corner->Layout(UI_REGION{0, 0, -1, -1});
  }
  // Shrunk only now, because the bars above are placed on the edges of the full area.
  if (vertical) free.right -= 1;
  if (horizontal) free.bottom -= 1;
  rowRegion = free;
  // Must follow the setting of rowRegion, which HiddenColumns measures; a wider table may hide
  // fewer columns than were scrolled away.
  firstColumn = std::clamp(firstColumn, 0, HiddenColumns());
  if (header) {
    // The header scrolls sideways with the rows, so each prompt stays over its column.
    header->firstColumn = firstColumn;
    int height = header->RowHeight();
    header->Layout(UI_REGION{free.left, free.top - height, free.right, free.top - 1});
  }
  int visible = VisibleRows();
  // Moves the view the least that shows the current row: with row 12 current, 10 rows visible and
  // firstRow 0, firstRow becomes 3.
  if (currentRow >= 0) {
    if (currentRow < firstRow) firstRow = currentRow;
    if (currentRow >= firstRow + visible) firstRow = currentRow - visible + 1;
  }
  // Keeps the last page full when there are enough rows: 20 records with 10 visible allow at most
  // 10.
  firstRow = std::clamp(firstRow, 0, std::max(0, records - visible));
  if (vertical) vertical->SetScroll(firstRow, visible, records);
  if (horizontal) horizontal->SetScroll(firstColumn, rowRegion.Width(), RowWidth());
  // The row template is laid out on each row as it is drawn.
}

EVENT_TYPE UIW_TABLE::SendRowRequest(EVENT_TYPE type, int row) {
  UIW_TABLE_RECORD* record = Record();
  // Without a template the type is returned unchanged, so the caller sees the same answer as for a
  // request echoed back.
  if (!record) return type;
  UI_EVENT request(type, row, this);
  return record->Event(request);
}

void UIW_TABLE::Draw(UI_PAINTER& painter) {
  UI_PAINTER own = painter.Sub(trueRegion);
  own.Fill(trueRegion, ' ', kitColour::LIST);
  if (HasFrame())
    own.Frame(trueRegion, IsFocused() ? kitColour::FRAME_ACTIVE : kitColour::LIST, false);
  // Only the support objects are painted here; the template is left out because it is painted once
  // for each row below.
  for (UI_WINDOW_OBJECT* child : children)
    if ((child->woFlags & WOF_SUPPORT_OBJECT) && child->laidOut) {
      UI_PAINTER sub = own.Sub(child->trueRegion);
      child->Paint(sub);
    }
  UIW_TABLE_RECORD* record = Record();
  if (!record || records == 0) return;
  int height = std::max(1, record->relative.Height());
  int width = RowWidth();
  int visible = VisibleRows();
  bool focused = IsFocused();
  UI_PAINTER rows = own.Sub(rowRegion);
  for (int i = 0; i < visible && firstRow + i < records; ++i) {
    int row = firstRow + i;
    // Asked for before each layout and paint, because the one template still holds the data of the
    // row before.
    SendRowRequest(EVENT_ROW_DATA, row);
    int top = rowRegion.top + i * height;
    // The template keeps its full width and is shifted left by the scrolled cells: with the region
    // at 5 and firstColumn 3 it starts at 2, and the painter made from rowRegion bounds what
    // shows.
    record->Layout(UI_REGION::FromSize(rowRegion.left - firstColumn, top, width, height));
    // The current row is drawn as current while the table has the focus and as selected otherwise,
    // so it stays marked.
    record->drawAsCurrent = row == currentRow && focused;
    record->drawAsSelected = row == currentRow && !focused;
    UI_PAINTER line = rows.Sub(UI_REGION{rowRegion.left, rowRegion.top + i * height,
                                         rowRegion.right, rowRegion.top + (i + 1) * height - 1});
    // The row's colour runs the whole width, past the template's own width.
    line.Fill(line.clip(), ' ',
              record->drawAsCurrent
                  ? kitColour::LIST_CURRENT
                  : (record->drawAsSelected ? kitColour::LIST_SELECTED : kitColour::LIST));
    record->Paint(line);
  }
  // The marks belong to this drawing only and must not stay on the shared template.
  record->drawAsCurrent = record->drawAsSelected = false;
}

void UIW_TABLE::SetCurrentRow(int row) {
  if (records <= 0) return;
  row = std::clamp(row, 0, records - 1);
  // Setting the same row again sends no requests, but the view is still brought to it and redrawn.
  if (row != currentRow) {
    int old = currentRow;
    // Sent before currentRow changes, so a record that looks at the table sees the old row while
    // leaving it and the new one while entering it.
    if (old >= 0 && old < records) SendRowRequest(EVENT_NON_CURRENT, old);
    currentRow = row;
    SendRowRequest(EVENT_CURRENT, row);
  }
  int visible = VisibleRows();
  if (currentRow < firstRow) firstRow = currentRow;
  if (currentRow >= firstRow + visible) firstRow = currentRow - visible + 1;
  if (UIW_SCROLL_BAR* vertical = Bar(SBF_VERTICAL)) vertical->SetScroll(firstRow, visible, records);
  Invalidate();
}

// SetCurrentRow clamps the target, so paging past either end lands on the first or last row.
void UIW_TABLE::Scroll(int rows) { SetCurrentRow(currentRow + rows); }

int UIW_TABLE::RowWidth() const {
  UIW_TABLE_RECORD* record = Record();
  int width = record ? record->relative.Width() : 0;
  // A template without a width is taken to fill the rows' area, and then nothing is hidden
  // sideways.
  return width > 0 ? width : rowRegion.Width();
}

// A template 120 cells wide in an area of 78 leaves 42 to scroll.
int UIW_TABLE::HiddenColumns() const { return std::max(0, RowWidth() - rowRegion.Width()); }

// The amount is in screen cells; the parameter hides the member of the same name, which counts the
// table's columns.
void UIW_TABLE::ScrollColumns(int columns) {
  int first = std::clamp(firstColumn + columns, 0, HiddenColumns());
  if (first == firstColumn) return;
  firstColumn = first;
  if (UIW_SCROLL_BAR* horizontal = Bar(SBF_HORIZONTAL))
    horizontal->SetScroll(firstColumn, rowRegion.Width(), RowWidth());
  // Laying out again passes the new firstColumn to the header, which would otherwise stay behind
  // the rows.
  if (laidOut) Layout(trueRegion);
  Invalidate();
}

void UIW_TABLE::ScrollView(int rows) {
  // The view moves and the current row keeps its place in it, so that Enter selects a row
  // the user can see.
  int visible = VisibleRows();
  // With 100 records, 10 visible and firstRow 88, a step of 3 stops at 90, so view and current row
  // both move by 2.
  int first = std::clamp(firstRow + rows, 0, std::max(0, records - visible));
  int moved = first - firstRow;
  // At either end the current row stays put as well.
  if (moved == 0) return;
  // Set before SetCurrentRow, which then finds the row already in view and leaves firstRow alone.
  firstRow = first;
  SetCurrentRow(currentRow + moved);
}

EVENT_TYPE UIW_TABLE::HandleKey(const UI_EVENT& event) {
  const InputEvent& input = event.input;
  // Keys with Alt or Ctrl are passed on untouched.
  if (input.modifiers & (MOD_ALT | MOD_CTRL)) return S_UNKNOWN;
  // Left and Right scroll sideways, and belong to the table even when its rows fit: the
  // focus must not leave it for objects the user cannot see as current.
  if (input.key == KEY_LEFT_ARROW || input.key == KEY_RIGHT_ARROW) {
    ScrollColumns(input.key == KEY_LEFT_ARROW ? -1 : 1);
    return event.type;
  }
  if (records <= 0) return S_UNKNOWN;
  int visible = VisibleRows();
  switch (input.key) {
    case KEY_UP_ARROW: Scroll(-1); return event.type;
    case KEY_DOWN_ARROW: Scroll(1); return event.type;
    case KEY_PAGE_UP: Scroll(-visible); return event.type;
    case KEY_PAGE_DOWN: Scroll(visible); return event.type;
    case KEY_HOME_KEY: SetCurrentRow(0); return event.type;
    case KEY_END_KEY: SetCurrentRow(records - 1); return event.type;
    case KEY_ENTER:
      if (currentRow >= 0) SendRowRequest(EVENT_SELECT, currentRow);
      return event.type;
    default: return S_UNKNOWN;
  }
}

bool UIW_TABLE::HandleBarPress(UIW_SCROLL_BAR* bar, const InputEvent& input) {
  // True is returned below for any press on the bar, even where it scrolls nothing, so that
  // HandleMouse does not try the rows too.
  if (!bar || !bar->laidOut || !bar->trueRegion.Contains(input.x, input.y)) return false;
  bool sideways = (bar->sbFlags & SBF_HORIZONTAL) != 0;
  auto scroll = [&](int amount) {
    if (sideways)
      ScrollColumns(amount);
    else
      ScrollView(amount);
  };
  // A page is the full visible width or the number of whole rows in view.
  int page = sideways ? rowRegion.Width() : VisibleRows();
  switch (bar->PartAt(input.x, input.y)) {
    case UIW_SCROLL_BAR::LINE_BACK: scroll(-1); break;
    case UIW_SCROLL_BAR::LINE_ON: scroll(1); break;
    case UIW_SCROLL_BAR::PAGE_BACK: scroll(-page); break;
    case UIW_SCROLL_BAR::PAGE_ON: scroll(page); break;
    case UIW_SCROLL_BAR::THUMB:
      // The thumb follows the pointer from where it was taken until the button is let go.
      dragBar_ = bar;
      dragGrip_ = bar->TrackOffset(input.x, input.y) - bar->ThumbOffset();
      if (windowManager) windowManager->mouseCapture = this;
      break;
    case UIW_SCROLL_BAR::NONE: break;
  }
  return true;
}

void UIW_TABLE::DragThumb(const InputEvent& input) {
  // FirstAtThumb clamps the offset, so a pointer beyond the ends of the track holds the thumb at
  // the end. The scrolling methods take a distance, hence the subtraction: from firstRow 20 to a
  // wanted 35 is ScrollView(15).
  long long first = dragBar_->FirstAtThumb(dragBar_->TrackOffset(input.x, input.y) - dragGrip_);
  if (dragBar_->sbFlags & SBF_HORIZONTAL)
    ScrollColumns(static_cast<int>(first) - firstColumn);
  else
    ScrollView(static_cast<int>(first) - firstRow);
}

void UIW_TABLE::PressRow(const InputEvent& input, std::int64_t time) {
  UIW_TABLE_RECORD* record = Record();
  int height = record ? std::max(1, record->relative.Height()) : 1;
  // With firstRow 10, the region's top at 4 and rows 2 high, a press at y = 9 gives 10 + 5 / 2 =
  // 12.
  int row = firstRow + (input.y - rowRegion.top) / height;
  // A press below the last record changes nothing, not even the remembered press.
  if (row >= records) return;
  // One press makes the row current; a second press on it soon after selects it. A press
  // that completes a double click starts no new one.
  bool twice =
      row == lastPressRow_ && time - lastPressTime_ <= DOUBLE_CLICK_MS && time >= lastPressTime_;
  // Made current before the selection is sent, so the record hears EVENT_CURRENT, if the row
  // changed, ahead of EVENT_SELECT.
  SetCurrentRow(row);
  if (twice) {
    lastPressRow_ = -1;
    SendRowRequest(EVENT_SELECT, row);
    return;
  }
  lastPressRow_ = row;
  lastPressTime_ = time;
}

EVENT_TYPE UIW_TABLE::HandleMouse(const UI_EVENT& event) {
  const InputEvent& input = event.input;
  if (dragBar_) {
    if (input.action == InputEvent::MOVE) {
      DragThumb(input);
      return event.type;
    }
    // Anything but a move ends the drag. A release stops here, while other actions, such as a new
    // press or a wheel step, go on to be handled as usual.
    dragBar_ = nullptr;
    if (input.action == InputEvent::RELEASE) return event.type;
  }
  // An empty table still answers mouse events as handled.
  if (records <= 0) return event.type;
  if (input.action == InputEvent::WHEEL_UP) {
    ScrollView(-3);
    return event.type;
  }
  if (input.action == InputEvent::WHEEL_DOWN) {
    ScrollView(3);
    return event.type;
  }
  if (input.action != InputEvent::PRESS || input.button != 1) return event.type;
  // The bars are tried before the rows, and each press is used by one of them at most.
  if (HandleBarPress(Bar(SBF_VERTICAL), input)) return event.type;
  if (HandleBarPress(Bar(SBF_HORIZONTAL), input)) return event.type;
  // An event that carries no time is stamped from the clock, since PressRow compares times to find
  // a double click.
  if (rowRegion.Contains(input.x, input.y))
    PressRow(input, input.time != 0 ? input.time : UI_CLOCK::Milliseconds());
  return event.type;
}

EVENT_TYPE UIW_TABLE::Event(const UI_EVENT& event) {
  if (event.type == E_KEY) return HandleKey(event);
  if (event.type == E_MOUSE) return HandleMouse(event);
  if (event.type == EVENT_REDISPLAY) {
    Invalidate();
    return event.type;
  }
  // Of the remaining events only a resize reaches the window's handling; the others are answered
  // as unknown.
  if (event.type == E_RESIZE) return UIW_WINDOW::Event(event);
  return S_UNKNOWN;
}

void* UIW_TABLE::Information(INFO_REQUEST request, void* data_, ZIL_OBJECTID objectID) {
  switch (request) {
    case INFO_INITIALIZE_CLASS: searchID = ID_TABLE; return nullptr;
    // Text requests skip UIW_WINDOW and go straight to the base object's handling.
    case INFO_GET_TEXT:
    case INFO_SET_TEXT: return UI_WINDOW_OBJECT::Information(request, data_, objectID);
    default: return UIW_WINDOW::Information(request, data_, objectID);
  }
}

void UIW_TABLE::MinimumSize(int* width, int* height) const {
  int frame = HasFrame() ? 2 : 0;
  UIW_TABLE_HEADER* header = ColumnHeader();
  UIW_TABLE_RECORD* record = Record();
  // Room is asked for one row and one cell of its width: with a frame, a one-line header, both
  // bars and one-line rows that makes 4 wide and 5 high.
  int rowHeight = record ? std::max(1, record->relative.Height()) : 1;
  *width = frame + (Bar(SBF_VERTICAL) ? 1 : 0) + 1;
  *height = frame + (header ? header->RowHeight() : 0) + rowHeight + (Bar(SBF_HORIZONTAL) ? 1 : 0);
}
