// A window: a frame with a title, a list of children that it owns, the current child, and
// the keyboard and mouse handling that moves between them. Lists, tables and message windows
// derive from it; program windows override Event and pass on what they leave.
#pragma once

#include <list>
#include <string>

#include "kit/UI_WINDOW_OBJECT.h"

class UIW_WINDOW : public UI_WINDOW_OBJECT {
 public:
  UIW_WINDOW(int left, int top, int width, int height, UIF_FLAGS woFlags = WOF_BORDER,
             UIF_FLAGS woAdvancedFlags = WOAF_NO_FLAGS);
  // The window stored under name: "p_tov.dat~NAME" is looked up along the kit's search path.
  // A missing file or object leaves an empty window, silently.
  UIW_WINDOW(const char* name, UI_STORAGE* file = nullptr, UI_STORAGE_OBJECT* object = nullptr,
             const UI_ITEM* objectTable = nullptr, const UI_ITEM* userTable = nullptr);
  ~UIW_WINDOW() override;

  EVENT_TYPE Event(const UI_EVENT& event) override;
  void* Information(INFO_REQUEST request, void* data, ZIL_OBJECTID objectID = 0) override;
  const char* ClassName() const override { return "UIW_WINDOW"; }
  UI_NEW_FUNCTION NewFunction() override { return &UIW_WINDOW::New; }
  void Load(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
            const UI_ITEM* objectTable, const UI_ITEM* userTable) override;
  void Store(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
             const UI_ITEM* objectTable, const UI_ITEM* userTable) override;
  static UI_WINDOW_OBJECT* New(const char* name, UI_STORAGE* file, UI_STORAGE_OBJECT* object,
                               const UI_ITEM* objectTable, const UI_ITEM* userTable);

  // Adds a child (a support object when its flags hold WOF_SUPPORT_OBJECT); NULL is ignored.
  // The window owns its children and deletes them.
  virtual UIW_WINDOW* Add(UI_WINDOW_OBJECT* object);
  // Removes a child without deleting it.
  virtual UIW_WINDOW* Subtract(UI_WINDOW_OBJECT* object);
  // Deletes every child but the support objects.
  virtual void Destroy();
  UIW_WINDOW& operator+(UI_WINDOW_OBJECT* object) {
    Add(object);
    return *this;
  }

  void Title(const std::string& text) {
    title = text;
    Invalidate();
  }
  const std::string& Title() const { return title; }

  void Layout(const UI_REGION& region) override;
  // What the children need: those placed by hand where they end, the rows and the filling
  // object of the free area stacked, the scroll bars beside them, and the frame.
  void MinimumSize(int* width, int* height) const override;
  void Draw(UI_PAINTER& painter) override;
  // Draws only the frame and title of a top-level window (its look changes when another
  // window comes to the front).
  void DrawFrame(UI_PAINTER& painter);
  bool CursorPosition(int* x, int* y) const override;
  bool IsSelectable() const override;
  bool FillsRegion() const override { return true; }
  bool Validate() override { return !current || current->Validate(); }

  // The children in the order added, support objects (WOF_SUPPORT_OBJECT) among them.
  std::list<UI_WINDOW_OBJECT*> children;
  UI_WINDOW_OBJECT* current = nullptr;
  std::string title;
  // True while the window deletes its children (support objects first, then the others in
  // the order they were added). Each child's parent still points here then, so a child's
  // destructor can tell that the siblings it refers to may be gone already.
  bool destroying = false;
  // The client area on the screen since the last layout.
  UI_REGION clientRegion;

  // Makes a child current (sends EVENT_NON_CURRENT / EVENT_CURRENT to the objects).
  void SetCurrent(UI_WINDOW_OBJECT* object);
  // Moves the current child to the next (or previous) one that Tab may stop on.
  bool MoveCurrent(bool forward);
  // The deepest child at a screen position (this window when no child is there).
  UI_WINDOW_OBJECT* ObjectAt(int x, int y);
  // Finds a button (any depth) whose hot key is the letter; NULL when none.
  UI_WINDOW_OBJECT* FindHotKey(int letter);
  // Whether the window has a frame and title bar (top-level windows with WOF_BORDER).
  bool HasFrame() const;

 protected:
  // Where every window's Layout starts: it stands in the region, and its children go inside
  // the frame (one cell on each side) when it has one and the region has room for it.
  void TakeRegion(const UI_REGION& region);
  void LayoutChildren();
  void DrawChildren(UI_PAINTER& painter);
  UI_WINDOW_OBJECT* FindStringID(const char* name);
  EVENT_TYPE HandleKey(const UI_EVENT& event);
  EVENT_TYPE HandleMouse(const UI_EVENT& event);
};
