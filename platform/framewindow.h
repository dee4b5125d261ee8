// TFrameWindow: a top-level window with a caption, an icon, a menu bar and
// accelerators, whose client area is one child window (here a dialog).
#ifndef QUELBOR_PLATFORM_FRAMEWINDOW_H
#define QUELBOR_PLATFORM_FRAMEWINDOW_H

#include <string>

#include "framework.h"
#include "window.h"

class TFrameWindow : public TWindow {
 public:
  // clientWnd (may be nullptr) becomes this frame's child and fills its client
  // area; with shrinkToClient the frame takes the size that fits the client.
  TFrameWindow(TWindow* parent, const char* title, TWindow* clientWnd = nullptr,
               bool shrinkToClient = false, TModule* module = nullptr);
  ~TFrameWindow() override;

  // Makes the top-level window with the title, icon, menu and accelerators,
  // then the client inside it; not shown yet. A resource that cannot be
  // found or a client that cannot be made is reported and gives false.
  bool Create() override;

  // The icon group iconRes of iconModule (nullptr: the application's own).
  bool SetIcon(TModule* iconModule, TResId iconRes);
  // The menu bar from menu menuResId of this frame's module.
  virtual bool AssignMenu(TResId menuResId);

  TWindow* GetClientWindow() const { return ClientWnd; }

  // Creation attributes: AccelTable 0 means no accelerators.
  struct TFrameAttr {
    TResId AccelTable = 0;
  } Attr;

  bool Find(TEventInfo& eventInfo, TEqualOperator equal = nullptr) override;

 protected:
  // File/Exit: closes the frame as its system menu's Close does.
  void CmExit();
  void CmEditUndo();
  void CmEditCut();
  void CmEditCopy();
  void CmEditPaste();
  void CmEditClear();

 private:
  static const TResponseTableEntry<TFrameWindow> ResponseTable[];

  std::string Title;
  TWindow* ClientWnd;
  bool ShrinkToClient;
  TModule* IconModule = nullptr;
  TResId IconRes = 0;
  TResId MenuRes = 0;
};

#endif
