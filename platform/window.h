// TWindow: a framework window object, its handle once created, its parent and
// the child objects it owns. Platform code attaches a widget via TWindowBridge.
#ifndef QUELBOR_PLATFORM_WINDOW_H
#define QUELBOR_PLATFORM_WINDOW_H

#include <vector>

#include "eventhandler.h"
#include "module.h"
#include "windefs.h"

class TWindow : public TEventHandler {
 public:
  // Joins parent's children (in creation order); module nullptr means the
  // application's own.
  explicit TWindow(TWindow* parent, TModule* module = nullptr);
  // Destroys the window, then deletes the child objects.
  ~TWindow() override;

  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  HWND GetHandle() const { return HWindow; }
  TWindow* GetParentO() const { return Parent; }
  // Moves this object to newParent's children (the frame adopting its client).
  void SetParent(TWindow* newParent);
  TModule* GetModule() const;
  const std::vector<TWindow*>& GetChildren() const { return Children; }

  // Makes the window; false (already reported) when that failed. The base
  // has no window of its own to make.
  virtual bool Create();
  // Runs once the window exists: creates or attaches the children that have
  // no window yet, then copies the transfer buffer into them.
  virtual void SetupWindow();
  // Takes the window down if it still exists.
  virtual void Destroy(int retVal = 0);

  // The buffer SetupWindow copies into the children, each child taking the
  // bytes its Transfer says, in creation order.
  void SetTransferBuffer(void* buffer) { TransferBuffer = buffer; }
  // Copies this window's part of buffer in; returns how many bytes it used.
  // Transfer buffers only ever fill the controls here, never read them back.
  virtual UINT Transfer(void* buffer);

 protected:
  // Creates or attaches each child that has no window yet; false at the
  // first that fails (its Create has reported why).
  bool CreateChildren();
  void TransferData();

 private:
  friend class TWindowBridge;  // platform code: attaches and detaches the widget

  TWindow* Parent;
  TModule* Module;
  HWND HWindow = nullptr;
  void* TransferBuffer = nullptr;
  std::vector<TWindow*> Children;
};

#endif
